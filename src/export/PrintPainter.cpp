// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/PrintPainter.h"

#include <QPainter>

#include "core/print/PrintLayout.h"

namespace qg {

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
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        if (cell.text.isEmpty()) continue;
        painter.setFont(cell.heading ? heading : body);
        painter.setPen(textColor);
        // Without Qt::TextDontClip the text is clipped to the rectangle.
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, cell.text);
    }
}

}  // namespace qg
