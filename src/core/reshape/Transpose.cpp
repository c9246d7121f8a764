// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reshape/Transpose.h"

#include <algorithm>

#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/reshape/CellScope.h"

namespace qg {

namespace {

// The table handed over whole, as New does: the old one is kept, not copied, for undo.
class SwapTableStep : public GridStep {
  public:
    // heldWidths_ takes its size from held_, not from the moved-from table; this works because
    // held_ is declared, and so initialised, first.
    SwapTableStep(const Grid& grid, CellStore table)
        : GridStep(grid),
          held_(std::move(table)),
          heldWidths_(static_cast<std::size_t>(held_.cols()), Grid::DefaultColWidth) {}
    std::size_t memoryBytes() const override {
        return sizeof(*this) + heldWidths_.capacity() * sizeof(int) + held_.memoryBytes();
    }

  protected:
    // Exchanging is its own inverse: after apply, held_ has the old table, and the same call in
    // revert brings it back.
    void apply(Grid& grid) override { swap(grid); }
    void revert(Grid& grid) override { swap(grid); }

  private:
    void swap(Grid& grid) {
        // The count of heading rows is noted before the exchange and put back if the exchange
        // altered it.
        const int fixed = grid.fixedRows();
        grid.exchangeContent(held_, heldWidths_);
        if (grid.fixedRows() != fixed) grid.setFixedRows(fixed);
    }
    CellStore held_;
    std::vector<int> heldWidths_;
};

// Counts grown first, then the edits; undone the other way round.
class GrowAndEditStep : public GridStep {
  public:
    // The old counts are read here, before apply changes them, so that revert can return to them.
    GrowAndEditStep(const Grid& grid, int cols, int rows, std::vector<CellEdit> edits)
        : GridStep(grid),
          oldCols_(grid.colCount()),
          oldRows_(grid.rowCount()),
          cols_(cols),
          rows_(rows),
          edits_(std::move(edits)) {}
    std::size_t memoryBytes() const override {
        std::size_t bytes = sizeof(*this) + edits_.capacity() * sizeof(CellEdit);
        for (const CellEdit& e : edits_)
            bytes += static_cast<std::size_t>(e.before.capacity() + e.after.capacity()) * 2;
        return bytes;
    }

  protected:
    // The edits may lie beyond the old counts, so the grid grows before they are written.
    void apply(Grid& grid) override {
        if (cols_ != oldCols_) grid.setColCount(cols_);
        if (rows_ != oldRows_) grid.setRowCount(rows_);
        grid.applyEdits(edits_, false);
    }
    // The edits are undone while the grown cells still exist; shrinking first would leave them
    // without a target.
    void revert(Grid& grid) override {
        grid.applyEdits(edits_, true);
        if (rows_ != oldRows_) grid.setRowCount(oldRows_);
        if (cols_ != oldCols_) grid.setColCount(oldCols_);
    }

  private:
    int oldCols_, oldRows_, cols_, rows_;
    std::vector<CellEdit> edits_;
};

}  // namespace

std::unique_ptr<GridStep> transposeTableStep(const Grid& grid, QString* error,
                                             JobControl* control) {
    // Each row turns into a column, so it is the row count that must fit the column limit.
    if (grid.rowCount() > Grid::MaxCols) {
        if (error) *error = QStringLiteral("transposetoowide");
        return nullptr;
    }
    const int cols = grid.colCount(), rows = grid.rowCount();
    // One list per old column, each prefilled to the full row count, so the new rows have equal
    // length: 3 columns by 5 rows give 3 lists of 5 texts.
    std::vector<QStringList> turned(static_cast<std::size_t>(cols), QStringList(rows));
    for (int r = 0; r < rows; ++r) {
        checkpoint(control, static_cast<std::size_t>(r), static_cast<std::size_t>(rows));
        grid.store().visitRow(r, [&](int c, const CellRef& cell) {
            turned[static_cast<std::size_t>(c)][r] = cell.text();
            return true;
        });
    }
    CellStore table(rows, 0);
    for (QStringList& row : turned) table.appendRow(std::move(row));
    return std::make_unique<SwapTableStep>(grid, std::move(table));
}

std::unique_ptr<GridStep> transposeRangeStep(const Grid& grid, CellRange range,
                                             const std::vector<int>* shown, QString* error) {
    // Sets the error key along with the null result; the plain null returns below mean that there
    // is nothing to change.
    const auto refuse = [&](const char* key) -> std::unique_ptr<GridStep> {
        if (error) *error = QString::fromLatin1(key);
        return nullptr;
    };
    range.left = std::max(0, range.left);
    range.top = std::max(0, range.top);
    range.right = std::min(range.right, grid.colCount() - 1);
    range.bottom = std::min(range.bottom, grid.rowCount() - 1);
    const int w = range.right - range.left + 1, h = range.bottom - range.top + 1;
    if (w < 1 || h < 1 || (w == 1 && h == 1)) return nullptr;
    if (range.left + h > Grid::MaxCols) return refuse("transposetoowide");
    // The last row that either shape touches: a range 4 wide and 2 high at row 5 covers rows 5 to
    // 6 before and 5 to 8 after, so this is 8.
    const int lastRow = range.top + std::max(w, h) - 1;
    if (range.top < grid.fixedRows()) return refuse("transposehidden");
    if (shown) {
        // shown must be ascending and without duplicates, as its entries between the first and
        // last touched row are counted and compared with the number of rows there. For rows 5 to
        // 8, a shown list of 4, 5, 7, 8 has three of four, so the range is refused. Rows past the
        // grid's end are not counted, since they do not exist yet.
        const auto from = std::lower_bound(shown->begin(), shown->end(), range.top);
        const int within = static_cast<int>(
            std::upper_bound(shown->begin(), shown->end(), std::min(lastRow, grid.rowCount() - 1)) -
            from);
        if (within != std::min(lastRow, grid.rowCount() - 1) - range.top + 1)
            return refuse("transposehidden");
    }
    std::vector<QStringList> old;  // the range's texts, row by row
    for (int r = range.top; r <= range.bottom; ++r)
        old.push_back(rowTexts(grid, r, range.left, range.right));
    const auto oldAt = [&](int x, int y) -> QString {  // offsets from the top left
        return x < w && y < h ? old[static_cast<std::size_t>(y)].at(x) : QString();
    };
    std::vector<CellEdit> edits;
    // A square of the longer side covers both shapes. With w 3 and h 2, offset (2, 0) is only in
    // the old shape and is emptied, (0, 2) is only in the new one and takes the old text of (2,
    // 0), and (2, 2) is in neither and stays.
    const int span = std::max(w, h);
    for (int y = 0; y < span; ++y) {
        const int r = range.top + y;
        for (int x = 0; x < span; ++x) {
            const bool inOld = x < w && y < h, inNew = x < h && y < w;
            if (!inOld && !inNew) continue;
            // Cells the range did not hold: outside the counts they read as empty.
            const QString before = inOld ? oldAt(x, y) : grid.cell(range.left + x, r);
            const QString after = inNew ? oldAt(y, x) : QString();
            if (before != after) edits.push_back({range.left + x, r, before, after});
        }
    }
    // A range equal to its own mirror image, or one with only empty texts going to empty cells,
    // makes no step, and the grid does not grow either.
    if (edits.empty()) return nullptr;
    // The turned shape ends before column left + h and row top + w; the maximum keeps the counts
    // from shrinking.
    return std::make_unique<GrowAndEditStep>(grid, std::max(grid.colCount(), range.left + h),
                                             std::max(grid.rowCount(), range.top + w),
                                             std::move(edits));
}

}  // namespace qg
