// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <vector>

#include "core/CellBlock.h"
#include "core/Sort.h"
#include "core/clipboard/ClipboardData.h"

namespace qg {

class Document;
class GridLook;
class GridView;
class HeadingController;
class UiTexts;

// Row and column commands, Copy and Paste, Sort, Undo and Redo, cell edits in place and the
// heading row switch.
class EditController : public QObject {
    Q_OBJECT
  public:
    // look fits the columns again after a command that adds or removes rows.
    EditController(Document& doc, const UiTexts& texts, GridView& view, GridLook& look);

    void addColumn();
    void removeLastColumn();
    void addRow();
    void removeLastRow();
    // Deletes the current row (clears it when fewer than three rows are left).
    void deleteCurrentRow();
    // Copy puts the selected cells on the clipboard (one cell: its text as it is, plus the exact
    // cells; beyond allFormatsCells cells, tab text alone), as a job with progress and Cancel;
    // false when it was cancelled. Paste writes what the clipboard holds at the current cell.
    bool copy();
    void paste();
    void cut();
    // Empties the selected cells.
    void clearCells();
    // Selections: the whole body, the rows or the columns the selection touches.
    void selectAll();
    void selectRows();
    void selectColumns();
    // Insert and delete where the cursor is; each is one step of the history.
    void insertRowAbove();
    void insertRowBelow();
    void deleteSelectedRows();
    void insertColumnLeft();
    void insertColumnRight();
    void deleteSelectedColumns();
    // Sorts by the current column, ties kept in their order; descending reverses the keys.
    void sortDescending();
    void sortByColumn();
    // Who says whether a first row that looks like headings keeps its place in a sort.
    void setHeadingController(HeadingController* heading) { heading_ = heading; }
    void undo();
    void redo();

    // Beyond this many cells Copy offers plain text alone (tests make it small).
    qint64 allFormatsCells = kAllFormatsCells;

    // Turns the heading row on or off; gives the mark in force (a grid of one row keeps it).
    bool setHeadingMark(bool on);

  signals:
    // A short note for the status bar about what a command did where it may not be seen.
    void noteChanged(const QString& text);

  private:
    void sortRows(SortDirection direction);
    void commitEdit(int col, int row, const QString& text);
    // A filtered view's commands act on the rows it shows, never on the hidden ones.
    bool filtered() const;
    // The shown rows between range's top and bottom (every row of it unfiltered).
    std::vector<int> shownRowsOf(CellRange range) const;
    // How many rows an insert adds: the shown rows selected, at least one.
    int selectedRowCount() const;
    // Where a block of n rows pasted at the current row goes: consecutive shown rows, then new
    // rows at the end.
    std::vector<int> pasteRows(int n) const;
    void pasteBlock(const CellBlock& block);

    Document& doc_;
    const UiTexts& texts_;
    GridView& view_;
    GridLook& look_;
    HeadingController* heading_ = nullptr;
};

}  // namespace qg
