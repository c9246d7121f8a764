// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CellBlock.h"

#include <algorithm>

namespace qg {

CellBlock CellBlock::fromRows(std::vector<QStringList> rows) {
    CellBlock block;
    for (const QStringList& row : rows) block.cols = std::max(block.cols, int(row.size()));
    // Padding waits until the longest row is known: rows of 1 and 3 texts give cols 3, and the
    // first row gains two empty texts.
    for (QStringList& row : rows)
        while (row.size() < block.cols) row.append(QString());
    block.rows = std::move(rows);
    return block;
}

qsizetype blockTextSize(const CellBlock& block) {
    qsizetype size = 0;
    for (const QStringList& row : block.rows)
        for (const QString& cell : row) size += cell.size() + 1;
    return size;
}

CellBlock blockFromGrid(const Grid& grid, CellRange range) {
    const int left = std::max(0, range.left), top = std::max(0, range.top);
    // Both ends of a range are inclusive, so left 2 and right 4 make 3 columns.
    const int right = std::min(range.right, grid.colCount() - 1);
    const int bottom = std::min(range.bottom, grid.rowCount() - 1);
    CellBlock block;
    // A range wholly outside the grid gives a block with cols 0 and no rows.
    if (left > right || top > bottom) return block;
    block.cols = right - left + 1;
    block.rows.reserve(static_cast<std::size_t>(bottom - top + 1));
    for (int r = top; r <= bottom; ++r) {
        const QStringList row = grid.row(r);
        block.rows.push_back(row.mid(left, block.cols));
    }
    return block;
}

}  // namespace qg
