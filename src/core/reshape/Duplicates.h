// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

namespace qg {

class Grid;
class GridStep;
class JobControl;

// Which rows count as the same.
struct DuplicateRule {
    std::vector<int> cols;         // the columns compared; empty: all of them
    bool ignoreCase = false;       // "Anna" and "ANNA" are the same
    bool ignoreEndBlanks = false;  // "Anna " and "Anna" are the same
};

struct Duplicates {
    std::vector<int> repeats;  // every row after the first of its group: the ones to remove
    std::vector<int> grouped;  // every row of a group of two or more, the first ones too
};

// The duplicate rows among rows (ascending; rows outside them are not compared).
Duplicates findDuplicates(const Grid& grid, const std::vector<int>& rows, const DuplicateRule& rule,
                          JobControl* control = nullptr);

// The repeats go, the first row of each group stays; their handles are kept for undo.
std::unique_ptr<GridStep> removeDuplicatesStep(const Grid& grid, const Duplicates& found);

}  // namespace qg
