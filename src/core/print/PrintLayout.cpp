// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/PrintLayout.h"

#include <algorithm>
#include <limits>

#include "core/Grid.h"

namespace qg {

std::vector<PrintCell> PrintLayout::cells(const Grid& grid, int page) const {
    std::vector<PrintCell> out;
    if (page < 0 || page >= static_cast<int>(pages.size())) return out;
    const PrintPage& sheet = pages[static_cast<size_t>(page)];
    out.reserve(sheet.rows.size() *
                static_cast<size_t>(std::max(0, sheet.endCol - sheet.firstCol)));
    for (const PrintRow& row : sheet.rows) {
        for (int c = sheet.firstCol; c < sheet.endCol; ++c) {
            const PrintBox& column = columns[static_cast<size_t>(c)];
            PrintCell cell;
            cell.box = {column.left - sheet.shift, row.top, column.right - sheet.shift, row.bottom};
            cell.col = c;
            cell.row = row.gridRow;
            cell.heading = row.heading;
            if (cell.col < grid.colCount() && cell.row < grid.rowCount())
                cell.text = grid.cell(cell.col, cell.row);
            out.push_back(std::move(cell));
        }
    }
    return out;
}

PrintBox PrintLayout::headingBox(int page) const {
    PrintBox box{0, 0, 0, TopMargin * sy};
    if (pageWidth != std::numeric_limits<int>::max()) {
        box.right = std::max(0, pageWidth);
    } else if (page >= 0 && page < static_cast<int>(pages.size())) {
        const PrintPage& sheet = pages[static_cast<size_t>(page)];
        for (int c = sheet.firstCol; c < sheet.endCol; ++c)
            box.right = std::max(box.right, columns[static_cast<size_t>(c)].right - sheet.shift);
    }
    return box;
}

QString PrintLayout::pageNumberText(int page) const {
    return QStringLiteral("%1 / %2").arg(page + 1).arg(pages.size());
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
    layout.pageWidth = metrics.pageWidth;
    if (rowCount <= 0) return layout;

    // Runs of columns that fit the page width beside one another; a grid that fits is one run
    // and keeps its place on the paper.
    struct Run {
        int first, end, shift;
    };
    std::vector<Run> runs;
    const int colCount = static_cast<int>(layout.columns.size());
    for (int first = 0; first < colCount || runs.empty();) {
        const int shift = first < colCount ? layout.columns[static_cast<size_t>(first)].left : 0;
        int end = first + 1;
        while (end < colCount &&
               layout.columns[static_cast<size_t>(end)].right - shift <= metrics.pageWidth)
            ++end;
        runs.push_back({first, std::min(end, colCount), shift});
        first = end;
    }

    const int margin = PrintLayout::TopMargin;
    std::vector<std::vector<PrintRow>> rowPages;
    auto place = [&](int gridRow, int top) {
        const int bottom = top + rowHeight;
        rowPages.back().push_back(
            {gridRow, (top + margin) * layout.sy, (bottom + margin) * layout.sy, gridRow == 0});
    };

    // Row 0 opens the first page even when the page is too short for it: a break could not help.
    rowPages.emplace_back();
    int top = 0;
    place(0, top);
    for (int r = 1; r < rowCount; ++r) {
        top += rowHeight + 1;
        const int bottomOnPaper = (top + rowHeight + margin) * layout.sy;
        // After a break the row goes under the heading whether it fits or not, so a page too short
        // for two rows gets one row each instead of breaking forever.
        if (bottomOnPaper > metrics.pageHeight) {
            rowPages.emplace_back();
            place(0, 0);
            top = rowHeight + 1;
        }
        place(r, top);
    }

    for (const Run& run : runs) {
        for (const std::vector<PrintRow>& rows : rowPages) {
            PrintPage page;
            page.rows = rows;
            page.firstCol = run.first;
            page.endCol = run.end;
            page.shift = run.shift;
            layout.pages.push_back(std::move(page));
        }
    }
    return layout;
}

PrintLayout layoutPrint(const Grid& grid, const PrintMetrics& metrics) {
    return layoutPrint(grid.colWidths(), grid.rowCount(), Grid::DefaultRowHeight, metrics);
}

}  // namespace qg
