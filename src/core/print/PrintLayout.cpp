// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/PrintLayout.h"

#include <algorithm>

#include "core/Grid.h"

namespace qg {

std::vector<PrintCell> PrintLayout::cells(const Grid& grid, int page) const {
    std::vector<PrintCell> out;
    if (page < 0 || page >= static_cast<int>(pages.size())) return out;
    const std::vector<PrintRow>& rows = pages[static_cast<size_t>(page)].rows;
    out.reserve(rows.size() * columns.size());
    for (const PrintRow& row : rows) {
        for (size_t c = 0; c < columns.size(); ++c) {
            PrintCell cell;
            cell.box = {columns[c].left, row.top, columns[c].right, row.bottom};
            cell.col = static_cast<int>(c);
            cell.row = row.gridRow;
            cell.heading = row.heading;
            if (cell.col < grid.colCount() && cell.row < grid.rowCount())
                cell.text = grid.cell(cell.col, cell.row);
            out.push_back(std::move(cell));
        }
    }
    return out;
}

PrintLayout layoutPrint(const std::vector<int>& colWidths, int rowCount, int rowHeight,
                        const PrintMetrics& metrics) {
    PrintLayout layout;
    // A printer coarser than the screen would give 0 and print everything on one spot.
    const int dpi = std::max(1, metrics.screenDpi);
    layout.sx = std::max(1, metrics.printerDpiX / dpi);
    layout.sy = std::max(1, metrics.printerDpiY / dpi);

    int left = 0;
    for (size_t i = 0; i < colWidths.size(); ++i) {
        if (i > 0) left += colWidths[i - 1] + 1;
        const int right = left + colWidths[i];
        layout.columns.push_back(
            {left * layout.sx, 0, (right - PrintLayout::CellGap) * layout.sx, 0});
    }
    if (rowCount <= 0) return layout;

    const int margin = PrintLayout::TopMargin;
    auto place = [&](int gridRow, int top) {
        const int bottom = top + rowHeight;
        layout.pages.back().rows.push_back(
            {gridRow, (top + margin) * layout.sy, (bottom + margin) * layout.sy, gridRow == 0});
    };

    // Row 0 opens the first page even when the page is too short for it: a break could not help.
    layout.pages.emplace_back();
    int top = 0;
    place(0, top);
    for (int r = 1; r < rowCount; ++r) {
        top += rowHeight + 1;
        const int bottomOnPaper = (top + rowHeight + margin) * layout.sy;
        // After a break the row goes under the heading whether it fits or not, so a page too short
        // for two rows gets one row each instead of breaking forever.
        if (bottomOnPaper > metrics.pageHeight) {
            layout.pages.emplace_back();
            place(0, 0);
            top = rowHeight + 1;
        }
        place(r, top);
    }
    return layout;
}

PrintLayout layoutPrint(const Grid& grid, const PrintMetrics& metrics) {
    return layoutPrint(grid.colWidths(), grid.rowCount(), Grid::DefaultRowHeight, metrics);
}

}  // namespace qg
