// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/CellStyle.h"

namespace qg {
namespace {

constexpr double kReadable = 4.5;  // the contrast text needs on its background
constexpr double kLine1Shade = 17.0 / 255.0;

}  // namespace

CellStyle cellStyle(const CellStyleInput& in) {
    CellStyle s;
    // Rows alternate by their number in the grid; the heading row counts.
    const bool odd = in.row % 2 == 1;
    const Color chosenLine = odd ? in.line2 : in.line1;
    const Color defaultLine = odd ? DefaultLine2Color : DefaultLine1Color;
    const bool lineIsDefault = chosenLine == defaultLine;
    const bool fontIsDefault = in.font == DefaultFontColor;
    const Color base = in.theme.base & 0x00FFFFFFu;
    const Color themeText = in.theme.text & 0x00FFFFFFu;
    s.background = !lineIsDefault ? chosenLine
                   : odd          ? base
                                  : mixColors(base, themeText, kLine1Shade);
    s.text = fontIsDefault ? themeText : in.font;
    // System colours (0xFF0000nn) are resolved only when painting; their contrast is the desktop's.
    const bool comparable = ((s.background | s.text) & 0xFF000000u) == 0;
    if (comparable && contrastRatio(s.background, s.text) < kReadable) {
        if (fontIsDefault) {
            s.text = contrastRatio(s.background, 0x000000) >= contrastRatio(s.background, 0xFFFFFF)
                         ? 0x000000
                         : 0xFFFFFF;
        } else if (lineIsDefault &&
                   contrastRatio(defaultLine, s.text) > contrastRatio(s.background, s.text)) {
            s.background = defaultLine;
        }
    }
    if (in.fixedRows == 1 && in.row == 0) {
        s.heading = true;
        s.background = in.theme.window;
        s.text = in.theme.windowText;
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
