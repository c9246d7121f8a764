// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace qg {

class Grid;
class GridStep;

// The columns left..right move so that the first of them stands at column to; the columns they
// pass go to the other side. Only the columns' places change (widths go along): no text is
// copied. Nothing when the move changes nothing or leaves the grid.
std::unique_ptr<GridStep> moveColumnsStep(const Grid& grid, int left, int right, int to);

// The selected rows among the rows in scope move up (delta -1) or down (+1) past the next row in
// scope; rows outside the scope (hidden by a filter) keep their places. Rows move as handles, so
// an unchanged row keeps its file bytes. selected and scope are ascending; selected lies in scope.
std::unique_ptr<GridStep> moveRowsStep(const Grid& grid, const std::vector<int>& scope,
                                       const std::vector<int>& selected, int delta);
// The selected rows among the rows in scope go, together and in their order, to the place before
// scope[to] (to == scope.size(): after the last row in scope), as a row number dragged there
// takes them; rows outside the scope keep their places.
std::unique_ptr<GridStep> moveRowsToStep(const Grid& grid, const std::vector<int>& scope,
                                         const std::vector<int>& selected, std::size_t to);

}  // namespace qg
