// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Grid.h"
#include "core/print/PrintLayout.h"

namespace {

using qg::PrintBox;
using qg::PrintLayout;
using qg::PrintMetrics;

PrintMetrics at600(int pageHeight) {
    return {96, 600, 600, pageHeight};
}

// The grid rows each page holds, in order.
std::vector<std::vector<int>> pageRows(const PrintLayout& layout) {
    std::vector<std::vector<int>> out;
    for (const qg::PrintPage& page : layout.pages) {
        out.emplace_back();
        for (const qg::PrintRow& row : page.rows) out.back().push_back(row.gridRow);
    }
    return out;
}

TEST(PrintLayout, RowsAre96DotsApartFrom120At600Dpi) {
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
    const std::vector<ScaleCase> cases{
        {96, 600, 600, 6, 6}, {96, 300, 300, 3, 3}, {96, 1200, 600, 12, 6}, {120, 600, 600, 5, 5},
        {96, 72, 72, 1, 1},   {96, 191, 95, 1, 1},  {0, 600, 600, 600, 600}};
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " " << c.dpiX << "x" << c.dpiY);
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
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintLayout layout = qg::layoutPrint({100}, c.rowCount, 15, at600(c.pageHeight));
        EXPECT_EQ(pageRows(layout), c.pages);
        for (const qg::PrintPage& page : layout.pages) {
            ASSERT_FALSE(page.rows.empty());
            EXPECT_TRUE(page.rows[0].heading);
            EXPECT_EQ(page.rows[0].top, 120);
            for (size_t k = 1; k < page.rows.size(); ++k) {
                EXPECT_FALSE(page.rows[k].heading);
                EXPECT_EQ(page.rows[k].top, page.rows[k - 1].top + 96);
                EXPECT_LE(page.rows[k].bottom, c.pageHeight);
            }
        }
    }
}

TEST(PrintLayout, PageTooShortForTwoRowsPrintsEveryRowOncePerPage) {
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
    const std::vector<qg::PrintCell> second = layout.cells(grid, 1);
    ASSERT_EQ(second.size(), 2u * 4u);  // heading + rows 9, 10, 11
    const std::vector<QString> texts{"a0", "b0", "a9", "b9", "a10", "b10", "a11", "b11"};
    for (size_t i = 0; i < second.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second[i].text, texts[i]);
        EXPECT_EQ(second[i].heading, i < 2);
        EXPECT_EQ(second[i].col, static_cast<int>(i % 2));
    }
    EXPECT_EQ(second[0].box, (PrintBox{0, 120, 222, 210}));
    EXPECT_EQ(second[3].box, (PrintBox{246, 216, 588, 306}));
    EXPECT_TRUE(layout.cells(grid, 2).empty());
    EXPECT_TRUE(layout.cells(grid, -1).empty());
}

}  // namespace
