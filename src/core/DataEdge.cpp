// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DataEdge.h"

#include "core/Grid.h"

namespace qg {

QPoint dataEdge(const Grid& grid, int col, int row, int dCol, int dRow, int firstRow) {
    const auto inside = [&](int c, int r) {
        return c >= 0 && c < grid.colCount() && r >= firstRow && r < grid.rowCount();
    };
    const auto filled = [&](int c, int r) { return !grid.cellIsEmpty(c, r); };
    if (!inside(col, row) || (dCol == 0 && dRow == 0)) return {col, row};
    int c = col + dCol, r = row + dRow;
    if (!inside(c, r)) return {col, row};
    if (filled(col, row) && filled(c, r)) {
        // Along the run of filled cells to its last one.
        while (inside(c + dCol, r + dRow) && filled(c + dCol, r + dRow)) {
            c += dCol;
            r += dRow;
        }
        return {c, r};
    }
    // Over the empty cells to the next filled one, or to the edge.
    while (!filled(c, r) && inside(c + dCol, r + dRow)) {
        c += dCol;
        r += dRow;
    }
    return {c, r};
}

}  // namespace qg
