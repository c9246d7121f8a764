// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>

class QPainter;

namespace qg {

class Grid;
struct PrintLayout;

// Draws one page of the layout: each cell outlined one dot wide in black, its text in bold (row 0
// also underlined) word-wrapped from the top-left corner and clipped to the cell. The font is the
// screen font; its point size is kept on the painter's device.
void paintPrintPage(QPainter& painter, const PrintLayout& layout, const Grid& grid, int page,
                    const QFont& font, const QColor& textColor);

}  // namespace qg
