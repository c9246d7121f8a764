// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <vector>

#include "core/Grid.h"

namespace qg {

// A rectangle of cell texts taken out of a grid or read from the clipboard: every row holds
// exactly cols texts.
struct CellBlock {
    int cols = 0;
    std::vector<QStringList> rows;

    int rowCount() const { return static_cast<int>(rows.size()); }
    bool isEmpty() const { return cols == 0 || rows.empty(); }
    // Rows of any lengths, padded with empty texts to the longest.
    static CellBlock fromRows(std::vector<QStringList> rows);
};

// The length of the cells' texts with one separator after each: what a text of the block
// holds at least, to reserve before writing it.
qsizetype blockTextSize(const CellBlock& block);

// The cells of range, clipped to the grid.
CellBlock blockFromGrid(const Grid& grid, CellRange range);

}  // namespace qg
