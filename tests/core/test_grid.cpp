// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QPoint>
#include <QSignalSpy>

#include "core/DataEdge.h"
#include "core/Grid.h"

using qg::Grid;

TEST(Grid, StartsAsSixBySixteenFour) {
    Grid g;
    EXPECT_EQ(g.colCount(), 6);
    EXPECT_EQ(g.rowCount(), 24);
    EXPECT_EQ(g.fixedRows(), 0);
    EXPECT_EQ(g.colWidth(5), 100);
    EXPECT_TRUE(g.cell(5, 23).isEmpty());
}

TEST(Grid, CountsNeverGoBelowOneAndDropCellsOutside) {
    Grid g;
    g.setCell(5, 23, "x");
    g.setCell(0, 0, "keep");
    g.setColCount(0);
    g.setRowCount(-4);
    EXPECT_EQ(g.colCount(), 1);
    EXPECT_EQ(g.rowCount(), 1);
    g.setColCount(6);
    g.setRowCount(24);
    EXPECT_TRUE(g.cell(5, 23).isEmpty());
    EXPECT_EQ(g.cell(0, 0), "keep");
}

TEST(Grid, NewColumnGetsDefaultWidthOthersKeepTheirs) {
    Grid g;
    g.setColWidth(0, 40);
    g.setColWidth(5, 70);
    g.setColCount(5);
    g.setColCount(7);
    EXPECT_EQ(g.colWidth(0), 40);
    EXPECT_EQ(g.colWidth(5), 100);
    EXPECT_EQ(g.colWidth(6), 100);
}

TEST(Grid, RowCountNotAboveFixedRowsDropsHeading) {
    Grid g;
    g.setRowCount(2);
    g.setFixedRows(1);
    g.setRowCount(1);
    EXPECT_EQ(g.fixedRows(), 0);
}

TEST(Grid, CurrentCellFollowsShrinkingCountsWithoutClick) {
    Grid g;
    g.setCol(5);
    g.setRow(20);
    QSignalSpy clicks(&g, &Grid::clicked);
    g.setRowCount(10);
    g.setColCount(2);
    EXPECT_EQ(g.col(), 1);
    EXPECT_EQ(g.row(), 9);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(Grid, FixedRowsMovesCurrentCellToFirstBodyCell) {
    Grid g;
    g.setCol(3);
    g.setRow(12);
    g.setFixedRows(1);
    EXPECT_EQ(g.col(), 0);
    EXPECT_EQ(g.row(), 1);
    g.setFixedRows(0);
    EXPECT_EQ(g.row(), 0);
}

TEST(Grid, ShiftMovesSelectRangeOtherMovesCollapseIt) {
    Grid g;
    g.moveCurrent(1, 1, false);
    g.moveCurrent(3, 4, true);
    EXPECT_EQ(g.selection(), (qg::CellRange{1, 1, 3, 4}));
    g.setRowCount(30);
    EXPECT_EQ(g.selection(), (qg::CellRange{3, 4, 3, 4}));
    g.moveCurrent(2, 2, true);
    g.pressCell(0, 5);
    EXPECT_EQ(g.selection(), (qg::CellRange{0, 5, 0, 5}));
}

TEST(Grid, SelectClipsToTheBodyAndGrowsFromTheOppositeCorner) {
    struct Case {
        const char* name;
        int fixedRows;
        qg::CellRange range;
        int col, row;
        qg::CellRange selected;
        QPoint current;
        qg::CellRange afterShiftRight;  // one Shift+Right from there
    };
    const std::vector<Case> cases{
        {"columns from the top", 0, {1, 0, 2, 23}, 1, 0, {1, 0, 2, 23}, {1, 0}, {2, 0, 2, 23}},
        {"heading row left out", 1, {0, 0, 5, 23}, 0, 0, {0, 1, 5, 23}, {0, 1}, {1, 1, 5, 23}},
        {"clipped to the counts",
         0,
         {-3, 20, 9, 99},
         4,
         22,
         {0, 20, 5, 23},
         {4, 22},
         {0, 20, 5, 22}},
        {"current moved inside", 0, {2, 2, 3, 3}, 0, 9, {2, 2, 3, 3}, {2, 3}, {3, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        Grid g;
        g.setFixedRows(c.fixedRows);
        QSignalSpy changed(&g, &Grid::selectionChanged);
        g.select(c.range, c.col, c.row);
        EXPECT_EQ(g.selection(), c.selected) << c.name;
        EXPECT_EQ(QPoint(g.col(), g.row()), c.current) << c.name;
        EXPECT_TRUE(g.hasRange()) << c.name;
        EXPECT_EQ(changed.count(), 1) << c.name;
        g.moveCurrent(g.col() + 1, g.row(), true);
        EXPECT_EQ(g.selection(), c.afterShiftRight) << c.name;
    }
}

TEST(Grid, SelectionChangeIsReportedWhenAPressShrinksIt) {
    Grid g;
    g.moveCurrent(1, 1, false);
    g.moveCurrent(2, 2, true);
    QSignalSpy changed(&g, &Grid::selectionChanged);
    g.pressCell(2, 2);  // the current cell stays, the range goes
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(g.hasRange());
    g.pressCell(2, 2);
    EXPECT_EQ(changed.count(), 1);
}

TEST(Grid, ClickReportedForMovesAndPressesOnly) {
    Grid g;
    QSignalSpy clicks(&g, &Grid::clicked);
    g.setCol(2);           // a move
    g.setCol(2);           // no move, no report
    g.pressCell(2, 0);     // a press on the current cell still reports
    g.setCell(0, 0, "x");  // editing reports nothing
    EXPECT_EQ(clicks.count(), 2);
}

TEST(Grid, RemoveInsertAndPermuteRowsMoveWholeRows) {
    Grid g;
    g.setColCount(2);
    g.setRowCount(4);
    for (int r = 0; r < 4; ++r) g.setCell(0, r, QString::number(r));
    g.removeRow(1);
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.cell(0, 1), "2");
    g.insertRow(1, {"1", "b"});
    EXPECT_EQ(g.cell(1, 1), "b");
    g.permuteRows(1, {2, 0, 1});
    EXPECT_EQ(g.cell(0, 0), "0");
    EXPECT_EQ(g.cell(0, 1), "3");
    EXPECT_EQ(g.cell(0, 2), "1");
    EXPECT_EQ(g.cell(0, 3), "2");
}

TEST(Grid, GrowingContentAddsRowsAtTheEndAndKeepsTheCurrentCellAndSelection) {
    const auto store = [](int rows, int cols) {
        qg::CellStore s(cols, rows);
        for (int r = 0; r < rows; ++r) s.setCell(0, r, QString::number(r));
        return s;
    };
    qg::Grid g;
    g.replaceContent(store(5, 3), {40, 50, 60});
    g.setFixedRows(1);
    g.select({1, 2, 2, 4}, 2, 3);
    QSignalSpy about(&g, &qg::Grid::rowsAboutToBeAppended);
    QSignalSpy appended(&g, &qg::Grid::rowsAppended);
    QSignalSpy replaced(&g, &qg::Grid::rowsReplaced);
    QSignalSpy structure(&g, &qg::Grid::structureChanged);
    // The rows count as they were when told that more come.
    QObject::connect(&g, &qg::Grid::rowsAboutToBeAppended,
                     [&](int, int) { EXPECT_EQ(g.rowCount(), 5); });
    g.growContent(store(9, 3), {40, 70, 60});
    ASSERT_EQ(about.count(), 1);
    EXPECT_EQ(about.at(0).at(0).toInt(), 5);
    EXPECT_EQ(about.at(0).at(1).toInt(), 8);
    EXPECT_EQ(appended.count(), 1);
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(structure.count(), 0);
    EXPECT_EQ(g.rowCount(), 9);
    EXPECT_EQ(g.cell(0, 8), "8");
    EXPECT_EQ(g.colWidth(1), 70);
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(QPoint(g.col(), g.row()), QPoint(2, 3));
    EXPECT_EQ(g.selection(), (qg::CellRange{1, 2, 2, 4}));
    // Other columns, or fewer rows: the content is replaced as a whole.
    for (const auto& [rows, cols] : {std::pair{12, 4}, std::pair{3, 3}}) {
        replaced.clear();
        about.clear();
        g.growContent(store(rows, cols), {});
        EXPECT_EQ(replaced.count(), 1);
        EXPECT_EQ(about.count(), 0);
        EXPECT_EQ(g.rowCount(), rows);
        EXPECT_EQ(g.colCount(), cols);
    }
}

TEST(DataEdge, JumpsAlongRunsOverGapsAndStopsAtTheEdgesAndTheHeading) {
    Grid g;
    g.setColCount(1);
    g.setRowCount(7);
    // Rows: heading, x, x, (empty), " ", (empty), (empty). A blank is text, so it counts.
    for (int r : {0, 1, 2}) g.setCell(0, r, "x");
    g.setCell(0, 4, " ");
    struct Case {
        int row, step, firstRow, expected;
    } cases[] = {
        {1, 1, 0, 2},                 // end of the run
        {2, 1, 0, 4},                 // over the gap to the blank cell
        {4, 1, 0, 6},                 // nothing further: the last row
        {6, 1, 0, 6},                 // at the edge already
        {6, -1, 0, 4},                // from an empty cell to the next filled one
        {2, -1, 0, 0},                // the run up to row 0
        {2, -1, 1, 1},                // with a heading row, row 0 is never reached
        {0, -1, 0, 0}, {9, 1, 0, 9},  // a start outside the grid stays where it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(qg::dataEdge(g, 0, c.row, 0, c.step, c.firstRow), QPoint(0, c.expected))
            << "row " << c.row << " step " << c.step << " first " << c.firstRow;
    // Across a row, and a grid of one cell.
    g.setColCount(4);
    g.setCell(3, 1, "y");
    EXPECT_EQ(qg::dataEdge(g, 0, 1, 1, 0, 0), QPoint(3, 1));
    EXPECT_EQ(qg::dataEdge(g, 3, 1, -1, 0, 0), QPoint(0, 1));
    Grid one;
    one.setColCount(1);
    one.setRowCount(1);
    EXPECT_EQ(qg::dataEdge(one, 0, 0, 0, 1, 0), QPoint(0, 0));
    EXPECT_EQ(qg::dataEdge(one, 0, 0, -1, 0, 0), QPoint(0, 0));
}
