// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

namespace qg {

class Grid;
struct PrintLayout;

// Draws one page of the layout: each cell outlined one dot wide in black, its text in bold (row 0
// also underlined) word-wrapped from the top-left corner and clipped to the cell. The font is the
// screen font; its point size is kept on the painter's device.
void paintPrintPage(QPainter& painter, const PrintLayout& layout, const Grid& grid, int page,
                    const QFont& font, const QColor& textColor);

// The page heading in the top margin: the document's name at the left, "n / m" at the right. A
// name too long for the line is shortened with an ellipsis rather than run into the number.
void paintPageHeading(QPainter& painter, const PrintLayout& layout, int page,
                      const QString& documentName, const QFont& font, const QColor& textColor);

// The ink for text on paper: the window's text colour unless it is too pale to read on white
// (a dark desktop theme has light text), then black.
QColor paperTextColor(const QColor& windowText);

}  // namespace qg
