// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

namespace qg {

class Grid;

// Where Ctrl+arrow goes from (col, row), one step being (dCol, dRow), the way spreadsheets jump:
// from a filled cell whose neighbour is filled, to the last filled cell of that run; otherwise
// to the next filled cell, or to the grid's edge when there is none. Rows above firstRow (the
// heading row) are never reached.
QPoint dataEdge(const Grid& grid, int col, int row, int dCol, int dRow, int firstRow);

}  // namespace qg
