// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qg {

class Grid;
class JobControl;
struct CellRange;
struct CellEdit;

// The cells a reshaping command works on: a band of columns in the rows in scope (every row, the
// rows a filter shows, or the selected ones), never the heading rows. Rows outside it, hidden
// ones above all, are left as they are.
struct CellScope {
    int left = 0, right = 0;
    std::vector<int> rows;  // ascending, no repeats, inside the grid, below the heading rows

    int width() const { return right - left + 1; }
    bool isEmpty() const { return rows.empty() || right < left; }
};

// The scope of range's columns in its rows that are among shown (all of them when shown is
// null), clipped to the grid and without the heading rows.
CellScope scopeOf(const Grid& grid, CellRange range, const std::vector<int>* shown = nullptr);
// Every row below the heading (or the shown ones), in the columns left..right.
CellScope wholeColumns(const Grid& grid, int left, int right,
                       const std::vector<int>* shown = nullptr);

// The texts of row r from column left to right, read in one pass over the row.
QStringList rowTexts(const Grid& grid, int r, int left, int right);

// Room for as many edits as cells in scope, made once: a vector of a million edits grown step by
// step moves its texts again and again. Pages never written cost nothing; fitEdits gives the
// room back when few cells changed.
void reserveEdits(std::vector<CellEdit>& edits, std::size_t cells);
void fitEdits(std::vector<CellEdit>& edits);

// A checkpoint of a long command every few thousand rows (none without control).
void checkpoint(JobControl* control, std::size_t done, std::size_t total);

}  // namespace qg
