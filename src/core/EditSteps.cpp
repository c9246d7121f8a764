#include "core/EditSteps.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Grid.h"
#include "core/Sort.h"

namespace qg {

namespace {

QPoint currentOf(const Grid& grid) {
    return QPoint(grid.col(), grid.row());
}

void moveCurrentTo(Grid& grid, QPoint p) {
    grid.setCol(p.x());
    grid.setRow(p.y());
}

std::size_t textBytes(const QString& s) {
    return sizeof(QString) + static_cast<std::size_t>(s.capacity()) * 2;
}

std::size_t listBytes(const QStringList& list) {
    std::size_t bytes = sizeof(QStringList);
    for (const QString& s : list) bytes += textBytes(s);
    return bytes;
}

class SetCellStep : public GridStep {
  public:
    SetCellStep(const Grid& grid, int col, int row, QString text)
        : GridStep(grid), col_(col), row_(row), old_(grid.cell(col, row)), new_(std::move(text)) {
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

class RemoveLastColumnStep : public GridStep {
  public:
    explicit RemoveLastColumnStep(const Grid& grid)
        : GridStep(grid), width_(grid.colWidth(grid.colCount() - 1)) {}
    std::size_t memoryBytes() const override {
        std::size_t bytes =
            sizeof(*this) + cut_.overlayTexts.capacity() * sizeof(cut_.overlayTexts.front());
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

class RemoveRowStep : public GridStep {
  public:
    RemoveRowStep(const Grid& grid, int row)
        : GridStep(grid), row_(row), cells_(grid.row(row)), fixedBefore_(grid.fixedRows()) {}
    std::size_t memoryBytes() const override { return sizeof(*this) + listBytes(cells_); }

  protected:
    void apply(Grid& grid) override {
        grid.removeRow(row_);
        fixedAfter_ = grid.fixedRows();
    }
    void revert(Grid& grid) override {
        grid.insertRow(row_, cells_);
        // Removing the last row below the heading drops the heading; it comes back with the row.
        if (fixedAfter_ != fixedBefore_ && grid.fixedRows() == fixedAfter_)
            grid.setFixedRows(fixedBefore_);
    }

  private:
    int row_;
    QStringList cells_;
    int fixedBefore_;
    int fixedAfter_ = 0;
};

class ClearRowStep : public GridStep {
  public:
    ClearRowStep(const Grid& grid, int row) : GridStep(grid), row_(row), cells_(grid.row(row)) {}
    std::size_t memoryBytes() const override { return sizeof(*this) + listBytes(cells_); }

  protected:
    void apply(Grid& grid) override { grid.setRow(row_, QStringList()); }
    void revert(Grid& grid) override { grid.setRow(row_, cells_); }

  private:
    int row_;
    QStringList cells_;
};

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
        for (std::size_t i = 0; i < order_.size(); ++i)
            inverse[static_cast<std::size_t>(order_[i])] = static_cast<int>(i);
        grid.permuteRows(first_, inverse);
    }

  private:
    bool fits(const Grid& grid) const {
        return first_ + static_cast<long long>(order_.size()) <= grid.rowCount();
    }
    int first_;
    std::vector<int> order_;
};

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

bool rowIsEmpty(const Grid& grid, int row) {
    for (int c = 0; c < grid.colCount(); ++c)
        if (!grid.cellIsEmpty(c, row)) return false;
    return true;
}

}  // namespace

GridStep::GridStep(const Grid& grid) : before_(currentOf(grid)), after_(before_) {}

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
        if (!fixedAfter_) after_ = currentOf(grid);
        return;
    }
    moveCurrentTo(grid, after_);
}

void GridStep::undo(Grid& grid) {
    revert(grid);
    moveCurrentTo(grid, before_);
}

std::unique_ptr<GridStep> setCellStep(const Grid& grid, int col, int row, const QString& text) {
    if (col < 0 || col >= grid.colCount() || row < 0 || row >= grid.rowCount()) return nullptr;
    if (grid.cell(col, row) == text) return nullptr;
    return std::make_unique<SetCellStep>(grid, col, row, text);
}

std::unique_ptr<GridStep> setCellsStep(const Grid& grid, std::vector<CellEdit> edits) {
    if (edits.empty()) return nullptr;
    return std::make_unique<SetCellsStep>(grid, std::move(edits));
}

std::unique_ptr<GridStep> addColumnStep(const Grid& grid) {
    return std::make_unique<AddColumnStep>(grid);
}

std::unique_ptr<GridStep> removeLastColumnStep(const Grid& grid) {
    if (grid.colCount() <= 1) return nullptr;
    return std::make_unique<RemoveLastColumnStep>(grid);
}

std::unique_ptr<GridStep> addRowStep(const Grid& grid) {
    return std::make_unique<AddRowStep>(grid);
}

std::unique_ptr<GridStep> removeRowStep(const Grid& grid, int row) {
    if (grid.rowCount() <= 1 || row < 0 || row >= grid.rowCount()) return nullptr;
    return std::make_unique<RemoveRowStep>(grid, row);
}

std::unique_ptr<GridStep> clearRowStep(const Grid& grid, int row) {
    if (row < 0 || row >= grid.rowCount() || rowIsEmpty(grid, row)) return nullptr;
    return std::make_unique<ClearRowStep>(grid, row);
}

std::unique_ptr<GridStep> sortStep(const Grid& grid, int col, const CollationKeys* keys) {
    std::vector<int> order = sortOrderByColumn(grid, col, keys);
    if (std::is_sorted(order.begin(), order.end())) return nullptr;
    return std::make_unique<SortStep>(grid, std::move(order));
}

std::unique_ptr<GridStep> newDocumentStep(const Grid& grid) {
    return std::make_unique<NewDocumentStep>(grid);
}

}  // namespace qg
