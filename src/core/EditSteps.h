// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/CellBlock.h"
#include "core/CellStore.h"
#include "core/Sort.h"

namespace qg {

class CollationKeys;
class Grid;
struct CellEdit;

// One change of the document that can be taken back and done again. A step keeps only what it
// needs to go both ways (the texts it overwrote or removed, a permutation), never a copy of the
// whole table. Undo also puts the current cell back where it was before the change, redo where
// it was after it.
class GridStep {
  public:
    explicit GridStep(const Grid& grid);
    virtual ~GridStep() = default;
    GridStep(const GridStep&) = delete;
    GridStep& operator=(const GridStep&) = delete;

    void redo(Grid& grid);
    void undo(Grid& grid);

    // Bytes the step holds beyond the grid, for memory accounting.
    virtual std::size_t memoryBytes() const = 0;

  protected:
    virtual void apply(Grid& grid) = 0;
    virtual void revert(Grid& grid) = 0;
    // For steps that concern one known cell rather than wherever the cursor happened to be.
    void setPositions(QPoint before, QPoint after);

  private:
    QPoint before_;
    QPoint after_;
    bool done_ = false;
    bool fixedAfter_ = false;
};

// The factories return nothing when the command would not change the document, so that no empty
// step lands in the history.

// A cell gets a new text (an edit in place, Paste).
std::unique_ptr<GridStep> setCellStep(const Grid& grid, int col, int row, const QString& text);
// Many cells get new texts as one step (Replace all); undo puts every old text back.
std::unique_ptr<GridStep> setCellsStep(const Grid& grid, std::vector<CellEdit> edits);
// One column more at the right end; it comes in empty with the default width.
std::unique_ptr<GridStep> addColumnStep(const Grid& grid);
// The last column goes; its texts and width are kept for undo.
std::unique_ptr<GridStep> removeLastColumnStep(const Grid& grid);
// One empty row more at the bottom.
std::unique_ptr<GridStep> addRowStep(const Grid& grid);
// Row r goes and the rows below it move up; its texts are kept for undo.
std::unique_ptr<GridStep> removeRowStep(const Grid& grid, int row);
// Every cell of row r becomes empty; the row stays.
std::unique_ptr<GridStep> clearRowStep(const Grid& grid, int row);
// The rows below the heading are sorted as request asks; only the order is kept.
std::unique_ptr<GridStep> sortStep(const Grid& grid, const SortSpec& request,
                                   const CollationKeys* keys = nullptr);
// The same in halves, so that the order can be found away from the document's thread (with
// sortOrder): the step that puts the rows below the heading in the given order (nothing when the
// order changes nothing or no longer fits the grid).
std::unique_ptr<GridStep> permuteRowsStep(const Grid& grid, std::vector<int> order);
// Range edits. Rows and columns are given as positions before the change.

// A block written from (col, row) rightwards and downwards; the column and row counts grow to
// hold it. Undo puts back the overwritten texts and the old counts.
std::unique_ptr<GridStep> pasteBlockStep(const Grid& grid, int col, int row,
                                         const CellBlock& block);
// The same with block row i going to row rows[i] (ascending, no repeats): the rows a filtered
// view shows. Rows from rowCount() on must follow one another; the count grows to hold them.
std::unique_ptr<GridStep> pasteBlockStep(const Grid& grid, int col, std::vector<int> rows,
                                         const CellBlock& block);
// Every cell of range (clipped to the grid) gets text: a single text pasted over a selection.
std::unique_ptr<GridStep> fillRangeStep(const Grid& grid, CellRange range, const QString& text);
// The same over the given rows only, between the columns of columns (its rows are not used).
std::unique_ptr<GridStep> fillRowsStep(const Grid& grid, CellRange columns, std::vector<int> rows,
                                       const QString& text);
// Every cell of range becomes empty (Cut, Delete). Ranges as wide as the grid swap the rows for
// empty ones and keep the old rows' handles, so clearing a million rows copies no text.
std::unique_ptr<GridStep> clearRangeStep(const Grid& grid, CellRange range);
// The same over the given rows only, between the columns of columns.
std::unique_ptr<GridStep> clearRowsStep(const Grid& grid, CellRange columns, std::vector<int> rows);
// count empty rows before row (0 to rowCount()): above the current row is insertRowsStep(g, r),
// below it insertRowsStep(g, r + 1).
std::unique_ptr<GridStep> insertRowsStep(const Grid& grid, int row, int count = 1);
// The rows go, the rows below move up; taking every row leaves one empty row. Rows out of the
// grid and repeats are ignored; the heading row goes with the rows when they leave none below it.
std::unique_ptr<GridStep> removeRowsStep(const Grid& grid, std::vector<int> rows);
// count empty columns of the default width before col (0 to colCount()): left of the current
// column is insertColumnStep(g, c), right of it insertColumnStep(g, c + 1).
std::unique_ptr<GridStep> insertColumnStep(const Grid& grid, int col, int count = 1);
// The columns go with their widths; taking every column leaves one empty column.
std::unique_ptr<GridStep> removeColumnsStep(const Grid& grid, std::vector<int> cols);
// The rows (or columns) a selected range covers, for the two commands above.
std::vector<int> rowsOf(CellRange range);
std::vector<int> colsOf(CellRange range);

// A new empty document of 6 columns and 24 rows without a heading row. The old cells are moved
// into the step, not copied, and moved back on undo.
std::unique_ptr<GridStep> newDocumentStep(const Grid& grid);
// The whole content replaced by another (changes brought back after a crash); undo gives the
// old content back. Nothing is copied: the two change hands.
std::unique_ptr<GridStep> replaceContentStep(const Grid& grid, CellStore cells,
                                             std::vector<int> widths);

}  // namespace qg
