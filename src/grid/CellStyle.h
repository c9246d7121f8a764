// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Colors.h"

namespace qg {

// How one cell is painted; kept apart from the painter so that the rules can be checked
// without pixels.
struct CellStyle {
    Color background = 0;
    Color text = 0;
    bool heading = false;   // painted in the window colour with black text
    bool found = false;     // the yellow, bold mark of a cell that Find made current
    bool selected = false;  // in the highlight colours of a selected range
};

struct CellStyleInput {
    int col = 0, row = 0;  // grid coordinates, heading row included
    int fixedRows = 0;
    bool isCurrent = false;
    // Inside a selected range of more than one cell.
    bool inRange = false;
    bool findHighlight = false;
    Color line1 = DefaultLine1Color, line2 = DefaultLine2Color, font = DefaultFontColor;
};

CellStyle cellStyle(const CellStyleInput& in);

}  // namespace qg
