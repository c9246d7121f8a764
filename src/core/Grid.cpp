// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Grid.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace qg {

// Each change to the table here keeps five things in step: the cell store, which also holds the
// counts, one width per column, the number of heading rows, the current cell and the selection
// with its anchor. A structural change announces itself first, alters the store, fits the widths
// and heading rows to the new counts, pulls the current cell back inside, collapses the selection,
// and then reports moved rows followed by structureChanged. Removals return what was taken out,
// and the matching restore method takes that back to undo them. Moves of the current cell leave
// the store alone and send only the current, selection and click signals.
Grid::Grid(QObject* parent)
    : QObject(parent),
      store_(StartCols, StartRows),
      widths_(static_cast<std::size_t>(StartCols), DefaultColWidth) {}

void Grid::setColCount(int n) {
    n = std::max(1, n);
    if (n == colCount()) return;
    emit structureAboutToChange();
    store_.resize(n, rowCount());
    // Columns that stay keep their widths; only added ones get the default, and shrinking drops
    // widths from the right.
    widths_.resize(static_cast<std::size_t>(n), DefaultColWidth);
    clampCurrent();
    collapseSelection();
    emit structureChanged();
}

// The caller must read the column's width beforehand, because restoreLastColumn takes it as a
// separate argument.
CellStore::ColumnCut Grid::removeLastColumn() {
    if (colCount() <= 1) return {};
    emit structureAboutToChange();
    CellStore::ColumnCut cut = store_.cutLastColumn();
    widths_.resize(static_cast<std::size_t>(colCount()));
    clampCurrent();
    collapseSelection();
    emit structureChanged();
    return cut;
}

void Grid::restoreLastColumn(const CellStore::ColumnCut& cut, int width) {
    emit structureAboutToChange();
    store_.restoreLastColumn(cut);
    widths_.resize(static_cast<std::size_t>(colCount()), width);
    // The resize gives width only to entries it adds, so the last entry is also set outright.
    widths_.back() = width;
    emit structureChanged();
    emit widthsChanged();
}

void Grid::setRowCount(int n) {
    n = std::max(1, n);
    if (n == rowCount()) return;
    emit structureAboutToChange();
    // At least one row must remain below the headings: with 3 heading rows and n = 3, 2 heading
    // rows are left.
    if (n <= fixedRows_) fixedRows_ = n - 1;
    // The old count is kept because the resize overwrites it and reportRowCount needs both.
    const int before = rowCount();
    store_.resize(colCount(), n);
    clampCurrent();
    collapseSelection();
    reportRowCount(before);
    emit structureChanged();
}

void Grid::setFixedRows(int n) {
    n = std::clamp(n, 0, rowCount() - 1);
    emit structureAboutToChange();
    fixedRows_ = n;
    // The current cell goes to the first row below the headings, which exists because n is at most
    // rowCount() - 1.
    col_ = 0;
    row_ = n;
    collapseSelection();
    emit structureChanged();
    emit currentChanged(col_, row_);
}

void Grid::setCell(int c, int r, const QString& text) {
    if (c < 0 || c >= colCount() || r < 0 || r >= rowCount()) return;
    store_.setCell(c, r, text);
    emit cellChanged(c, r);
}

void Grid::applyEdits(const std::vector<CellEdit>& edits, bool undo) {
    // Room for the rows that become edited ones, made once: growing the list of edited rows
    // step by step would copy it again and again.
    emit structureAboutToChange();
    // Counts the runs of edits whose row is not yet an edited one: edits on rows 4, 4 and 7 give
    // 2. A row that comes up again after another one is counted twice, which only reserves more
    // room.
    std::size_t fresh = 0;
    int last = -1;
    for (const CellEdit& e : edits) {
        if (e.row != last && e.row >= 0 && e.row < rowCount() && !store_.rowIsEdited(e.row))
            ++fresh;
        last = e.row;
    }
    store_.reserveEditedRows(fresh);
    if (undo) {
        // Backwards, so that a cell edited twice, A to B and then B to C, ends at A and not at B.
        for (auto e = edits.rbegin(); e != edits.rend(); ++e)
            store_.setCell(e->col, e->row, e->before);
    } else {
        for (const CellEdit& e : edits) store_.setCell(e.col, e.row, e.after);
    }
    emit structureChanged();
}

void Grid::setRow(int r, const QStringList& cells) {
    if (r < 0 || r >= rowCount()) return;
    emit structureAboutToChange();
    store_.setRow(r, cells);
    emit structureChanged();
}

void Grid::clearCells() {
    emit structureAboutToChange();
    store_.clearCells();
    emit structureChanged();
}

int Grid::colWidth(int c) const {
    if (c < 0 || c >= colCount()) return DefaultColWidth;
    return widths_[static_cast<std::size_t>(c)];
}

void Grid::setColWidth(int c, int width) {
    if (c < 0 || c >= colCount()) return;
    widths_[static_cast<std::size_t>(c)] = width;
    emit widthsChanged();
}

void Grid::setColWidths(const std::vector<int>& widths) {
    const std::size_t n = std::min(widths.size(), widths_.size());
    std::copy(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(n), widths_.begin());
    emit widthsChanged();
}

void Grid::setCol(int c) {
    c = std::clamp(c, 0, colCount() - 1);
    if (c == col_) return;
    col_ = c;
    collapseSelection();
    emit currentChanged(col_, row_);
    emit clicked();
}

// Unlike pressCell and moveCurrent, this accepts a heading row as the current one.
void Grid::setRow(int r) {
    r = std::clamp(r, 0, rowCount() - 1);
    if (r == row_) return;
    row_ = r;
    collapseSelection();
    emit currentChanged(col_, row_);
    emit clicked();
}

void Grid::pressCell(int c, int r) {
    if (c < 0 || c >= colCount() || r < fixedRows_ || r >= rowCount()) return;
    const bool moved = c != col_ || r != row_;
    col_ = c;
    row_ = r;
    // collapseSelection sends no signal itself, so the old range is kept to tell whether
    // selectionChanged is due. A press on the cell that is already current still reports a click.
    const CellRange before = selection_;
    collapseSelection();
    if (moved) emit currentChanged(col_, row_);
    if (!(selection_ == before)) emit selectionChanged();
    emit clicked();
}

void Grid::moveCurrent(int c, int r, bool extend) {
    c = std::clamp(c, 0, colCount() - 1);
    r = std::clamp(r, std::min(fixedRows_, rowCount() - 1), rowCount() - 1);
    // A move that is stopped at an edge changes nothing, so a selected range survives it even
    // without extend.
    if (c == col_ && r == row_) return;
    col_ = c;
    row_ = r;
    const CellRange before = selection_;
    if (extend) {
        // The anchor stays put while the range is rebuilt around it: with the anchor at column 2,
        // row 5, a move to column 4, row 3 selects columns 2 to 4 and rows 3 to 5.
        selection_ = {std::min(anchorCol_, c), std::min(anchorRow_, r), std::max(anchorCol_, c),
                      std::max(anchorRow_, r)};
    } else {
        collapseSelection();
    }
    emit currentChanged(col_, row_);
    if (!(selection_ == before)) emit selectionChanged();
    emit clicked();
}

void Grid::select(CellRange range, int c, int r) {
    const int firstRow = std::min(fixedRows_, rowCount() - 1);
    range.left = std::clamp(range.left, 0, colCount() - 1);
    // The right side is limited by the left side already clipped, so the order matters; a reversed
    // range such as 5 to 2 shrinks to column 5 alone.
    range.right = std::clamp(range.right, range.left, colCount() - 1);
    range.top = std::clamp(range.top, firstRow, rowCount() - 1);
    range.bottom = std::clamp(range.bottom, range.top, rowCount() - 1);
    c = std::clamp(c, range.left, range.right);
    r = std::clamp(r, range.top, range.bottom);
    const bool moved = c != col_ || r != row_;
    const CellRange before = selection_;
    col_ = c;
    row_ = r;
    selection_ = range;
    // With columns 1 to 4 selected, a current cell in column 1 puts the anchor at 4; in any other
    // column, a middle one included, the anchor is at 1. Rows work the same way.
    anchorCol_ = c == range.left ? range.right : range.left;
    anchorRow_ = r == range.top ? range.bottom : range.top;
    if (moved) emit currentChanged(col_, row_);
    if (!(selection_ == before)) emit selectionChanged();
    if (moved) emit clicked();
}

void Grid::removeRow(int r) {
    if (r < 0 || r >= rowCount() || rowCount() <= 1) return;
    emit structureAboutToChange();
    store_.removeRow(r);
    if (rowCount() <= fixedRows_) fixedRows_ = rowCount() - 1;
    clampCurrent();
    collapseSelection();
    emit rowsRemoved({r});
    emit structureChanged();
}

void Grid::insertRow(int r, const QStringList& cells) {
    emit structureAboutToChange();
    store_.insertRow(r, cells);
    collapseSelection();
    emit rowsInserted({r});
    emit structureChanged();
}

// The current cell and the selection keep their positions, so afterwards they may cover other
// rows.
void Grid::permuteRows(int first, const std::vector<int>& order) {
    emit structureAboutToChange();
    store_.permuteRows(first, order);
    emit rowsPermuted(first, order);
    emit structureChanged();
}

void Grid::replaceContent(CellStore store, std::vector<int> widths) {
    emit structureAboutToChange();
    // A grid has at least one cell. An empty store becomes one column first, and the second resize
    // then builds on that count.
    if (store.cols() < 1) store.resize(1, store.rows());
    if (store.rows() < 1) store.resize(store.cols(), 1);
    store_ = std::move(store);
    // The count is read from store_, since store has already been moved from.
    widths.resize(static_cast<std::size_t>(store_.cols()), DefaultColWidth);
    widths_ = std::move(widths);
    if (rowCount() <= fixedRows_) fixedRows_ = rowCount() - 1;
    clampCurrent();
    collapseSelection();
    emit rowsReplaced();
    emit structureChanged();
    emit widthsChanged();
}

void Grid::growContent(CellStore store, std::vector<int> widths) {
    const int before = rowCount();
    // Rows can only be appended to a table of the same columns that is no shorter; anything else
    // is a full replacement.
    if (store.cols() != colCount() || store.rows() < before) {
        replaceContent(std::move(store), std::move(widths));
        return;
    }
    // Sent while the old store is still in place, so that listeners see the old count: growing
    // from 100 to 250 rows announces 100 to 249.
    if (store.rows() > before) emit rowsAboutToBeAppended(before, store.rows() - 1);
    store_ = std::move(store);
    widths.resize(static_cast<std::size_t>(store_.cols()), DefaultColWidth);
    widths_ = std::move(widths);
    if (rowCount() > before) emit rowsAppended();
    emit widthsChanged();
}

void Grid::exchangeContent(CellStore& store, std::vector<int>& widths) {
    emit structureAboutToChange();
    std::swap(store_, store);
    std::swap(widths_, widths);
    // Only the content coming in is brought up to one cell; the caller receives the old content as
    // it was.
    if (store_.cols() < 1) store_.resize(1, store_.rows());
    if (store_.rows() < 1) store_.resize(store_.cols(), 1);
    widths_.resize(static_cast<std::size_t>(store_.cols()), DefaultColWidth);
    if (rowCount() <= fixedRows_) fixedRows_ = rowCount() - 1;
    clampCurrent();
    collapseSelection();
    emit rowsReplaced();
    emit structureChanged();
    emit widthsChanged();
}

void Grid::writeBlock(int c, int r, const std::vector<QStringList>& rows) {
    std::vector<int> at(rows.size());
    std::iota(at.begin(), at.end(), r);
    writeRows(c, at, rows);
}

void Grid::writeRows(int c, const std::vector<int>& rows, const std::vector<QStringList>& texts) {
    emit structureAboutToChange();
    const std::size_t n = std::min(rows.size(), texts.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int y = rows[i];
        if (y < 0 || y >= rowCount()) continue;
        // From column 0 on, the store writes the row in one call. A negative c takes the loop
        // below, which drops the texts left of the table: with c = -1 the second text lands in
        // column 0.
        if (c >= 0) {
            store_.writeRow(c, y, texts[i]);
            continue;
        }
        const QStringList& cells = texts[i];
        for (int j = 0; j < cells.size(); ++j) {
            const int x = c + j;
            if (x >= 0 && x < colCount()) store_.setCell(x, y, cells.at(j));
        }
    }
    emit structureChanged();
}

void Grid::insertRows(int r, int count) {
    if (count <= 0) return;
    emit structureAboutToChange();
    store_.insertEmptyRows(r, count);
    collapseSelection();
    std::vector<int> rows(static_cast<std::size_t>(count));
    std::iota(rows.begin(), rows.end(), r);
    emit rowsInserted(rows);
    emit structureChanged();
}

// The shared end of a row removal. It sends structureChanged, so the caller must already have sent
// structureAboutToChange and the row signals.
void Grid::afterRowsRemoved() {
    if (rowCount() <= fixedRows_) fixedRows_ = rowCount() - 1;
    clampCurrent();
    collapseSelection();
    emit structureChanged();
}

CellStore::RowTake Grid::removeRows(std::vector<int> rows) {
    emit structureAboutToChange();
    CellStore::RowTake take = store_.takeRows(std::move(rows));
    // The positions come from take, because rows was moved into the store.
    emit rowsRemoved(take.rows);
    if (rowCount() == 0) {
        store_.insertEmptyRows(0, 1);
        // Tells restoreRows that the empty row was only a filler and has to go before the old rows
        // return.
        take.refilled = true;
        emit rowsInserted({0});
    }
    afterRowsRemoved();
    return take;
}

void Grid::restoreRows(const CellStore::RowTake& take) {
    emit structureAboutToChange();
    if (take.refilled) {
        store_.removeRow(0);
        emit rowsRemoved({0});
    }
    store_.restoreRows(take);
    collapseSelection();
    emit rowsInserted(take.rows);
    emit structureChanged();
}

CellStore::RowTake Grid::swapRows(const CellStore::RowTake& replacement) {
    emit structureAboutToChange();
    // The old rows come out first, which frees the very positions that the replacement rows fill.
    // The count ends as it began, so no row signals are sent.
    CellStore::RowTake old = store_.takeRows(replacement.rows);
    store_.restoreRows(replacement);
    emit structureChanged();
    return old;
}

void Grid::insertColumn(int c) {
    // Clamped before use as an offset into widths_; c equal to colCount() appends.
    c = std::clamp(c, 0, colCount());
    emit structureAboutToChange();
    store_.insertColumn(c);
    widths_.insert(widths_.begin() + c, DefaultColWidth);
    collapseSelection();
    emit structureChanged();
    emit widthsChanged();
}

CellStore::ColumnCut Grid::removeColumn(int c) {
    if (colCount() <= 1 || c < 0 || c >= colCount()) return {};
    emit structureAboutToChange();
    CellStore::ColumnCut cut = store_.cutColumn(c);
    widths_.erase(widths_.begin() + c);
    clampCurrent();
    collapseSelection();
    emit structureChanged();
    emit widthsChanged();
    return cut;
}

void Grid::restoreColumn(const CellStore::ColumnCut& cut, int width) {
    emit structureAboutToChange();
    store_.restoreColumn(cut);
    // cut.col counts in the table as it was before the removal, so other column changes made since
    // must be undone first.
    widths_.insert(widths_.begin() + cut.col, width);
    collapseSelection();
    emit structureChanged();
    emit widthsChanged();
}

void Grid::permuteColumns(const std::vector<int>& order) {
    // Only the length is checked; order must hold each old column number once, as its entries
    // index widths_ directly.
    if (static_cast<int>(order.size()) != colCount()) return;
    emit structureAboutToChange();
    store_.permuteColumns(order);
    // A separate list is filled because reordering in place would overwrite widths still to be
    // read: order 2, 0, 1 turns 50, 60, 70 into 70, 50, 60.
    std::vector<int> widths(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        widths[i] = widths_[static_cast<std::size_t>(order[i])];
    widths_ = std::move(widths);
    collapseSelection();
    emit structureChanged();
    emit widthsChanged();
}

void Grid::reportRowCount(int before) {
    const int after = rowCount();
    if (after == before) return;
    std::vector<int> rows(static_cast<std::size_t>(std::abs(after - before)));
    // Rows come and go at the end, so the smaller count is the first position either way: both 24
    // to 20 and 20 to 24 report rows 20 to 23.
    std::iota(rows.begin(), rows.end(), std::min(before, after));
    if (after > before)
        emit rowsInserted(rows);
    else
        emit rowsRemoved(rows);
}

// Must run after the store has its new size and before collapseSelection, which copies the current
// cell.
void Grid::clampCurrent() {
    const int c = std::min(col_, colCount() - 1);
    const int r = std::min(row_, rowCount() - 1);
    if (c != col_ || r != row_) {
        col_ = c;
        row_ = r;
        emit currentChanged(col_, row_);
    }
}

void Grid::collapseSelection() {
    selection_ = {col_, row_, col_, row_};
    anchorCol_ = col_;
    anchorRow_ = row_;
}

}  // namespace qg
