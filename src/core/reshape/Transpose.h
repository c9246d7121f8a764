// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace qg {

class Grid;
class GridStep;
class JobControl;
struct CellRange;

// Rows become columns: the whole table turns over its diagonal, the heading rows' count stays.
// Nothing, and the text key of why in error, when the result would have more columns than
// Grid::MaxCols.
std::unique_ptr<GridStep> transposeTableStep(const Grid& grid, QString* error = nullptr,
                                             JobControl* control = nullptr);

// The same for a range: it turns over its diagonal at its top left cell, the counts growing to
// hold it; cells it leaves are emptied, cells beside both shapes stay. Refused (error key) when a
// row it touches is hidden (not in shown, when given) or a heading row, or when it would
// make the grid wider than Grid::MaxCols.
std::unique_ptr<GridStep> transposeRangeStep(const Grid& grid, CellRange range,
                                             const std::vector<int>* shown = nullptr,
                                             QString* error = nullptr);

}  // namespace qg
