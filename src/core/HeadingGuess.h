// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

namespace qg {

class Grid;

// What a cell's text holds, as far as telling a heading from data goes.
enum class CellKind { Empty, Number, Date, Text };
CellKind cellKind(QStringView text);

// Whether the grid's first row reads as the headings of the columns below it rather than as
// data: its cells are short, distinct texts, and at least one of them stands over a column of
// numbers or dates, or over a column whose values repeat and do not include it. A first row
// holding a number or a date, or a grid of fewer than three rows, never does. Only the first
// sampleRows rows are looked at, so that the answer costs the same for any size of file.
bool firstRowLooksLikeHeading(const Grid& grid, int sampleRows = 200);

}  // namespace qg
