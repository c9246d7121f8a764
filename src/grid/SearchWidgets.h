// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "core/search/RowConditions.h"
#include "core/search/SearchQuery.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qg {

class ConditionRow;
class UiTexts;

// The dialog of Find (a text and the options) and of Replace (a second text and the buttons
// Find next, Replace, Replace all and Close, which act while the dialog stays up).
class FindDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Kind { Find, Replace };
    FindDialog(Kind kind, const UiTexts& texts, QWidget* parent = nullptr);

    // Text, mode, case and scope as chosen (column and selection are left to the caller).
    SearchQuery query() const;
    void setOptions(const SearchQuery& query);
    QString replacement() const;

    QLineEdit* findEdit() const { return find_; }
    QLineEdit* replaceEdit() const { return replace_; }
    QComboBox* modeBox() const { return mode_; }
    QCheckBox* caseBox() const { return case_; }
    QComboBox* scopeBox() const { return scope_; }

  signals:
    void findNextClicked();
    void replaceClicked();
    void replaceAllClicked();

  private:
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    QComboBox* mode_ = nullptr;
    QCheckBox* case_ = nullptr;
    QComboBox* scope_ = nullptr;
};

// The bar above the grid that shows only the rows holding a text. Escape in it clears the
// filter; a note says that saving, export and printing still write every row.
class FilterBar : public QWidget {
    Q_OBJECT
  public:
    explicit FilterBar(const UiTexts& texts, QWidget* parent = nullptr);

    // Puts the texts of the language in use into the bar.
    void applyTexts();
    // The column choice lists "All columns" and then the columns by heading or number.
    void setColumns(const QStringList& names);
    // Text, mode, case; scope and column from the column choice.
    SearchQuery query() const;
    void setProblem(const QString& text);

    QLineEdit* textEdit() const { return text_; }
    QComboBox* modeBox() const { return mode_; }
    QCheckBox* caseBox() const { return case_; }
    QComboBox* columnBox() const { return column_; }
    QLabel* noteLabel() const { return note_; }

    // Rows of conditions below the text, joined with it by "all of" or "any of".
    ConditionRow* addCondition();
    void removeCondition(int index);
    void clearConditions();
    int conditionCount() const { return static_cast<int>(conditions_.size()); }
    ConditionRow* conditionRow(int index) const {
        return conditions_[static_cast<std::size_t>(index)];
    }
    // The conditions set so far (a row still waiting for its value is left out).
    std::vector<RowCondition> conditions() const;
    ConditionJoin join() const;
    void setJoin(ConditionJoin join);
    QToolButton* addConditionButton() const { return addCondition_; }
    QComboBox* joinBox() const { return join_; }

  signals:
    // The text or an option changed (live), or Enter was pressed (now).
    void changed();
    void submitted();
    void clearRequested();
    // Enter in a condition's value field.
    void conditionEntered();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const UiTexts& texts_;
    QLabel* textLabel_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QComboBox* mode_ = nullptr;
    QCheckBox* case_ = nullptr;
    QLabel* columnLabel_ = nullptr;
    QComboBox* column_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* problem_ = nullptr;
    QToolButton* clear_ = nullptr;
    QToolButton* addCondition_ = nullptr;
    QWidget* joinRow_ = nullptr;
    QLabel* joinLabel_ = nullptr;
    QComboBox* join_ = nullptr;
    QVBoxLayout* conditionLines_ = nullptr;
    std::vector<ConditionRow*> conditions_;
    QStringList columnNames_;
};

}  // namespace qg
