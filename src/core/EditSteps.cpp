// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/EditSteps.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "core/Grid.h"
#include "core/Sort.h"

namespace qg {

namespace {

// Builds the undoable steps of grid editing. Factory functions check a request against the grid as
// it stands and may return null instead of a step; a step records what undo will need. Running it
// goes through redo, which calls apply, and undo, which calls revert, and GridStep then places the
// current cell. Steps keep positions and counts from the moment they are made, and several trade
// their content with the grid, so redo and undo must alternate and each must find the grid in the
// state the step expects.
QPoint currentOf(const Grid& grid) {
    return QPoint(grid.col(), grid.row());
}

void moveCurrentTo(Grid& grid, QPoint p) {
    grid.setCol(p.x());
    grid.setRow(p.y());
}

// Two bytes for each UTF-16 unit of capacity, plus the string object. Strings that share their
// data are counted in full each time, so sums over them are estimates.
std::size_t textBytes(const QString& s) {
    return sizeof(QString) + static_cast<std::size_t>(s.capacity()) * 2;
}

std::size_t listBytes(const QStringList& list) {
    std::size_t bytes = sizeof(QStringList);
    for (const QString& s : list) bytes += textBytes(s);
    return bytes;
}

// Keeps both texts of one cell whole. The old one is read in the constructor, so the step must be
// made before the cell changes.
class SetCellStep : public GridStep {
  public:
    SetCellStep(const Grid& grid, int col, int row, QString text)
        : GridStep(grid), col_(col), row_(row), old_(grid.cell(col, row)), new_(std::move(text)) {
        // Undo and a repeated redo put the current cell on the edited one, wherever it stood when
        // the step was made.
        setPositions(QPoint(col, row), QPoint(col, row));
    }
    std::size_t memoryBytes() const override {
        return sizeof(*this) + textBytes(old_) + textBytes(new_);
    }

  protected:
    void apply(Grid& grid) override { grid.setCell(col_, row_, new_); }
    void revert(Grid& grid) override { grid.setCell(col_, row_, old_); }

  private:
    int col_, row_;
    QString old_, new_;
};

// Each edit carries its text before and after, so one list serves both directions and the flag
// given to applyEdits picks the side: true for undo.
class SetCellsStep : public GridStep {
  public:
    SetCellsStep(const Grid& grid, std::vector<CellEdit> edits)
        : GridStep(grid), edits_(std::move(edits)) {}
    std::size_t memoryBytes() const override {
        std::size_t bytes = sizeof(*this) + edits_.capacity() * sizeof(CellEdit);
        for (const CellEdit& e : edits_) bytes += textBytes(e.before) + textBytes(e.after);
        return bytes;
    }

  protected:
    void apply(Grid& grid) override { grid.applyEdits(edits_, false); }
    void revert(Grid& grid) override { grid.applyEdits(edits_, true); }

  private:
    std::vector<CellEdit> edits_;
};

// Sets absolute counts instead of adding or subtracting one: made on 5 columns, it sets 6 on apply
// and 5 on revert. No text of the new column is kept, so edits made in it later must be undone by
// their own steps first.
class AddColumnStep : public GridStep {
  public:
    explicit AddColumnStep(const Grid& grid) : GridStep(grid), cols_(grid.colCount()) {}
    std::size_t memoryBytes() const override { return sizeof(*this); }

  protected:
    void apply(Grid& grid) override { grid.setColCount(cols_ + 1); }
    void revert(Grid& grid) override { grid.setColCount(cols_); }

  private:
    int cols_;
};

// The constructor reads the width at colCount() - 1, so the grid must have a column. The cut is
// filled by apply and consumed by revert, which therefore needs an apply before it.
class RemoveLastColumnStep : public GridStep {
  public:
    explicit RemoveLastColumnStep(const Grid& grid)
        : GridStep(grid), width_(grid.colWidth(grid.colCount() - 1)) {}
    std::size_t memoryBytes() const override {
        std::size_t bytes =
            sizeof(*this) + cut_.overlayTexts.capacity() * sizeof(cut_.overlayTexts.front());
        // The sum above already counts each pair with its string object, so only the characters
        // are added here.
        for (const auto& t : cut_.overlayTexts)
            bytes += static_cast<std::size_t>(t.second.capacity()) * 2;
        return bytes;
    }

  protected:
    // The cells of the file stay where they are: only edited rows' texts are kept aside.
    void apply(Grid& grid) override { cut_ = grid.removeLastColumn(); }
    void revert(Grid& grid) override { grid.restoreLastColumn(cut_, width_); }

  private:
    int width_;
    CellStore::ColumnCut cut_;
};

// Works with absolute row counts in the way AddColumnStep does with columns.
class AddRowStep : public GridStep {
  public:
    explicit AddRowStep(const Grid& grid) : GridStep(grid), rows_(grid.rowCount()) {}
    std::size_t memoryBytes() const override { return sizeof(*this); }

  protected:
    void apply(Grid& grid) override { grid.setRowCount(rows_ + 1); }
    void revert(Grid& grid) override { grid.setRowCount(rows_); }

  private:
    int rows_;
};

// Holds a permutation of the rows below the heading and no texts. Its entries count from 0, not
// from the top of the grid, and undo applies the inverse.
class SortStep : public GridStep {
  public:
    SortStep(const Grid& grid, std::vector<int> order)
        : GridStep(grid), first_(grid.fixedRows()), order_(std::move(order)) {}
    std::size_t memoryBytes() const override {
        return sizeof(*this) + order_.capacity() * sizeof(int);
    }

  protected:
    void apply(Grid& grid) override {
        if (fits(grid)) grid.permuteRows(first_, order_);
    }
    void revert(Grid& grid) override {
        if (!fits(grid)) return;
        // The inverse lives only while it is used.
        std::vector<int> inverse(order_.size());
        // Order {2, 0, 1} gives the inverse {1, 2, 0}. Each number from 0 to size - 1 must occur
        // exactly once, or a slot of the inverse would keep its initial 0 and rows would not
        // return to their places.
        for (std::size_t i = 0; i < order_.size(); ++i)
            inverse[static_cast<std::size_t>(order_[i])] = static_cast<int>(i);
        grid.permuteRows(first_, inverse);
    }

  private:
    // Added as long long so that the sum cannot overflow an int. When the grid has fewer rows than
    // the order covers, apply and revert leave it alone.
    bool fits(const Grid& grid) const {
        return first_ + static_cast<long long>(order_.size()) <= grid.rowCount();
    }
    int first_;
    std::vector<int> order_;
};

// Starts out holding an empty table of the start size and trades it for the grid's content. After
// apply the old document is in held_, and the same exchange in revert brings it back.
class NewDocumentStep : public GridStep {
  public:
    explicit NewDocumentStep(const Grid& grid)
        : GridStep(grid),
          held_(Grid::StartCols, Grid::StartRows),
          heldWidths_(grid.colWidths()),
          fixedBefore_(grid.fixedRows()) {
        // Existing columns keep their widths; columns added to reach the count get the default.
        heldWidths_.resize(static_cast<std::size_t>(Grid::StartCols), Grid::DefaultColWidth);
    }
    std::size_t memoryBytes() const override {
        // What the step holds is either the empty table or the document it replaced; the latter
        // changed hands whole, it was not copied.
        return sizeof(*this) + heldWidths_.capacity() * sizeof(int) + held_.memoryBytes();
    }

  protected:
    void apply(Grid& grid) override {
        // The heading is dropped while the old document is still in the grid, and revert sets it
        // again only after that document is back, so the count is changed on the content it
        // belongs to.
        if (grid.fixedRows() != 0) grid.setFixedRows(0);
        grid.exchangeContent(held_, heldWidths_);
    }
    void revert(Grid& grid) override {
        grid.exchangeContent(held_, heldWidths_);
        if (fixedBefore_ != 0) grid.setFixedRows(fixedBefore_);
    }

  private:
    CellStore held_;
    std::vector<int> heldWidths_;
    int fixedBefore_;
};

// Makes the same exchange as NewDocumentStep, with content supplied by the caller, but does not
// set the number of fixed rows itself.
class ReplaceContentStep : public GridStep {
  public:
    ReplaceContentStep(const Grid& grid, CellStore cells, std::vector<int> widths)
        : GridStep(grid), held_(std::move(cells)), heldWidths_(std::move(widths)) {}
    std::size_t memoryBytes() const override {
        return sizeof(*this) + heldWidths_.capacity() * sizeof(int) + held_.memoryBytes();
    }

  protected:
    void apply(Grid& grid) override { grid.exchangeContent(held_, heldWidths_); }
    void revert(Grid& grid) override { grid.exchangeContent(held_, heldWidths_); }

  private:
    CellStore held_;
    std::vector<int> heldWidths_;
};

std::size_t rowsBytes(const std::vector<QStringList>& rows) {
    std::size_t bytes = rows.capacity() * sizeof(QStringList);
    for (const QStringList& row : rows) bytes += listBytes(row);
    return bytes;
}

// Texts written over a rectangle, or over rows spread out (the rows a filtered view shows), the
// counts grown first when it reaches past them; undo writes the old texts back and shrinks the
// counts again.
class WriteCellsStep : public GridStep {
  public:
    // The empty row list selects the block form, in which texts[i] goes to row + i.
    WriteCellsStep(const Grid& grid, int col, int row, std::vector<QStringList> texts)
        : WriteCellsStep(grid, col, row, {}, std::move(texts)) {}
    // texts[i] goes to row rows[i] (ascending); rows past the end are added.
    WriteCellsStep(const Grid& grid, int col, std::vector<int> rows, std::vector<QStringList> texts)
        : WriteCellsStep(grid, col, 0, std::move(rows), std::move(texts)) {}
    std::size_t memoryBytes() const override {
        return sizeof(*this) + rows_.capacity() * sizeof(int) + rowsBytes(old_) + rowsBytes(new_);
    }
    // Meant to be asked before the first apply. Growing the grid counts as a change even when all
    // the new texts are empty, so the counts are compared before the texts.
    bool changesAnything() const {
        if (newCols_ != oldCols_ || newRows_ != oldRows_) return true;
        for (std::size_t i = 0; i < new_.size(); ++i)
            if (new_[i] != old_[i]) return true;
        return false;
    }

  protected:
    void apply(Grid& grid) override {
        // The counts grow before the write so that the target cells exist.
        if (newCols_ != oldCols_) grid.setColCount(newCols_);
        if (newRows_ != oldRows_) grid.setRowCount(newRows_);
        write(grid, new_);
    }
    void revert(Grid& grid) override {
        // The reverse order of apply: the old texts go back while the added rows and columns are
        // still there, then the counts shrink. Added cells have no old text here, as shrinking
        // takes them away.
        write(grid, old_);
        if (newRows_ != oldRows_) grid.setRowCount(oldRows_);
        if (newCols_ != oldCols_) grid.setColCount(oldCols_);
    }

  private:
    WriteCellsStep(const Grid& grid, int col, int row, std::vector<int> rows,
                   std::vector<QStringList> texts)
        : GridStep(grid),
          col_(col),
          row_(row),
          oldCols_(grid.colCount()),
          oldRows_(grid.rowCount()),
          rows_(std::move(rows)),
          new_(std::move(texts)) {
        // Rows of the block may differ in length, and the widest decides the column count. On 5
        // columns, a block 3 wide at column 4 needs max(5, 4 + 3) = 7.
        int width = 0;
        for (const QStringList& r : new_) width = std::max(width, int(r.size()));
        newCols_ = std::max(oldCols_, col + width);
        // The last target is the furthest down because the rows ascend. On 10 rows, a block of 4
        // at row 8 ends at row 11, so the count becomes 12. An empty block is tested first, since
        // size() - 1 would wrap around.
        newRows_ = new_.empty() ? oldRows_ : std::max(oldRows_, target(new_.size() - 1) + 1);
        // Only the cells that were there can have had a text.
        for (std::size_t i = 0; i < new_.size(); ++i) {
            const int r = target(i);
            QStringList old;
            if (r < oldRows_) {
                const QStringList cells = grid.row(r);
                // A row of three texts at column 4 of 5 has min(3, 5 - 4) = 1 old text. The
                // factories keep col inside the grid, which matters because mid() reads a length
                // of -1 as the whole rest of the list.
                old = cells.mid(col, std::min<int>(new_[i].size(), oldCols_ - col));
            }
            // Rows past the old end get an empty list, so that old_[i] and new_[i] stay a pair.
            old_.push_back(std::move(old));
        }
    }
    int target(std::size_t i) const {
        return rows_.empty() ? row_ + static_cast<int>(i) : rows_[i];
    }
    void write(Grid& grid, const std::vector<QStringList>& texts) const {
        if (rows_.empty())
            grid.writeBlock(col_, row_, texts);
        else
            grid.writeRows(col_, rows_, texts);
    }

    int col_, row_, oldCols_, oldRows_, newCols_ = 0, newRows_ = 0;
    std::vector<int> rows_;  // empty: the rows from row_ down
    std::vector<QStringList> old_, new_;
};

// Whole rows emptied by swapping their handles for empty rows.
class ClearRowsStep : public GridStep {
  public:
    ClearRowsStep(const Grid& grid, std::vector<int> rows)
        : GridStep(grid), held_(CellStore::emptyRows(std::move(rows))) {}
    std::size_t memoryBytes() const override {
        return sizeof(*this) + held_.rows.capacity() * sizeof(int) +
               held_.handles.capacity() * sizeof(quint32);
    }

  protected:
    // The swap returns what it displaced, and that becomes held_: empty rows at first, the filled
    // rows after apply, the empty ones again after revert. This is why both directions are the
    // same call.
    void apply(Grid& grid) override { held_ = grid.swapRows(held_); }
    void revert(Grid& grid) override { held_ = grid.swapRows(held_); }

  private:
    CellStore::RowTake held_;
};

// Undo removes the rows by number and discards what the grid returns, so texts entered in them
// later must have been undone before. For row 3 and count 2 it removes rows 3 and 4.
class InsertRowsStep : public GridStep {
  public:
    InsertRowsStep(const Grid& grid, int row, int count)
        : GridStep(grid), row_(row), count_(count) {}
    std::size_t memoryBytes() const override { return sizeof(*this); }

  protected:
    void apply(Grid& grid) override { grid.insertRows(row_, count_); }
    void revert(Grid& grid) override {
        std::vector<int> rows(static_cast<std::size_t>(count_));
        for (int i = 0; i < count_; ++i) rows[static_cast<std::size_t>(i)] = row_ + i;
        grid.removeRows(std::move(rows));
    }

  private:
    int row_, count_;
};

// The take begins with row numbers alone. Apply replaces it with what removeRows returns, handles
// included; revert restores from that, and a later redo reads its row numbers from it.
class RemoveRowsStep : public GridStep {
  public:
    RemoveRowsStep(const Grid& grid, std::vector<int> rows)
        : GridStep(grid), fixedBefore_(grid.fixedRows()) {
        take_.rows = std::move(rows);
    }
    std::size_t memoryBytes() const override {
        return sizeof(*this) + take_.rows.capacity() * sizeof(int) +
               take_.handles.capacity() * sizeof(quint32);
    }

  protected:
    void apply(Grid& grid) override { take_ = grid.removeRows(take_.rows); }
    void revert(Grid& grid) override {
        // Read before the rows come back, so that the comparison is with the heading the removal
        // left.
        const int fixedAfter = grid.fixedRows();
        grid.restoreRows(take_);
        // Rows that leave none below the heading take the heading along; it comes back with them.
        if (fixedAfter != fixedBefore_) grid.setFixedRows(fixedBefore_);
    }

  private:
    CellStore::RowTake take_;
    int fixedBefore_;
};

// Each new column goes in at the same position and pushes the previous one right, so together they
// occupy col_ to col_ + count_ - 1. Removing at col_ the same number of times takes exactly those.
class InsertColumnStep : public GridStep {
  public:
    InsertColumnStep(const Grid& grid, int col, int count)
        : GridStep(grid), col_(col), count_(count) {}
    std::size_t memoryBytes() const override { return sizeof(*this); }

  protected:
    void apply(Grid& grid) override {
        for (int i = 0; i < count_; ++i) grid.insertColumn(col_);
    }
    void revert(Grid& grid) override {
        for (int i = 0; i < count_; ++i) grid.removeColumn(col_);
    }

  private:
    int col_, count_;
};

// Takes columns out one by one and keeps each cut with its width. The positions must be ascending
// and free of repeats, as removeColumnsStep prepares them, because the order of removal and the
// test for taking every column rely on it.
class RemoveColumnsStep : public GridStep {
  public:
    RemoveColumnsStep(const Grid& grid, std::vector<int> cols)
        : GridStep(grid), cols_(std::move(cols)) {
        // Without repeats, equal counts can only mean that every column goes.
        keepOne_ = static_cast<int>(cols_.size()) == grid.colCount();
    }
    std::size_t memoryBytes() const override {
        std::size_t bytes = sizeof(*this) + cols_.capacity() * sizeof(int);
        for (const Removed& r : removed_) {
            bytes += sizeof(Removed) + r.cut.fieldOf.capacity() * sizeof(int);
            for (const auto& t : r.cut.overlayTexts) bytes += sizeof(t) + textBytes(t.second);
        }
        return bytes;
    }

  protected:
    void apply(Grid& grid) override {
        // Taking every column would leave none: an empty one comes in at the end first.
        if (keepOne_) grid.insertColumn(grid.colCount());
        removed_.clear();
        // Goes from right to left so that the positions still to be taken do not shift: for {1,
        // 3}, column 3 goes first and 1 still names the same column.
        for (auto it = cols_.rbegin(); it != cols_.rend(); ++it) {
            // Read before the removal, after which this position no longer belongs to the same
            // column.
            const int width = grid.colWidth(*it);
            removed_.push_back({grid.removeColumn(*it), width});
        }
    }
    void revert(Grid& grid) override {
        // The last cut returns first: after 3 and then 1 were taken, 1 comes back before 3, so
        // each finds the columns placed as they were when it left.
        for (auto it = removed_.rbegin(); it != removed_.rend(); ++it)
            grid.restoreColumn(it->cut, it->width);
        removed_.clear();
        // The added empty column is last again once the others are back. Removing it earlier would
        // leave the grid with no column.
        if (keepOne_) grid.removeColumn(grid.colCount() - 1);
    }

  private:
    struct Removed {
        CellStore::ColumnCut cut;
        int width;
    };
    std::vector<int> cols_;  // ascending
    bool keepOne_ = false;
    std::vector<Removed> removed_;
};

// Ascending positions inside [0, limit), without repeats.
std::vector<int> cleanPositions(std::vector<int> positions, int limit) {
    // Sorting comes first because std::unique drops only neighbouring repeats. With limit 4, {5,
    // 2, 2, -1} becomes {-1, 2, 5} and then {2}.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    positions.erase(std::remove_if(positions.begin(), positions.end(),
                                   [limit](int p) { return p < 0 || p >= limit; }),
                    positions.end());
    return positions;
}

// A range outside the grid comes out inverted, and callers test for that. On 5 columns, 4 to 9
// becomes 4 to 4, while 6 to 9 becomes 6 to 4 and holds nothing.
CellRange clipped(const Grid& grid, CellRange range) {
    return {std::max(0, range.left), std::max(0, range.top),
            std::min(range.right, grid.colCount() - 1),
            std::min(range.bottom, grid.rowCount() - 1)};
}

// Takes the concrete step type because changesAnything belongs to WriteCellsStep. The step is
// built first, since its constructor collects the old texts to compare.
std::unique_ptr<GridStep> unlessUnchanged(std::unique_ptr<WriteCellsStep> step) {
    if (!step->changesAnything()) return nullptr;
    return step;
}

bool rowIsEmpty(const Grid& grid, int row) {
    for (int c = 0; c < grid.colCount(); ++c)
        if (!grid.cellIsEmpty(c, row)) return false;
    return true;
}

}  // namespace

// The current cell is noted when the step is made, not when it first runs, so undo returns to
// where it stood at that moment.
GridStep::GridStep(const Grid& grid) : before_(currentOf(grid)), after_(before_) {}

// Marks the end position as given, so that the first redo does not replace it with the grid's own.
void GridStep::setPositions(QPoint before, QPoint after) {
    before_ = before;
    after_ = after;
    fixedAfter_ = true;
}

void GridStep::redo(Grid& grid) {
    apply(grid);
    if (!done_) {
        // The first time the command runs the current cell goes where the command puts it.
        done_ = true;
        // Recorded only after apply, because the command itself can move the current cell.
        if (!fixedAfter_) after_ = currentOf(grid);
        return;
    }
    moveCurrentTo(grid, after_);
}

// Revert runs first: the earlier position may lie in a row or column that only comes back with it.
void GridStep::undo(Grid& grid) {
    revert(grid);
    moveCurrentTo(grid, before_);
}

std::unique_ptr<GridStep> setCellStep(const Grid& grid, int col, int row, const QString& text) {
    if (col < 0 || col >= grid.colCount() || row < 0 || row >= grid.rowCount()) return nullptr;
    if (grid.cell(col, row) == text) return nullptr;
    return std::make_unique<SetCellStep>(grid, col, row, text);
}

// Refuses only an empty list; the edits are not compared or checked against the grid here.
std::unique_ptr<GridStep> setCellsStep(const Grid& grid, std::vector<CellEdit> edits) {
    if (edits.empty()) return nullptr;
    return std::make_unique<SetCellsStep>(grid, std::move(edits));
}

std::unique_ptr<GridStep> addColumnStep(const Grid& grid) {
    return std::make_unique<AddColumnStep>(grid);
}

// Gives null for a single column, unlike removeColumnsStep, which puts an empty column in its
// place.
std::unique_ptr<GridStep> removeLastColumnStep(const Grid& grid) {
    if (grid.colCount() <= 1) return nullptr;
    return std::make_unique<RemoveLastColumnStep>(grid);
}

std::unique_ptr<GridStep> addRowStep(const Grid& grid) {
    return std::make_unique<AddRowStep>(grid);
}

// Both move the row's handle aside and put it back on undo: the row returns as it was read (its
// bytes are saved as they were), and later undos of column changes still reach its cells.
std::unique_ptr<GridStep> removeRowStep(const Grid& grid, int row) {
    // The only row is refused here, while removeRowsStep accepts it unless it is empty.
    if (grid.rowCount() <= 1 || row < 0 || row >= grid.rowCount()) return nullptr;
    return std::make_unique<RemoveRowsStep>(grid, std::vector<int>{row});
}

std::unique_ptr<GridStep> clearRowStep(const Grid& grid, int row) {
    if (row < 0 || row >= grid.rowCount() || rowIsEmpty(grid, row)) return nullptr;
    return std::make_unique<ClearRowsStep>(grid, std::vector<int>{row});
}

std::unique_ptr<GridStep> permuteRowsStep(const Grid& grid, std::vector<int> order) {
    // For a permutation, ascending means that every row stays in place, and an empty order counts
    // as sorted too.
    if (std::is_sorted(order.begin(), order.end())) return nullptr;
    // The order must cover all rows below the heading, so one made for another row count gives
    // null.
    if (grid.fixedRows() + static_cast<long long>(order.size()) != grid.rowCount()) return nullptr;
    return std::make_unique<SortStep>(grid, std::move(order));
}

// The order is worked out once, here; redo replays it without sorting again.
std::unique_ptr<GridStep> sortStep(const Grid& grid, const SortSpec& request,
                                   const CollationKeys* keys) {
    return permuteRowsStep(grid, sortOrder(grid, request, keys));
}

// Only the top left corner must lie inside the grid. The block may reach past the right and bottom
// edges, and WriteCellsStep then grows the counts.
std::unique_ptr<GridStep> pasteBlockStep(const Grid& grid, int col, int row,
                                         const CellBlock& block) {
    if (block.isEmpty() || col < 0 || row < 0 || col >= grid.colCount() || row >= grid.rowCount())
        return nullptr;
    return unlessUnchanged(std::make_unique<WriteCellsStep>(grid, col, row, block.rows));
}

// Row i of the block goes to rows[i], so the lengths must match and the rows must strictly ascend.
// On a grid of 10 rows, {7, 10, 11} is accepted, but {7, 11} gives null because it would leave row
// 10 out.
std::unique_ptr<GridStep> pasteBlockStep(const Grid& grid, int col, std::vector<int> rows,
                                         const CellBlock& block) {
    if (block.isEmpty() || col < 0 || col >= grid.colCount() || rows.size() != block.rows.size() ||
        !std::is_sorted(rows.begin(), rows.end()) ||
        std::adjacent_find(rows.begin(), rows.end()) != rows.end() || rows.front() < 0)
        return nullptr;
    // Rows past the end follow one another from the end, so that growing the count makes them.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] >= grid.rowCount() &&
            rows[i] != std::max(grid.rowCount(), i > 0 ? rows[i - 1] + 1 : 0))
            return nullptr;
    return unlessUnchanged(
        std::make_unique<WriteCellsStep>(grid, col, std::move(rows), block.rows));
}

std::unique_ptr<GridStep> fillRangeStep(const Grid& grid, CellRange range, const QString& text) {
    // Clipping means that a fill, unlike a paste, does not grow the grid.
    const CellRange r = clipped(grid, range);
    if (r.left > r.right || r.top > r.bottom) return nullptr;
    QStringList row;
    for (int c = r.left; c <= r.right; ++c) row.append(text);
    // Every row shares the one list: the step holds the new text once.
    return unlessUnchanged(std::make_unique<WriteCellsStep>(
        grid, r.left, r.top,
        std::vector<QStringList>(static_cast<std::size_t>(r.bottom - r.top + 1), row)));
}

// Only the left and right of columns are used; the rows come from the list, which may arrive
// unsorted, with repeats or with positions outside the grid.
std::unique_ptr<GridStep> fillRowsStep(const Grid& grid, CellRange columns, std::vector<int> rows,
                                       const QString& text) {
    const CellRange r = clipped(grid, columns);
    rows = cleanPositions(std::move(rows), grid.rowCount());
    if (r.left > r.right || rows.empty()) return nullptr;
    QStringList row;
    for (int c = r.left; c <= r.right; ++c) row.append(text);
    std::vector<QStringList> texts(rows.size(), row);
    return unlessUnchanged(
        std::make_unique<WriteCellsStep>(grid, r.left, std::move(rows), std::move(texts)));
}

std::unique_ptr<GridStep> clearRangeStep(const Grid& grid, CellRange range) {
    const CellRange r = clipped(grid, range);
    if (r.left > r.right || r.top > r.bottom) return nullptr;
    std::vector<int> rows(static_cast<std::size_t>(r.bottom - r.top + 1));
    // Rows 3 to 5 become {3, 4, 5}, the list form that clearRowsStep expects.
    std::iota(rows.begin(), rows.end(), r.top);
    return clearRowsStep(grid, r, std::move(rows));
}

// Rows with nothing to clear in the given columns are dropped first, then one of three steps is
// chosen. Full-width rows trade handles and need no copies of their texts, a run without gaps is
// filled with empty text as a rectangle, and scattered rows are filled through a list.
std::unique_ptr<GridStep> clearRowsStep(const Grid& grid, CellRange columns,
                                        std::vector<int> rows) {
    const CellRange r = clipped(grid, columns);
    rows = cleanPositions(std::move(rows), grid.rowCount());
    if (r.left > r.right || rows.empty()) return nullptr;
    std::vector<int> filled;
    for (const int y : rows)
        for (int x = r.left; x <= r.right; ++x)
            if (!grid.cellIsEmpty(x, y)) {
                filled.push_back(y);
                break;
            }
    if (filled.empty()) return nullptr;
    if (r.left == 0 && r.right == grid.colCount() - 1)
        return std::make_unique<ClearRowsStep>(grid, std::move(filled));
    // The rows ascend without repeats, so a span equal to their number means no gaps: {4, 5, 6}
    // spans 3 and has 3, {4, 6} spans 3 but has 2.
    const bool together = filled.back() - filled.front() + 1 == static_cast<int>(filled.size());
    if (together) return fillRangeStep(grid, {r.left, filled.front(), r.right, filled.back()}, {});
    return fillRowsStep(grid, r, std::move(filled), QString());
}

// A row equal to the row count is allowed and inserts after the last row.
std::unique_ptr<GridStep> insertRowsStep(const Grid& grid, int row, int count) {
    if (count < 1 || row < 0 || row > grid.rowCount()) return nullptr;
    return std::make_unique<InsertRowsStep>(grid, row, count);
}

std::unique_ptr<GridStep> removeRowsStep(const Grid& grid, std::vector<int> rows) {
    // RemoveRowsStep passes the list to the grid as it is, so it is put in order and limited to
    // existing rows here.
    rows = cleanPositions(std::move(rows), grid.rowCount());
    if (rows.empty()) return nullptr;
    // One row left empty already is all that taking every row would give.
    if (grid.rowCount() == 1 && rowIsEmpty(grid, 0)) return nullptr;
    return std::make_unique<RemoveRowsStep>(grid, std::move(rows));
}

std::unique_ptr<GridStep> insertColumnStep(const Grid& grid, int col, int count) {
    if (count < 1 || col < 0 || col > grid.colCount()) return nullptr;
    return std::make_unique<InsertColumnStep>(grid, col, count);
}

std::unique_ptr<GridStep> removeColumnsStep(const Grid& grid, std::vector<int> cols) {
    cols = cleanPositions(std::move(cols), grid.colCount());
    if (cols.empty()) return nullptr;
    if (grid.colCount() == 1) {  // it would come back empty: nothing changes if it is already
        bool empty = true;
        for (int r = 0; r < grid.rowCount() && empty; ++r) empty = grid.cellIsEmpty(0, r);
        if (empty) return nullptr;
    }
    return std::make_unique<RemoveColumnsStep>(grid, std::move(cols));
}

// The range is not clipped, and an inverted one gives an empty list.
std::vector<int> rowsOf(CellRange range) {
    std::vector<int> rows;
    for (int r = range.top; r <= range.bottom; ++r) rows.push_back(r);
    return rows;
}

std::vector<int> colsOf(CellRange range) {
    std::vector<int> cols;
    for (int c = range.left; c <= range.right; ++c) cols.push_back(c);
    return cols;
}

// Gives a step even when the grid is already empty, without comparing anything.
std::unique_ptr<GridStep> newDocumentStep(const Grid& grid) {
    return std::make_unique<NewDocumentStep>(grid);
}

// The cells and widths move into the step and reach the grid at the first redo.
std::unique_ptr<GridStep> replaceContentStep(const Grid& grid, CellStore cells,
                                             std::vector<int> widths) {
    return std::make_unique<ReplaceContentStep>(grid, std::move(cells), std::move(widths));
}

}  // namespace qg
