// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "grid/GridLook.h"
#include "grid/GridView.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

// Triggers the editing actions of the form and checks the grid afterwards: adding and removing
// rows and columns, deleting a line, the clipboard, the search and the sort. A new form has 24
// rows and 6 columns, and many expected numbers build on that. Delete acts only while the grid
// view has the keyboard focus, so its test shows the window first. The search tests queue the text
// to look for before they trigger the action.
class EditCommands : public FormFixture {
  protected:
    // Writes every cell of column 0, so no text from an earlier case is left when a test calls it
    // again.
    void fillColumn0(int rows) {
        grid().setRowCount(rows);
        for (int r = 0; r < rows; ++r) grid().setCell(0, r, QString("r%1").arg(r));
    }
};

TEST_F(EditCommands, VerticalMenuHoldsColumnCommandsHorizontalTheRowCommands) {
    start();
    EXPECT_EQ(menu("Rows1")->title(), "&Vertical");
    EXPECT_EQ(menu("Rows1")->actions(), (QList<QAction*>{action("Add1"), action("Remove1")}));
    EXPECT_EQ(menu("cols1")->title(), "&Horizontal");
    action("Add1")->trigger();
    EXPECT_EQ(grid().colCount(), 7);
    action("Add2")->trigger();
    EXPECT_EQ(grid().rowCount(), 25);
    action("Remove1")->trigger();
    action("Remove2")->trigger();
    EXPECT_EQ(grid().colCount(), 6);
    EXPECT_EQ(grid().rowCount(), 24);
}

TEST_F(EditCommands, RemoveStopsAtOneColumnAndOneRow) {
    start();
    // Thirty rounds are more than the 24 rows and 6 columns there are, so the later ones meet a
    // grid that is already at its smallest.
    for (int i = 0; i < 30; ++i) {
        action("Remove1")->trigger();
        action("Remove2")->trigger();
    }
    EXPECT_EQ(grid().colCount(), 1);
    EXPECT_EQ(grid().rowCount(), 1);
}

TEST_F(EditCommands, RemovedColumnComesBackEmptyAtDefaultWidth) {
    start();
    // Column 5 is the last of the six and thus the one Remove1 takes away. Its width and text must
    // not return with the column added next.
    grid().setColWidth(5, 40);
    grid().setCell(5, 0, "gone");
    action("Remove1")->trigger();
    action("Add1")->trigger();
    EXPECT_EQ(grid().colWidth(5), 100);
    EXPECT_TRUE(grid().cell(5, 0).isEmpty());
}

struct DeleteCase {
    int rows;
    int current;
    QStringList expected;  // column 0 afterwards
};

TEST_F(EditCommands, DeleteSelectedLineFollowsTheRowRules) {
    const std::vector<DeleteCase> cases{
        {1, 0, {""}},                // one row: emptied, not removed
        {2, 1, {"r0", ""}},          // two rows: emptied, not removed
        {4, 3, {"r0", "r1", "r2"}},  // last of several: removed
        {4, 1, {"r0", "r2", "r3"}},  // middle: rows below move up
    };
    start();
    form->show();
    for (const DeleteCase& c : cases) {
        fillColumn0(c.rows);
        grid().setRow(c.current);
        view()->setFocus();
        QApplication::processEvents();
        // Without the focus the command does nothing, and the checks below would blame the row
        // rules for it.
        ASSERT_TRUE(view()->hasFocus());
        action("DeleteSelected1")->trigger();
        QStringList column;
        for (int r = 0; r < grid().rowCount(); ++r) column << grid().cell(0, r);
        EXPECT_EQ(column, c.expected) << "rows " << c.rows << " current " << c.current;
    }
    // The last case leaves three rows. The row added now must be blank and not bring back a text
    // that was moved up from there.
    action("Add2")->trigger();
    EXPECT_TRUE(grid().cell(0, grid().rowCount() - 1).isEmpty());
}

TEST_F(EditCommands, DeleteDoesNothingWithoutGridFocus) {
    start();
    fillColumn0(4);
    // With the focus on a tool button the same command must leave all four rows alone.
    toolButton("ToolButton1")->setFocus();
    action("DeleteSelected1")->trigger();
    EXPECT_EQ(grid().rowCount(), 4);
}

TEST_F(EditCommands, CopyAndPasteWorkOnTheCurrentCellOnly) {
    start();
    grid().setCell(1, 1, "a,b;c");
    grid().moveCurrent(1, 1, false);
    grid().moveCurrent(3, 3, true);  // a range: ignored
    grid().moveCurrent(1, 1, true);
    action("Copy1")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "a,b;c");
    // The line break and the tab must stay inside the one cell and not spread the text over rows
    // and columns.
    QApplication::clipboard()->setText("line1\nline2\tx");
    grid().setCol(2);
    action("Paste1")->trigger();
    EXPECT_EQ(grid().cell(2, 1), "line1\nline2\tx");
    grid().setCol(4);  // empty cell: copying it and pasting empties the target
    // Copying an empty cell has to empty the clipboard. Otherwise the paste below would put the
    // old text back, and the target would not become empty.
    action("Copy1")->trigger();
    grid().setCol(2);
    action("Paste1")->trigger();
    EXPECT_TRUE(grid().cell(2, 1).isEmpty());
}

TEST_F(EditCommands, PasteOfSeveralMegabytesGoesIntoOneCell) {
    start();
    const QString big(4 * 1024 * 1024, QLatin1Char('x'));
    QApplication::clipboard()->setText(big);
    action("Paste1")->trigger();
    EXPECT_EQ(grid().cell(0, 0).size(), big.size());
    EXPECT_EQ(grid().rowCount(), 24);
}

TEST_F(EditCommands, FindGoesColumnByColumnAndMarksTheHit) {
    start();
    grid().setCell(1, 0, "Apple");
    grid().setCell(0, 10, "APPLE");
    grid().setCell(0, 3, "apples");
    grid().setCell(0, 4, " apple");
    // The search goes down column 0 first: "apples" in row 3 and " apple" in row 4 are no hits,
    // since the whole cell has to match, spaces included. "APPLE" in row 10 matches without regard
    // to case. "Apple" in column 1 stands higher up, but its column comes later.
    answerFind("apple");
    action("Find1")->trigger();
    EXPECT_EQ(prompts.last().kind, "dialog");
    EXPECT_EQ(prompts.last().title, "Search...");
    EXPECT_EQ(grid().col(), 0);
    EXPECT_EQ(grid().row(), 10);
    EXPECT_TRUE(form->look().findHighlight());
    grid().setRow(2);  // the next move of the current cell ends the mark
    EXPECT_FALSE(form->look().findHighlight());
}

TEST_F(EditCommands, FindWithoutHitSaysSoAndCancelSaysNothing) {
    start();
    grid().setCol(2);
    // Two answers are queued, one for each run of the command. The first run shows the dialog and
    // a message, two prompts; the second adds only its dialog, so the count ends at three.
    answerFind("nothing");
    answerFind("");
    action("Find1")->trigger();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().title, "Search...");
    EXPECT_EQ(prompts.last().text, "Not found records.");
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Information);
    EXPECT_EQ(grid().col(), 2);
    action("Find1")->trigger();
    EXPECT_EQ(prompts.shown.size(), 3u);
}

TEST_F(EditCommands, FindCanMakeAHeadingCellCurrentAndPasteReplacesIt) {
    start();
    grid().setCell(2, 0, "Name");
    // Turns the first row into a fixed heading. The search has to look there too, and the cell it
    // finds takes a paste like any other.
    action("Label1")->trigger();
    ASSERT_EQ(grid().fixedRows(), 1);
    answerFind("name");
    action("Find1")->trigger();
    EXPECT_EQ(grid().row(), 0);
    EXPECT_EQ(grid().col(), 2);
    QApplication::clipboard()->setText("Title");
    action("Paste1")->trigger();
    EXPECT_EQ(grid().cell(2, 0), "Title");
}

TEST_F(EditCommands, SortKeepsHeadingAndEqualKeysInOrder) {
    start();
    grid().setColCount(2);
    grid().setRowCount(6);
    // Column 1 keeps the number each row started with, so the order can be read from it. After the
    // heading come the empty key, "10" before "9" because keys compare as text, then "b" and "B",
    // which count as equal and keep their order.
    const QStringList keys{"Head", "b", "10", "B", "9", ""};
    for (int r = 0; r < 6; ++r) {
        grid().setCell(0, r, keys[r]);
        grid().setCell(1, r, QString::number(r));
    }
    action("Label1")->trigger();
    action("sort")->trigger();
    QStringList order;
    for (int r = 0; r < 6; ++r) order << grid().cell(1, r);
    EXPECT_EQ(order, (QStringList{"0", "5", "2", "4", "1", "3"}));
}

}  // namespace
