// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Colors.h"

namespace qg {

// How one cell is painted; kept apart from the painter so that the rules can be checked
// without pixels.
struct CellStyle {
    Color background = 0;
    Color text = 0;
    bool heading = false;   // painted in the window colour with the window's text colour
    bool found = false;     // the yellow, bold mark of a cell that Find made current
    bool selected = false;  // in the highlight colours of a selected range
};

// The desktop's colours for the grid (0x00BBGGRR, or system colours for the window ones). The
// start values are those of a classic light desktop.
struct GridTheme {
    Color base = 0x00FFFFFF;  // background of text views
    Color text = 0x00000000;  // text on it
    Color window = ClBtnFace;
    Color windowText = 0x00000000;
};

struct CellStyleInput {
    int col = 0, row = 0;  // grid coordinates, heading row included
    int fixedRows = 0;
    bool isCurrent = false;
    // Inside a selected range of more than one cell.
    bool inRange = false;
    bool findHighlight = false;
    Color line1 = DefaultLine1Color, line2 = DefaultLine2Color, font = DefaultFontColor;
    GridTheme theme;
};

// Colours still at their defaults follow the theme: line 2 is its base colour, line 1 the base
// shaded a fifteenth of the way toward the text colour (on white with black text exactly the
// default light grey), the text its text colour. A colour the user chose is kept; when it meets a
// theme colour that cannot be read on it, the theme colour gives way (the text turns black or
// white, a background goes back to its default). The heading row takes the window colours.
CellStyle cellStyle(const CellStyleInput& in);

}  // namespace qg
