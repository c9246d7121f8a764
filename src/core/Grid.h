// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/CellStore.h"

namespace qg {

// A rectangle of cells, inclusive on all sides.
struct CellRange {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const CellRange& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// One cell's text before and after a change made to many cells at once (Replace all).
struct CellEdit {
    int col = 0, row = 0;
    QString before, after;
};

// The document: a table of text cells with its counts, heading rows, column widths, current cell
// and selection, and the rules that keep them consistent. Views and commands work through this
// API only; the storage behind it is the CellStore.
class Grid : public QObject {
    Q_OBJECT
  public:
    static constexpr int DefaultColWidth = 100;
    static constexpr int DefaultRowHeight = 15;
    static constexpr int StartCols = 6;
    static constexpr int StartRows = 24;
    // The most columns a command makes (a transposed table): beyond it a view could not place
    // them any more.
    static constexpr int MaxCols = 16384;

    explicit Grid(QObject* parent = nullptr);

    int colCount() const { return store_.cols(); }
    int rowCount() const { return store_.rows(); }
    int fixedRows() const { return fixedRows_; }
    void setColCount(int n);
    void setRowCount(int n);
    void setFixedRows(int n);

    QString cell(int c, int r) const { return store_.cell(c, r); }
    bool cellIsEmpty(int c, int r) const { return store_.cellIsEmpty(c, r); }
    void setCell(int c, int r, const QString& text);
    QStringList row(int r) const { return store_.row(r); }
    void setRow(int r, const QStringList& cells);
    void clearCells();
    // Gives each cell its text after the edit (or, with undo, before it, in reverse order) and
    // reports one change of many cells.
    void applyEdits(const std::vector<CellEdit>& edits, bool undo);

    int colWidth(int c) const;
    void setColWidth(int c, int width);
    // All widths at once, one change reported; widths beyond the column count are ignored and
    // missing ones keep their value.
    void setColWidths(const std::vector<int>& widths);
    const std::vector<int>& colWidths() const { return widths_; }

    int col() const { return col_; }
    int row() const { return row_; }
    // Moving the current cell reports a click when it changes, as the keyboard does.
    void setCol(int c);
    void setRow(int r);
    // A mouse press: moves the current cell, shrinks the selection and reports a click.
    void pressCell(int c, int r);
    // A keyboard move; with extend (Shift held) the selection grows from its anchor.
    void moveCurrent(int c, int r, bool extend);
    CellRange selection() const { return selection_; }
    // Selects range (clipped to the grid, never the heading rows) with the current cell at
    // (c, r), moved inside it; Shift moves later grow from the opposite corner. Reports a click
    // when the current cell moves.
    void select(CellRange range, int c, int r);
    // The selection holds more than the current cell.
    bool hasRange() const {
        return !(selection_.left == selection_.right && selection_.top == selection_.bottom);
    }

    // Bulk operations that keep the rules and report one change.
    void removeRow(int r);
    void insertRow(int r, const QStringList& cells);
    void permuteRows(int first, const std::vector<int>& order);
    // Replaces all cells, counts and widths at once (used by the CSV reader).
    void replaceContent(CellStore store, std::vector<int> widths);
    // A content that holds the rows of the current one and more after them, with the same columns
    // (a file still being read): the current cell and selection stay, and views add the new rows
    // without starting over. Any other content is put in as by replaceContent.
    void growContent(CellStore store, std::vector<int> widths);
    // Swaps all cells, counts and widths with the ones given, which receive the old content:
    // the whole table changes hands without a copy.
    void exchangeContent(CellStore& store, std::vector<int>& widths);
    const CellStore& store() const { return store_; }
    // Removes the last column (never the only one) and gives what undoing needs.
    CellStore::ColumnCut removeLastColumn();
    void restoreLastColumn(const CellStore::ColumnCut& cut, int width);

    // Range edits. Rows and columns move as handles and field numbers, never as texts, so each
    // costs little even on a million rows.
    // Writes rows of texts from (c, r) rightwards and downwards, inside the current counts.
    void writeBlock(int c, int r, const std::vector<QStringList>& rows);
    // The same for rows spread out: texts[i] goes to row rows[i] (rows inside the counts).
    void writeRows(int c, const std::vector<int>& rows, const std::vector<QStringList>& texts);
    // count empty rows before row r (0 to rowCount()).
    void insertRows(int r, int count);
    // Takes the rows out (ascending, no repeats); taking every row leaves one empty row.
    CellStore::RowTake removeRows(std::vector<int> rows);
    void restoreRows(const CellStore::RowTake& take);
    // Puts the rows of replacement in place of the rows at the same positions, which it returns.
    CellStore::RowTake swapRows(const CellStore::RowTake& replacement);
    // An empty column of the default width before column c (0 to colCount()).
    void insertColumn(int c);
    // Column c goes (never the only one); what undoing needs comes back.
    CellStore::ColumnCut removeColumn(int c);
    void restoreColumn(const CellStore::ColumnCut& cut, int width);
    // New column i is the old column order[i], its width along; no cell text is copied.
    void permuteColumns(const std::vector<int>& order);

  signals:
    void cellChanged(int c, int r);
    // How rows moved, each reported just before the structureChanged of the same change, so
    // that whoever follows rows by their position (a filtered view) can keep up. Positions are
    // ascending: inserted ones as they are after the change, removed ones as they were before.
    void rowsInserted(const std::vector<int>& rows);
    void rowsRemoved(const std::vector<int>& rows);
    // New row first+i is the old row first+order[i].
    void rowsPermuted(int first, const std::vector<int>& order);
    // Rows first..last are about to be added at the end, and have been (growContent).
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    // Every row is new (a file read, New, or undoing them).
    void rowsReplaced();
    // Counts, heading rows or many cells are about to change, and have changed: views refresh
    // everything. Every structureAboutToChange is followed by one structureChanged.
    void structureAboutToChange();
    void structureChanged();
    void widthsChanged();
    void currentChanged(int c, int r);
    // The selected range changed without a change of counts.
    void selectionChanged();
    // The grid's click report: a mouse press on a cell or a move of the current cell.
    void clicked();

  private:
    void afterRowsRemoved();
    void reportRowCount(int before);
    void clampCurrent();
    void collapseSelection();

    CellStore store_;
    std::vector<int> widths_;
    int fixedRows_ = 0;
    int col_ = 0, row_ = 0;
    CellRange selection_;
    int anchorCol_ = 0, anchorRow_ = 0;
};

}  // namespace qg
