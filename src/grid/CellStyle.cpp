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
    s.found = in.findHighlight && in.isCurrent;
    return s;
}

}  // namespace qg
