// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/CellStyle.h"

namespace qg {

CellStyle cellStyle(const CellStyleInput& in) {
    CellStyle s;
    // Rows alternate by their number in the grid; the heading row counts.
    s.background = (in.row % 2 == 1) ? in.line2 : in.line1;
    s.text = in.font;
    if (in.fixedRows == 1 && in.row == 0) {
        s.heading = true;
        s.background = ClBtnFace;
        s.text = 0x000000;
    }
    // A range shows in the highlight colours; the current cell inside it keeps the line colours
    // with its focus frame, as in spreadsheets, and the heading row is never part of one.
    if (in.inRange && !in.isCurrent && !s.heading) {
        s.selected = true;
        s.background = ClHighlight;
        s.text = ClHighlightText;
    }
    s.found = in.findHighlight && in.isCurrent;
    return s;
}

}  // namespace qg
