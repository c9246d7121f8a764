// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

#include "core/search/RowConditions.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qg {

class UiTexts;

// One condition of the filter bar: column, operator, value (two for "between"), match case, and
// a button that takes the row away.
class ConditionRow : public QWidget {
    Q_OBJECT
  public:
    ConditionRow(const UiTexts& texts, QWidget* parent = nullptr);

    void applyTexts();
    void setColumns(const QStringList& names);
    // The condition as set; nothing while its operator still waits for a value.
    std::optional<RowCondition> condition() const;
    void setCondition(const RowCondition& condition);

    QComboBox* columnBox() const { return column_; }
    QComboBox* operatorBox() const { return op_; }
    QLineEdit* valueEdit() const { return value_; }
    QLineEdit* upToEdit() const { return upTo_; }
    QToolButton* caseButton() const { return case_; }
    QToolButton* removeButton() const { return remove_; }

  signals:
    // A value typed (live), or a choice made (now).
    void edited();
    void submitted();
    // Enter in a value field: the filter is applied and the grid may take the keyboard.
    void entered();
    void removeRequested();

  private:
    ConditionOp op() const;
    void followOperator();

    const UiTexts& texts_;
    QComboBox* column_;
    QComboBox* op_;
    QLineEdit* value_;
    QLabel* and_;
    QLineEdit* upTo_;
    QToolButton* case_;
    QToolButton* remove_;
    // The texts of "is one of", shown joined in the value field.
    QStringList values_;
};

}  // namespace qg
