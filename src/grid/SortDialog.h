// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

#include "core/SortSpec.h"
#include "csv/RowFilter.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;
class QToolButton;

namespace qg {

class UiTexts;

// The Sort dialog: keys (a column, a direction and a kind each; the first decides, the others
// order its ties), the switch that keeps a first row of headings on top, and the rows to sort.
class SortDialog : public QDialog {
    Q_OBJECT
  public:
    struct Choice {
        std::vector<SortKey> keys;
        bool firstRowHeading = false;
        RowScope scope = RowScope::All;
    };
    // firstRow holds the texts of the first row, shown as the columns' names while it is a
    // heading. With headingLocked (the heading row is on) the switch stays on.
    SortDialog(const UiTexts& texts, int columns, QStringList firstRow, int currentColumn,
               bool heading, bool headingLocked, RowScope scope, QWidget* parent = nullptr);

    Choice choice() const;

    int keyCount() const { return static_cast<int>(rows_.size()); }
    void addKey(int column);
    void removeKey(int index);
    QComboBox* columnBox(int key) const { return rows_[static_cast<std::size_t>(key)].column; }
    QComboBox* directionBox(int key) const {
        return rows_[static_cast<std::size_t>(key)].direction;
    }
    QComboBox* kindBox(int key) const { return rows_[static_cast<std::size_t>(key)].kind; }
    QCheckBox* headingBox() const { return heading_; }
    QComboBox* scopeBox() const { return scope_; }
    QPushButton* addKeyButton() const { return addKey_; }

  private:
    struct KeyRow {
        QComboBox* column = nullptr;
        QComboBox* direction = nullptr;
        QComboBox* kind = nullptr;
        QToolButton* remove = nullptr;
    };
    void layOutKeys();
    void nameColumns();

    const UiTexts& texts_;
    int columns_;
    QStringList firstRow_;
    std::vector<KeyRow> rows_;
    QGridLayout* keys_ = nullptr;
    QCheckBox* heading_ = nullptr;
    QComboBox* scope_ = nullptr;
    QPushButton* addKey_ = nullptr;
};

}  // namespace qg
