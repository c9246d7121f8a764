#pragma once

#include <vector>

namespace qg {

class Grid;

// The order that sorting the rows below the heading by a column's texts gives: ascending,
// case-insensitive and locale-aware, rows with equal keys keeping their order. order[i] is the
// old position (counted from the first row below the heading) of the row that comes i-th.
std::vector<int> sortOrderByColumn(const Grid& grid, int col);

// Sorts the rows of the grid below its heading row by the texts of column col.
void SortGridByColumn(Grid& grid, int col);

}  // namespace qg
