// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/PrintPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "core/Colors.h"
#include "core/print/PrintLayout.h"

namespace qg {

// Draws printed pages with a painter that the caller has already begun, placing everything by the
// boxes of the print layout. Cells and the page heading are drawn by separate functions, and a
// third picks an ink that reads on white paper. Fonts are rebuilt for the painter's device, so
// text is measured and drawn at that device's resolution. Pen, brush and font are left changed
// afterwards, and starting pages or ending the painter stays with the caller.
void paintPrintPage(QPainter& painter, const PrintLayout& layout, const Grid& grid, int page,
                    const QFont& font, const QColor& textColor) {
    QFont body(font, painter.device());
    body.setBold(true);
    QFont heading = body;
    heading.setUnderline(true);
    const QPen outline(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    for (const PrintCell& cell : layout.cells(grid, page)) {
        const QRect rect(cell.box.left, cell.box.top, cell.box.right - cell.box.left,
                         cell.box.bottom - cell.box.top);
        // A column narrower than the gap at its right edge has no room for anything.
        if (rect.width() <= 0 || rect.height() <= 0) continue;
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        // A one-dot pen makes drawRect cover one dot more than the given width and height. Taking
        // one off each keeps the outline inside the cell: a cell 100 dots wide is outlined from
        // dot 0 to dot 99.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        if (cell.text.isEmpty()) continue;
        painter.setFont(cell.heading ? heading : body);
        painter.setPen(textColor);
        // Without Qt::TextDontClip the text is clipped to the rectangle.
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, cell.text);
    }
}

void paintPageHeading(QPainter& painter, const PrintLayout& layout, int page,
                      const QString& documentName, const QFont& font, const QColor& textColor) {
    const PrintBox box = layout.headingBox(page);
    const QRect rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    if (rect.width() <= 0 || rect.height() <= 0) return;
    const QFont regular(font, painter.device());
    const QFontMetrics metrics(regular);
    const QString number = layout.pageNumberText(page);
    // The number is measured first and the name gets what remains, less one average character as a
    // gap. On a line of 1000 dots, a number of 80 and a character of 12 leave 908; a negative
    // remainder counts as 0.
    const int room = rect.width() - metrics.horizontalAdvance(number) - metrics.averageCharWidth();
    const QString name = metrics.elidedText(documentName, Qt::ElideMiddle, std::max(0, room));
    painter.setFont(regular);
    painter.setPen(textColor);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, number);
}

QColor paperTextColor(const QColor& windowText) {
    const QColor c = windowText.toRgb();
    // Color holds red in the lowest byte and blue in the third, so red 255, green 128, blue 0
    // packs to 0x000080FF.
    const Color ink = static_cast<Color>(c.red()) | (static_cast<Color>(c.green()) << 8) |
                      (static_cast<Color>(c.blue()) << 16);
    return contrastRatio(ink, 0x00FFFFFF) >= 4.5 ? c : QColor(Qt::black);
}

}  // namespace qg
