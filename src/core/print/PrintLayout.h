// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <limits>
#include <vector>

namespace qg {

class Grid;

// What the layout needs to know about the printer and the screen.
struct PrintMetrics {
    int screenDpi = 96;     // the main window's pixels per inch
    int printerDpiX = 600;  // printer dots per inch
    int printerDpiY = 600;
    int pageHeight = 0;                               // printable height in dots
    int pageWidth = std::numeric_limits<int>::max();  // printable width in dots
};

// A rectangle in printer dots, relative to the top-left corner of the printable area; right and
// bottom are the edges themselves (not the last dot inside).
struct PrintBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PrintBox& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// One grid row placed on a page.
struct PrintRow {
    int gridRow = 0;
    int top = 0, bottom = 0;  // in dots
    bool heading = false;     // row 0: bold and underlined
};

// One sheet: a run of rows and a run of columns. Columns that do not fit beside one another go
// on further sheets, each run shifted to the left edge of the paper.
struct PrintPage {
    std::vector<PrintRow> rows;
    int firstCol = 0, endCol = 0;  // the columns firstCol .. endCol - 1
    int shift = 0;                 // dots taken off the left edges of these columns
};

// One cell ready to be drawn.
struct PrintCell {
    PrintBox box;
    QString text;
    int col = 0, row = 0;
    bool heading = false;
};

struct PrintLayout {
    int sx = 1, sy = 1;             // whole-number scale factors, at least 1
    std::vector<PrintBox> columns;  // left and right edge of each column (top, bottom unused)
    std::vector<PrintPage> pages;
    static constexpr int TopMargin = 20;  // grid units above the first row of every page
    static constexpr int CellGap = 3;     // grid units of space at the right edge of every cell
    int pageWidth = std::numeric_limits<int>::max();

    // The cells of one page, row by row and column by column, with their texts from the grid.
    std::vector<PrintCell> cells(const Grid& grid, int page) const;
    // The band above the first row where the page heading goes: as wide as the page (or its
    // columns, for a page without a known width), as high as the top margin.
    PrintBox headingBox(int page) const;
    // "n / m", the page's number among all pages.
    QString pageNumberText(int page) const;
};

// Lays out every row and column: column edges from the widths plus one unit of grid line each,
// rows rowHeight + 1 apart, a new page when a row's bottom passes the printable height, and row 0
// repeated at the top of every further page. A row always goes on its page, even when the page is
// too short for it, so a tiny page gets one row (under the heading) each.
// When the columns are wider than the page they are split into runs that fit; each run prints all
// its rows (pages as above) before the next run starts. A column wider than the page gets a run of
// its own and is cut at the paper's edge.
PrintLayout layoutPrint(const std::vector<int>& colWidths, int rowCount, int rowHeight,
                        const PrintMetrics& metrics);

// The same for a grid: its widths, row count and the fixed row height.
PrintLayout layoutPrint(const Grid& grid, const PrintMetrics& metrics);

}  // namespace qg
