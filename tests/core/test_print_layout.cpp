// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <ostream>

#include "core/Grid.h"
#include "core/print/PrintLayout.h"

namespace {

using qg::PrintBox;
using qg::PrintLayout;
using qg::PrintMetrics;

// Checks how layoutPrint() turns grid units into printer dots and divides rows and columns among
// pages. at600() pairs a 96-dpi screen with a 600-dpi printer, which makes one grid unit six dots;
// the page width keeps its default unless a test sets it afterwards. pageRows() and sheets()
// reduce a layout to plain values, so that whole page splits can be compared at once. Other tests
// pass a Grid and ask the layout for the cells, boxes and headings of single pages.
PrintMetrics at600(int pageHeight) {
    return {96, 600, 600, pageHeight};
}

// The grid rows each page holds, in order.
std::vector<std::vector<int>> pageRows(const PrintLayout& layout) {
    std::vector<std::vector<int>> out;
    for (const qg::PrintPage& page : layout.pages) {
        // The entry is added before the rows are read, so a page without rows would show up as an
        // empty list instead of vanishing.
        out.emplace_back();
        for (const qg::PrintRow& row : page.rows) out.back().push_back(row.gridRow);
    }
    return out;
}

TEST(PrintLayout, RowsAre96DotsApartFrom120At600Dpi) {
    // A row of 15 units plus one unit of grid line gives the step of 16 * 6 = 96 dots. The first
    // row starts 20 units down, at 120, and ends at (20 + 15) * 6 = 210; row 4 therefore covers
    // 504 to 594.
    const PrintLayout layout = qg::layoutPrint({100, 50, 80}, 5, 15, at600(6000));
    EXPECT_EQ(layout.sx, 6);
    EXPECT_EQ(layout.sy, 6);
    ASSERT_EQ(layout.pages.size(), 1u);
    const auto& rows = layout.pages[0].rows;
    ASSERT_EQ(rows.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k].gridRow, k);
        EXPECT_EQ(rows[k].top, 120 + 96 * k);
        EXPECT_EQ(rows[k].bottom, 210 + 96 * k);
        EXPECT_EQ(rows[k].heading, k == 0);
    }
}

TEST(PrintLayout, ColumnEdgesCountOneUnitOfGridLineAndLeaveThreeAtTheRight) {
    // The second column starts after 100 + 1 units, at 606, and ends at (101 + 50 - 3) * 6 = 888.
    // The last one is only 2 units wide, less than the three taken off, so its right edge, 1392,
    // lies before its left edge, 1398; the layout is expected to keep that as it is.
    const PrintLayout layout = qg::layoutPrint({100, 50, 80, 2}, 1, 15, at600(6000));
    ASSERT_EQ(layout.columns.size(), 4u);
    // left(i) = sum of W(k) + 1 before i; right(i) = left(i) + W(i); paper: left*6, (right-3)*6.
    const std::vector<std::pair<int, int>> expected{
        {0, 582}, {606, 888}, {912, 1374}, {1398, 1392}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.columns[i].left, expected[i].first);
        EXPECT_EQ(layout.columns[i].right, expected[i].second);
    }
}

struct ScaleCase {
    int screen, dpiX, dpiY, sx, sy;
};

TEST(PrintLayout, ScaleFactorsAreWholeQuotientsAndNeverBelowOne) {
    // Quotients are cut, not rounded: 191 / 96 gives 1. Where the cut gives 0, as for 95 / 96 or
    // 72 / 96, the factor is raised to 1. A screen resolution of 0 must not divide by zero; it
    // yields the full 600.
    const std::vector<ScaleCase> cases{
        {96, 600, 600, 6, 6}, {96, 300, 300, 3, 3}, {96, 1200, 600, 12, 6}, {120, 600, 600, 5, 5},
        {96, 72, 72, 1, 1},   {96, 191, 95, 1, 1},  {0, 600, 600, 600, 600}};
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " " << c.dpiX << "x" << c.dpiY);
        // The page is tall enough to keep both rows on page 0 even at factor 600, where row 1 ends
        // at (36 + 15) * 600 = 30600 dots. The check of rows[1] below relies on that.
        const PrintLayout layout = qg::layoutPrint({10}, 2, 15, {c.screen, c.dpiX, c.dpiY, 100000});
        EXPECT_EQ(layout.sx, c.sx);
        EXPECT_EQ(layout.sy, c.sy);
        // The row positions use sy, so a coarse printer still spreads the rows out.
        EXPECT_EQ(layout.pages[0].rows[1].top, (16 + 20) * c.sy);
    }
}

struct PageCase {
    const char* name;
    int rowCount;
    int pageHeight;
    std::vector<std::vector<int>> pages;
};

TEST(PrintLayout, PageBreaksRepeatRowZero) {
    // At 600 dpi row k of a page ends at 210 + 96k: a 978-dot page holds k = 0..8 exactly.
    const std::vector<PageCase> cases{
        {"short document, one page", 4, 978, {{0, 1, 2, 3}}},
        {"exactly full page", 9, 978, {{0, 1, 2, 3, 4, 5, 6, 7, 8}}},
        {"one dot short", 9, 977, {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 8}}},
        {"three pages",
         20,
         978,
         {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 9, 10, 11, 12, 13, 14, 15, 16}, {0, 17, 18, 19}}},
        {"single row", 1, 978, {{0}}},
    };
    // With 977 dots row 8, which would end at 978, moves to a second page. There it follows the
    // repeated row 0, so each later page has room for eight new rows, as in the three-page case.
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintLayout layout = qg::layoutPrint({100}, c.rowCount, 15, at600(c.pageHeight));
        EXPECT_EQ(pageRows(layout), c.pages);
        for (const qg::PrintPage& page : layout.pages) {
            ASSERT_FALSE(page.rows.empty());
            EXPECT_TRUE(page.rows[0].heading);
            EXPECT_EQ(page.rows[0].top, 120);
            // Positions count from the top of the page and not of the grid: row 9 opens the second
            // page right below the heading, at 216 dots. The loop starts at 1 because the heading
            // has its own checks above.
            for (size_t k = 1; k < page.rows.size(); ++k) {
                EXPECT_FALSE(page.rows[k].heading);
                EXPECT_EQ(page.rows[k].top, page.rows[k - 1].top + 96);
                EXPECT_LE(page.rows[k].bottom, c.pageHeight);
            }
        }
    }
}

TEST(PrintLayout, PageTooShortForTwoRowsPrintsEveryRowOncePerPage) {
    // The second row of a page ends at 306 dots, so 305 is one short and 210 holds just the
    // heading. Each page after the first must still take one new row, whatever the height, or the
    // split would never get to the end of the grid.
    for (int height : {0, 50, 210, 305}) {
        SCOPED_TRACE(height);
        const PrintLayout layout = qg::layoutPrint({100}, 6, 15, at600(height));
        EXPECT_EQ(pageRows(layout),
                  (std::vector<std::vector<int>>{{0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}));
    }
}

TEST(PrintLayout, CellsCarryBoxesTextsAndTheHeadingStyle) {
    qg::Grid grid;
    grid.setColCount(2);
    grid.setRowCount(12);
    grid.setColWidth(0, 40);
    grid.setColWidth(1, 60);
    for (int r = 0; r < 12; ++r) {
        grid.setCell(0, r, QStringLiteral("a%1").arg(r));
        grid.setCell(1, r, QStringLiteral("b%1").arg(r));
    }
    const PrintLayout layout = qg::layoutPrint(grid, at600(978));
    ASSERT_EQ(layout.pages.size(), 2u);
    // Page indexes count from zero, so this is the second page. Its cells come row by row, and
    // left to right within a row.
    const std::vector<qg::PrintCell> second = layout.cells(grid, 1);
    ASSERT_EQ(second.size(), 2u * 4u);  // heading + rows 9, 10, 11
    const std::vector<QString> texts{"a0", "b0", "a9", "b9", "a10", "b10", "a11", "b11"};
    for (size_t i = 0; i < second.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second[i].text, texts[i]);
        EXPECT_EQ(second[i].heading, i < 2);
        EXPECT_EQ(second[i].col, static_cast<int>(i % 2));
    }
    // Column 0 ends at (40 - 3) * 6 = 222; column 1 runs from 41 * 6 = 246 to (41 + 60 - 3) * 6 =
    // 588. Cell 3 is "b9", in the second row of its page, hence 216 to 306.
    EXPECT_EQ(second[0].box, (PrintBox{0, 120, 222, 210}));
    EXPECT_EQ(second[3].box, (PrintBox{246, 216, 588, 306}));
    // An index past the last page or below zero yields an empty list and not an error.
    EXPECT_TRUE(layout.cells(grid, 2).empty());
    EXPECT_TRUE(layout.cells(grid, -1).empty());
}

// One page as the split makes it: its columns, their shift and its rows.
struct Sheet {
    // endCol is one past the last column. shift is the left edge of firstCol in dots, the amount
    // that moves the page's columns back to the paper's left edge.
    int firstCol, endCol, shift;
    std::vector<int> rows;
    bool operator==(const Sheet& o) const {
        return firstCol == o.firstCol && endCol == o.endCol && shift == o.shift && rows == o.rows;
    }
};

// Lets GoogleTest print a mismatch as columns, shift and rows instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Sheet& s) {
    os << "cols " << s.firstCol << ".." << s.endCol << " shift " << s.shift << " rows";
    for (int r : s.rows) os << " " << r;
    return os;
}

std::vector<Sheet> sheets(const PrintLayout& layout) {
    std::vector<Sheet> out;
    for (const qg::PrintPage& page : layout.pages) {
        Sheet sheet{page.firstCol, page.endCol, page.shift, {}};
        for (const qg::PrintRow& row : page.rows) sheet.rows.push_back(row.gridRow);
        out.push_back(sheet);
    }
    return out;
}

struct SplitCase {
    const char* name;
    std::vector<int> widths;
    int pageWidth;
    int rowCount;
    int pageHeight;
    std::vector<Sheet> pages;
};

TEST(PrintLayout, ColumnsPastThePageWidthGoOnFurtherPages) {
    // At 600 dpi three columns of 100 end at 582, 1188 and 1794 dots; they start at 0, 606, 1212.
    const std::vector<SplitCase> cases{
        {"no width known",
         {100, 100, 100},
         std::numeric_limits<int>::max(),
         3,
         978,
         {{0, 3, 0, {0, 1, 2}}}},
        {"exactly as wide as the page", {100, 100, 100}, 1794, 3, 978, {{0, 3, 0, {0, 1, 2}}}},
        {"one dot short",
         {100, 100, 100},
         1793,
         3,
         978,
         {{0, 2, 0, {0, 1, 2}}, {2, 3, 1212, {0, 1, 2}}}},
        {"one column a page",
         {100, 100, 100},
         1187,
         2,
         978,
         {{0, 1, 0, {0, 1}}, {1, 2, 606, {0, 1}}, {2, 3, 1212, {0, 1}}}},
        {"a column wider than the page prints alone",
         {100, 400, 100},
         1000,
         1,
         978,
         {{0, 1, 0, {0}}, {1, 2, 606, {0}}, {2, 3, 3012, {0}}}},
        {"all rows of the first columns, then the rest",
         {100, 100},
         1000,
         12,
         978,
         {{0, 1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
          {0, 1, 0, {0, 9, 10, 11}},
          {1, 2, 606, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
          {1, 2, 606, {0, 9, 10, 11}}}},
        {"page narrower than any column",
         {100, 100},
         10,
         1,
         978,
         {{0, 1, 0, {0}}, {1, 2, 606, {0}}}},
    };
    // A column fits if its right edge minus the page's shift is within the width. At 1187 column 1
    // ends at 1188 and moves on; on its own page column 2 would end at 1794 - 606 = 1188 and moves
    // on too. A column that does not fit even alone still gets a page, so no width can stall the
    // split.
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrintMetrics metrics = at600(c.pageHeight);
        metrics.pageWidth = c.pageWidth;
        const PrintLayout layout = qg::layoutPrint(c.widths, c.rowCount, 15, metrics);
        EXPECT_EQ(sheets(layout), c.pages);
    }
}

TEST(PrintLayout, EveryCellIsPrintedOnceAndTheHeadingOnEveryPage) {
    qg::Grid grid;
    grid.setColCount(7);
    grid.setRowCount(30);
    // At a page width of 700 the columns of 120, 200 and 300 units are each too wide, at 702, 1182
    // and 1782 dots; at 100000 all seven share a page.
    const std::vector<int> widths{120, 40, 300, 90, 90, 200, 10};
    for (int c = 0; c < 7; ++c) grid.setColWidth(c, widths[static_cast<size_t>(c)]);
    for (int pageWidth : {700, 1900, 2500, 5000, 100000}) {
        SCOPED_TRACE(pageWidth);
        PrintMetrics metrics = at600(1500);
        metrics.pageWidth = pageWidth;
        const PrintLayout layout = qg::layoutPrint(grid, metrics);
        std::map<std::pair<int, int>, int> printed;
        for (int p = 0; p < static_cast<int>(layout.pages.size()); ++p) {
            for (const qg::PrintCell& cell : layout.cells(grid, p)) {
                ++printed[{cell.col, cell.row}];
                // A cell starts on the paper; only a column wider than the page passes its edge.
                EXPECT_GE(cell.box.left, 0);
                const qg::PrintPage& page = layout.pages[static_cast<size_t>(p)];
                // Only a page with a single column may run past the edge, so the right edge is
                // checked from two columns on.
                if (page.endCol - page.firstCol > 1) {
                    EXPECT_LE(cell.box.right, pageWidth);
                }
            }
        }
        // The loop over the counts below sees only cells that were printed; this size check is
        // what catches a missing one.
        EXPECT_EQ(printed.size(), 7u * 30u);
        // Without a page width only the rows are split: 14 fit in 1500 dots, 13 of them new, so 29
        // rows below the heading need three pages. Each column belongs to one group of columns,
        // and its heading cell appears once on each of that group's row pages.
        const int rowPages = static_cast<int>(qg::layoutPrint(grid, at600(1500)).pages.size());
        // With a single page of rows the heading would not repeat and the counts would prove
        // nothing about it.
        ASSERT_GT(rowPages, 1);
        for (const auto& [cell, times] : printed)
            EXPECT_EQ(times, cell.second == 0 ? rowPages : 1) << cell.first << "," << cell.second;
    }
}

TEST(PrintLayout, PageHeadingsSpanThePageInTheTopMarginAndCountThePages) {
    // Twelve rows need two pages at 978 dots, and the second column, ending at 1188, does not fit
    // in 1000. Two groups of columns times two pages of rows make the four pages.
    PrintMetrics metrics = at600(978);
    metrics.pageWidth = 1000;
    const PrintLayout layout = qg::layoutPrint({100, 100}, 12, 15, metrics);
    ASSERT_EQ(layout.pages.size(), 4u);
    const std::vector<QString> numbers{"1 / 4", "2 / 4", "3 / 4", "4 / 4"};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(layout.pageNumberText(p), numbers[static_cast<size_t>(p)]);
        // Above the first row, which starts at 120 dots.
        EXPECT_EQ(layout.headingBox(p), (PrintBox{0, 0, 1000, 120}));
    }
    // Without a known page width the heading is as wide as the page's columns.
    const PrintLayout unbounded = qg::layoutPrint({100, 50}, 2, 15, at600(978));
    // The last column ends at (101 + 50 - 3) * 6 = 888 dots, which becomes the heading's width.
    EXPECT_EQ(unbounded.headingBox(0), (PrintBox{0, 0, 888, 120}));
    EXPECT_EQ(unbounded.pageNumberText(0), "1 / 1");
}

}  // namespace
