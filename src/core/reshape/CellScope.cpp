// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reshape/CellScope.h"

#include <algorithm>

#include "core/Grid.h"
#include "core/Job.h"

namespace qg {

// Works out which cells a command touches and offers helpers to read them and collect their edits.
// Ranges are clipped to the grid and fixed rows are left out, so a range wholly outside gives an
// empty scope, not an error. The scope's rows and columns then drive row reading, edit collection
// and progress checkpoints. The shown rows must be ascending, since the first one is found by
// binary search.
CellScope scopeOf(const Grid& grid, CellRange range, const std::vector<int>* shown) {
    CellScope scope;
    scope.left = std::max(0, range.left);
    scope.right = std::min(range.right, grid.colCount() - 1);
    const int top = std::max(range.top, grid.fixedRows());
    const int bottom = std::min(range.bottom, grid.rowCount() - 1);
    if (shown) {
        for (auto it = std::lower_bound(shown->begin(), shown->end(), top);
             it != shown->end() && *it <= bottom; ++it)
            scope.rows.push_back(*it);
    } else {
        for (int r = top; r <= bottom; ++r) scope.rows.push_back(r);
    }
    return scope;
}

CellScope wholeColumns(const Grid& grid, int left, int right, const std::vector<int>* shown) {
    return scopeOf(grid, CellRange{left, 0, right, grid.rowCount() - 1}, shown);
}

QStringList rowTexts(const Grid& grid, int r, int left, int right) {
    // Cells the row does not hold keep the empty text they start with.
    QStringList texts(right - left + 1);
    grid.store().visitRow(r, [&](int c, const CellRef& cell) {
        if (c > right) return false;
        if (c >= left) texts[c - left] = cell.text();
        return true;
    });
    return texts;
}

void reserveEdits(std::vector<CellEdit>& edits, std::size_t cells) {
    edits.reserve(cells);
}

void fitEdits(std::vector<CellEdit>& edits) {
    if (edits.size() < edits.capacity() / 2) edits.shrink_to_fit();
}

void checkpoint(JobControl* control, std::size_t done, std::size_t total) {
    // A loop over 10000 rows counted from 0 reports at 0, 4096 and 8192.
    if (control && done % 4096 == 0)
        control->step(static_cast<qint64>(done), static_cast<qint64>(total));
}

}  // namespace qg
