// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv/RowFilter.h"

#include <algorithm>
#include <numeric>

#include "core/EditSteps.h"

namespace qg {

RowFilter::RowFilter(Grid& grid, QObject* parent) : QObject(parent), grid_(grid) {
    // The row reports come before the grid's structureChanged, so the map is right by the time
    // a view asks again.
    connect(&grid_, &Grid::rowsInserted, this,
            [this](const std::vector<int>& rows) { shown_.rowsInserted(rows); });
    connect(&grid_, &Grid::rowsRemoved, this,
            [this](const std::vector<int>& rows) { shown_.rowsRemoved(rows); });
    connect(&grid_, &Grid::rowsPermuted, this, [this](int first, const std::vector<int>& order) {
        shown_.rowsPermuted(first, order);
    });
    // Replaced content has no relation to the old row numbers, so the filter is dropped rather
    // than adjusted.
    connect(&grid_, &Grid::rowsReplaced, this, [this] {
        if (active()) shown_.clear();
    });
}

void RowFilter::showOnly(std::vector<int> rows) {
    emit aboutToChange();
    shown_.show(std::move(rows));
    emit changed();
}

void RowFilter::showAll() {
    // Without a filter nothing changes, so neither signal is sent.
    if (!active()) return;
    emit aboutToChange();
    shown_.clear();
    emit changed();
}

// The number of entries in shown_ that are heading rows. They come first, so the other methods
// skip this many to count from the first data row.
int RowFilter::headingEntries() const {
    return shown_.countBefore(grid_.fixedRows());
}

std::vector<int> RowFilter::rowsShown() const {
    if (active()) {
        const auto& rows = shown_.rows();
        return std::vector<int>(rows.begin() + headingEntries(), rows.end());
    }
    // A grid with fewer rows than its heading would give a negative count, which turns huge as a
    // size_t; it is held at 0.
    std::vector<int> rows(static_cast<std::size_t>(std::max(0, dataRowCount())));
    std::iota(rows.begin(), rows.end(), grid_.fixedRows());
    return rows;
}

// Relies on shown_ being ascending. Both ends are included: with rows 0, 3, 7 and 9 shown, a range
// from 3 to 7 gives 3 and 7.
std::vector<int> RowFilter::shownRowsIn(CellRange range) const {
    if (!active()) return rowsOf(range);
    const auto& shown = shown_.rows();
    return std::vector<int>(std::lower_bound(shown.begin(), shown.end(), range.top),
                            std::upper_bound(shown.begin(), shown.end(), range.bottom));
}

std::vector<int> RowFilter::rowsInScope(RowScope scope) const {
    switch (scope) {
        case RowScope::All: {
            std::vector<int> rows(static_cast<std::size_t>(std::max(0, dataRowCount())));
            std::iota(rows.begin(), rows.end(), grid_.fixedRows());
            return rows;
        }
        case RowScope::Shown:
            return rowsShown();
        case RowScope::Selection: {
            CellRange range = grid_.selection();
            // A selection that reaches into the heading is cut to start at the first data row.
            range.top = std::max(range.top, grid_.fixedRows());
            return shownRowsIn(range);
        }
    }
    return {};
}

int RowFilter::shownCount() const {
    return active() ? shown_.count() - headingEntries() : dataRowCount();
}

int RowFilter::dataRowCount() const {
    return grid_.rowCount() - grid_.fixedRows();
}

// With one heading row and rows 0, 3 and 7 in shown_, index 0 becomes entry 1, which is grid row
// 3. Under a filter an index out of range gives -1.
int RowFilter::gridRow(int index) const {
    if (!active()) return index + grid_.fixedRows();
    const int k = index + headingEntries();
    return index >= 0 && k < shown_.count() ? shown_.at(k) : -1;
}

int RowFilter::indexOf(int gridRow) const {
    if (!active()) return gridRow - grid_.fixedRows();
    // Heading rows can be entries of shown_ too, so they are turned away before the search.
    if (gridRow < grid_.fixedRows()) return -1;
    const int k = shown_.indexOf(gridRow);
    return k < 0 ? -1 : k - headingEntries();
}

}  // namespace qg
