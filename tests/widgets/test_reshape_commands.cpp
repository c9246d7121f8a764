// SPDX-License-Identifier: GPL-3.0-or-later
// Reshaping in the window: the commands through their actions and dialogs, one step each, on
// the rows in scope only.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>
#include <array>

#include "csv/Document.h"
#include "grid/GridView.h"
#include "support/LetterGridFixture.h"

using qgtest::LetterGridFixture;
using qgtest::Rows;

namespace {

// Drives the reshaping actions on small grids and checks the cells, the undo index, the selection
// and the row filter afterwards. A test fills the grid first, through startWith() or the base
// fixture's startWithLetters(), then selects cells, triggers an action by name and reads the
// result; dialogs are answered by callbacks queued in prompts.dialogSteps before the trigger.
// Cells are addressed column first, and grid row numbers count the heading row, so with the
// heading on, view row 0 is grid row 1. The history index tells whether an action made one step or
// none.
class ReshapeCommands : public LetterGridFixture {
  protected:
    // Fills the grid with the given rows, the first of which sets the column count; rows must
    // therefore hold at least one row, and the others should be as long as the first.
    void startWith(const Rows& rows, bool heading) {
        start();
        grid().setColCount(static_cast<int>(rows.front().size()));
        grid().setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < grid().rowCount(); ++r)
            grid().setRow(r, rows[static_cast<std::size_t>(r)]);
        // Turned on after the cells are in place: row 0 then becomes the heading and the view's
        // body starts at grid row 1.
        if (heading) action("Label1")->trigger();
        // Comes last, so that filling the grid and switching the heading on leave no steps behind
        // and the tests can count from index 0.
        doc().startHistory();
    }
    QString note() const { return form->findChild<QLabel*>("StatusNote")->text(); }
    // A press on a heading (or row number) at part of the section's size, a move to part of
    // another section, a release there: a drag with the mouse, as the user does it.
    static void dragHeading(QHeaderView* header, int from, double fromPart, int to, double toPart) {
        // Turns a section and a part of its size into a viewport point, halfway across the header.
        // A section 100 wide that starts at 300 gives 375 for part 0.75; for row numbers the same
        // sum runs downwards.
        const auto at = [header](int section, double part) {
            const int along = header->sectionViewportPosition(section) +
                              static_cast<int>(header->sectionSize(section) * part);
            const int across =
                (header->orientation() == Qt::Horizontal ? header->height() : header->width()) / 2;
            return header->orientation() == Qt::Horizontal ? QPoint(along, across)
                                                           : QPoint(across, along);
        };
        QWidget* target = header->viewport();
        QTest::mousePress(target, Qt::LeftButton, {}, at(from, fromPart));
        // Worked out after the press, so it follows the layout as the press left it.
        const QPoint end = at(to, toPart);
        // The left button stands in the held buttons, not as the button that changed, as in a real
        // move. Qt's header view drops its drag state on a move with no button held.
        QMouseEvent move(QEvent::MouseMove, end, target->mapToGlobal(end), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, Qt::LeftButton, {}, end);
    }
};

TEST_F(ReshapeCommands, EachCommandIsOneStepThatUndoes) {
    // The selection is left, top, right, bottom: {1, 1, 2, 3} is columns 1 to 2 of rows 1 to 3.
    // Rows after is the whole 4 by 4 grid, so a change outside the range meant fails the case too.
    const struct {
        const char* action;
        std::array<int, 4> selection;
        Rows after;
    } cases[] = {
        {"MoveColumnRight1",
         {1, 0, 1, 3},
         {{"a0", "c0", "b0", "d0"},
          {"a1", "c1", "b1", "d1"},
          {"a2", "c2", "b2", "d2"},
          {"a3", "c3", "b3", "d3"}}},
        {"MoveRowDown1",
         {0, 1, 3, 1},
         {{"a0", "b0", "c0", "d0"},
          {"a2", "b2", "c2", "d2"},
          {"a1", "b1", "c1", "d1"},
          {"a3", "b3", "c3", "d3"}}},
        {"MoveRowUp1",
         {0, 2, 0, 3},
         {{"a0", "b0", "c0", "d0"},
          {"a2", "b2", "c2", "d2"},
          {"a3", "b3", "c3", "d3"},
          {"a1", "b1", "c1", "d1"}}},
        {"FillDown1",
         {1, 1, 2, 3},
         {{"a0", "b0", "c0", "d0"},
          {"a1", "b1", "c1", "d1"},
          {"a2", "b1", "c1", "d2"},
          {"a3", "b1", "c1", "d3"}}},
        {"FillRight1",
         {0, 2, 3, 2},
         {{"a0", "b0", "c0", "d0"},
          {"a1", "b1", "c1", "d1"},
          {"a2", "a2", "a2", "a2"},
          {"a3", "b3", "c3", "d3"}}},
        {"FillSeries1",
         {0, 0, 0, 3},
         {{"a0", "b0", "c0", "d0"},
          {"a1", "b1", "c1", "d1"},
          {"a2", "b2", "c2", "d2"},
          {"a3", "b3", "c3", "d3"}}},  // "a0", "a1" step 1: the same texts again
        {"Transpose1",
         {0, 0, 1, 1},
         {{"a0", "a1", "c0", "d0"},
          {"b0", "b1", "c1", "d1"},
          {"a2", "b2", "c2", "d2"},
          {"a3", "b3", "c3", "d3"}}},
    };
    startWithLetters();
    const Rows before = cells();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        selectRange(c.selection[0], c.selection[1], c.selection[2], c.selection[3]);
        // Taken before the trigger, so that the check below is about this case's step alone.
        const int steps = doc().history().index();
        action(c.action)->trigger();
        EXPECT_EQ(show(cells()), show(c.after));
        // A step is expected just where the cells differ. FillSeries1 carries "a0", "a1" on to
        // "a2", "a3", which the cells hold already, so it must leave the history alone and there
        // is nothing to undo. The other cases are undone, which gives the next one the same
        // starting cells.
        const bool changed = show(c.after) != show(before);
        EXPECT_EQ(doc().history().index(), steps + (changed ? 1 : 0));
        if (changed) action("Undo1")->trigger();
        EXPECT_EQ(show(cells()), show(before));
    }
    const struct {
        const char* action;
        QKeySequence key;
    } keys[] = {{"FillDown1", QKeySequence(Qt::CTRL | Qt::Key_D)},
                {"FillRight1", QKeySequence(Qt::CTRL | Qt::Key_R)},
                {"MoveColumnLeft1", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left)},
                {"MoveColumnRight1", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right)},
                {"MoveRowUp1", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up)},
                {"MoveRowDown1", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down)}};
    for (const auto& k : keys) EXPECT_EQ(action(k.action)->shortcut(), k.key) << k.action;
}

TEST_F(ReshapeCommands, MovedColumnsAndRowsStaySelectedForTheNextMove) {
    startWithLetters();
    // Columns 0 and 1 over the four rows. The second trigger below works without selecting again
    // because the selection moves along with the columns.
    selectRange(0, 0, 1, 3);
    action("MoveColumnRight1")->trigger();
    action("MoveColumnRight1")->trigger();
    EXPECT_EQ(grid().row(0), (QStringList{"c0", "d0", "a0", "b0"}));
    action("MoveColumnRight1")->trigger();  // at the right end: nothing more
    // Two moves took the pair from columns 0 and 1 to 2 and 3; the third had no room and must not
    // add an empty step.
    EXPECT_EQ(doc().history().index(), 2);
    selectRange(0, 3, 3, 3);
    action("MoveRowUp1")->trigger();
    action("MoveRowUp1")->trigger();
    // Row 3 went up twice, to row 1. Its cells read c, d, a, b because the column moves above are
    // still in force.
    EXPECT_EQ(grid().row(1), (QStringList{"c3", "d3", "a3", "b3"}));
    EXPECT_EQ(grid().selection().top, 1);
}

TEST_F(ReshapeCommands, DraggingHeadingsMovesTheSelectedColumnsInOneStep) {
    startWith({{"a", "b", "c", "d"}, {"a1", "b1", "c1", "d1"}, {"a2", "b2", "c2", "d2"}}, true);
    form->resize(900, 400);
    form->show();
    QHeaderView* headings = view()->horizontalHeader();
    // Rows 1 and 2 are the full body below the heading, so these count as whole columns although
    // row 0 is not in the selection. Dragging depends on that; the last part of the test selects
    // one row fewer.
    selectRange(0, 1, 1, 2);
    dragHeading(headings, 0, 0.5, 3, 0.75);  // past the middle of the last: to the end
    // The heading cells in row 0 travel with their columns, though the selection covered the body
    // alone.
    EXPECT_EQ(show(cells()),
              show(Rows{{"c", "d", "a", "b"}, {"c1", "d1", "a1", "b1"}, {"c2", "d2", "a2", "b2"}}));
    EXPECT_EQ(doc().history().index(), 1);
    EXPECT_EQ(grid().selection().left, 2);  // the moved columns stay selected
    EXPECT_EQ(grid().selection().right, 3);
    dragHeading(headings, 3, 0.5, 2, 0.25);  // onto itself: nothing
    EXPECT_EQ(doc().history().index(), 1);
    // The selection is columns 2 and 3 here, and the press is on column 0. The drag therefore
    // sweeps a new selection from 0 to 3 and moves nothing.
    dragHeading(headings, 0, 0.5, 3, 0.5);  // outside the selection: a drag selects
    EXPECT_EQ(doc().history().index(), 1);
    EXPECT_EQ(grid().selection().left, 0);
    EXPECT_EQ(grid().selection().right, 3);
    action("Undo1")->trigger();
    EXPECT_EQ(grid().row(0), (QStringList{"a", "b", "c", "d"}));
    // Row 1 alone of the two body rows is selected, so the heading pressed next does not belong to
    // a whole selected column.
    selectRange(1, 1, 2, 1);  // not whole columns: a press selects, it does not drag
    dragHeading(headings, 1, 0.5, 3, 0.9);
    EXPECT_EQ(grid().row(0), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(ReshapeCommands, DraggingRowNumbersInAFilteredViewLeavesTheHiddenRows) {
    startWithLetters();
    form->show();
    // The filter takes grid rows, the header takes view rows: view rows 0, 1 and 2 are now grid
    // rows 0, 2 and 3.
    doc().rowFilter().showOnly({0, 2, 3});
    selectRange(0, 3, 3, 3);
    dragHeading(view()->verticalHeader(), 2, 0.5, 0, 0.1);  // shown row 3 above shown row 0
    // The shown rows trade places among the grid rows 0, 2 and 3 that they occupy: a3 goes to 0,
    // a0 to 2 and a2 to 3. Hidden row 1 keeps both its place and its cells.
    EXPECT_EQ(show(cells()), show(Rows{{"a3", "b3", "c3", "d3"},
                                       {"a1", "b1", "c1", "d1"},
                                       {"a0", "b0", "c0", "d0"},
                                       {"a2", "b2", "c2", "d2"}}));
    EXPECT_EQ(doc().history().index(), 1);
    EXPECT_EQ(grid().selection().top, 0);
    EXPECT_EQ(grid().selection().bottom, 0);
    // A press on a selected row number and a release without a drag selects that row alone.
    selectRange(0, 0, 3, 2);
    // View row 1 is grid row 2. A press inside the selection may begin a drag, so the selection
    // shrinks to that row once the button is released at the same point.
    dragHeading(view()->verticalHeader(), 1, 0.5, 1, 0.5);
    EXPECT_EQ(grid().selection().top, 2);
    EXPECT_EQ(grid().selection().bottom, 2);
    EXPECT_EQ(doc().history().index(), 1);
    action("Undo1")->trigger();
    EXPECT_EQ(grid().row(0), (QStringList{"a0", "b0", "c0", "d0"}));
}

TEST_F(ReshapeCommands, FrozenPanesFollowTheGridsScrollingSizesAndColumns) {
    Rows rows;
    for (int r = 0; r < 60; ++r) {
        QStringList row;
        // The text is column.row, so a cell read back later tells which column and row it came
        // from.
        for (int c = 0; c < 30; ++c) row << QStringLiteral("%1.%2").arg(c).arg(r);
        rows.push_back(row);
    }
    startWith(rows, true);
    form->resize(700, 400);
    form->show();
    QApplication::processEvents();
    // Freezing takes what lies above and to the left of the current cell. Grid row 5 is view row 4
    // under the heading, and column 2 leaves columns 0 and 1.
    grid().moveCurrent(2, 5, false);  // view row 4: four rows and two columns freeze
    action("FreezePanes1")->trigger();
    EXPECT_EQ(view()->frozenRows(), 4);
    EXPECT_EQ(view()->frozenCols(), 2);
    auto* columns = view()->findChild<QTableView*>("FrozenColumns");
    auto* frozenRows = view()->findChild<QTableView*>("FrozenRows");
    auto* corner = view()->findChild<QTableView*>("FrozenCorner");
    ASSERT_TRUE(columns && frozenRows && corner);
    for (QTableView* pane : {columns, frozenRows, corner}) EXPECT_TRUE(pane->isVisible());
    // The rules the panes keep after any change below: the columns pane is as wide as its two
    // columns and scrolls down with the grid, the rows pane scrolls sideways with it, and both
    // stay at 0 in their other direction.
    const auto expectInStep = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(columns->width(), grid().colWidth(0) + grid().colWidth(1));
        EXPECT_EQ(columns->horizontalHeader()->sectionSize(0), grid().colWidth(0));
        EXPECT_EQ(columns->verticalScrollBar()->value(), view()->verticalScrollBar()->value());
        EXPECT_EQ(frozenRows->horizontalScrollBar()->value(),
                  view()->horizontalScrollBar()->value());
        EXPECT_EQ(frozenRows->verticalScrollBar()->value(), 0);
        EXPECT_EQ(columns->horizontalScrollBar()->value(), 0);
        // The frozen columns pane shows, at each height, the row the grid shows there.
        const int y = view()->viewport()->height() / 2;
        EXPECT_EQ(columns->rowAt(y), view()->rowAt(y));
        // Both viewport tops are mapped into the view, their common ancestor, so the comparison
        // covers the space the headings take. Equal row numbers alone would not show that the rows
        // line up on screen.
        EXPECT_EQ(columns->viewport()->mapTo(view(), QPoint(0, 0)).y(),
                  view()->viewport()->mapTo(view(), QPoint(0, 0)).y());
    };
    view()->verticalScrollBar()->setValue(20);
    view()->horizontalScrollBar()->setValue(7);
    expectInStep("scrolled");
    // The width is set on the grid, not on the pane; the pane has to take it over and grow by the
    // same amount.
    grid().setColWidth(0, 160);
    expectInStep("a frozen column widened");
    selectRange(0, 1, 0, 59);
    action("MoveColumnRight1")->trigger();  // the wide column leaves the frozen part
    expectInStep("a column moved");
    // Grid column 0 now holds what was column 1, and the pane's row 0 is grid row 1 below the
    // heading, hence column 1, row 1.
    EXPECT_EQ(columns->model()->index(0, 0).data().toString(), QStringLiteral("1.1"));
    action("Label1")->trigger();  // the heading row off: the panes lose the headings
    EXPECT_TRUE(columns->horizontalHeader()->isHidden());
    expectInStep("the heading row off");
    // A cell moved to beside the frozen part is scrolled out from under it.
    grid().moveCurrent(3, 30, false);
    // Column 2 is the first one not frozen. Reaching it from column 3 while the grid is scrolled
    // sideways is where the frozen pane could cover the current cell.
    grid().moveCurrent(2, 30, false);
    EXPECT_GE(view()->columnViewportPosition(2), columns->width());
    EXPECT_GE(view()->rowViewportPosition(view()->currentIndex().row()), frozenRows->height());
    action("FreezePanes1")->trigger();  // again: thawed
    EXPECT_EQ(view()->frozenRows(), 0);
    // The panes are hidden, not deleted, so the pointers found earlier can still be asked.
    for (QTableView* pane : {columns, frozenRows, corner}) EXPECT_FALSE(pane->isVisible());
}

TEST_F(ReshapeCommands, AFilteredViewKeepsItsHiddenRows) {
    startWithLetters();
    doc().rowFilter().showOnly({0, 2});
    selectRange(1, 0, 1, 2);  // rows 0 to 2, row 1 hidden
    action("FillDown1")->trigger();
    // Row 2 takes b0 from the top of the selection, while row 1, inside the range but hidden,
    // keeps b1.
    EXPECT_EQ(grid().cell(1, 2), "b0");
    EXPECT_EQ(grid().cell(1, 1), "b1");
    selectRange(0, 2, 3, 2);
    action("MoveRowUp1")->trigger();  // past the hidden row, to the shown one above
    // Rows 2 and 0 changed places around row 1. The b0 in the moved row is the one filled in
    // above.
    EXPECT_EQ(grid().row(0), (QStringList{"a2", "b0", "c2", "d2"}));
    EXPECT_EQ(grid().row(1), (QStringList{"a1", "b1", "c1", "d1"}));
    EXPECT_EQ(grid().row(2), (QStringList{"a0", "b0", "c0", "d0"}));
    // Two columns by three rows turn into three columns by two rows, and the second of those is
    // hidden row 1. The command refuses with a message and leaves the cells alone.
    selectRange(0, 0, 1, 2);
    action("Transpose1")->trigger();  // would overwrite the hidden row
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(grid().row(1), (QStringList{"a1", "b1", "c1", "d1"}));
}

TEST_F(ReshapeCommands, SplitThroughItsDialogShowsThePartsFirst) {
    startWith({{"name", "n"}, {"M\u00fcller, Anna", "1"}, {"Carl", "2"}}, true);
    // Starting at -1 makes the checks fail if the dialog step did not run.
    int previewRows = -1, previewCols = -1;
    // Queued before the trigger, because the dialog is answered while the action runs. The preview
    // is read after the separator is set and before accept() closes the dialog.
    prompts.dialogSteps.push_back([&](QDialog* d) {
        d->findChild<QLineEdit*>("SplitText")->setText(", ");
        auto* table = d->findChild<QTableWidget*>("SplitPreview");
        previewRows = table->rowCount();
        previewCols = table->columnCount();
        d->accept();
    });
    grid().moveCurrent(0, 1, false);
    action("SplitColumn1")->trigger();
    // Two rows, not three: the heading row is not among the previewed ones.
    EXPECT_EQ(previewRows, 2);
    EXPECT_EQ(previewCols, 2);
    // The row with most parts sets the number of columns, so "Carl" gets an empty second cell. The
    // heading is not split but numbered, "name 1" and "name 2", and column n moves right.
    EXPECT_EQ(
        show(cells()),
        show(Rows{{"name 1", "name 2", "n"}, {"M\u00fcller", "Anna", "1"}, {"Carl", "", "2"}}));
    EXPECT_EQ(doc().history().index(), 1);
}

TEST_F(ReshapeCommands, TransformPreviewsTheChangedCellsBeforeApplying) {
    startWithLetters();
    QStringList preview;
    prompts.dialogSteps.push_back([&](QDialog* d) {
        d->findChild<QComboBox*>("TransformKind")->setCurrentIndex(2);  // UPPER
        auto* list = d->findChild<QListWidget*>("TransformPreview");
        for (int i = 0; i < list->count(); ++i) preview << list->item(i)->text();
        d->accept();
    });
    selectRange(1, 1, 2, 2);
    action("Transform1")->trigger();
    // The preview goes row by row through the selection, old text before new, and covers the four
    // selected cells alone.
    EXPECT_EQ(preview, (QStringList{"b1  \u2192  B1", "c1  \u2192  C1", "b2  \u2192  B2",
                                    "c2  \u2192  C2"}));
    EXPECT_EQ(grid().row(1), (QStringList{"a1", "B1", "C1", "d1"}));
    EXPECT_EQ(grid().row(0), (QStringList{"a0", "b0", "c0", "d0"}));
}

TEST_F(ReshapeCommands, DuplicatesAreMarkedThenRemovedWithACount) {
    startWith({{"k", "v"}, {"x", "1"}, {"y", "2"}, {"X ", "3"}, {"x", "4"}}, true);
    // Leaves the k column as the key. With v checked too, the values 1 to 4 would make the rows
    // differ; ignoring case and blanks makes "X " equal to "x".
    const auto chooseKeyIgnoringCaseAndBlanks = [](QDialog* d) {
        auto* cols = d->findChild<QListWidget*>("DuplicateColumns");
        cols->item(1)->setCheckState(Qt::Unchecked);
        d->findChild<QCheckBox*>("DuplicateIgnoreCase")->setChecked(true);
        d->findChild<QCheckBox*>("DuplicateIgnoreBlanks")->setChecked(true);
        d->accept();
    };
    prompts.dialogSteps.push_back(chooseKeyIgnoringCaseAndBlanks);
    action("MarkDuplicates1")->trigger();
    // Marking shows the full group, its first row included: x, "X " and x in grid rows 1, 3 and 4.
    // It is a matter of the filter, so the history stays at 0.
    EXPECT_EQ(doc().rowFilter().rowsShown(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(doc().history().index(), 0);
    // Without this the filter would still hide row 2 when the removal runs, and commands work on
    // the shown rows.
    doc().rowFilter().showAll();
    prompts.dialogSteps.push_back(chooseKeyIgnoringCaseAndBlanks);
    action("RemoveDuplicates1")->trigger();
    // The first row of the group stays with its own value 1; rows 3 and 4 go, which is the count
    // in the note.
    EXPECT_EQ(show(cells()), show(Rows{{"k", "v"}, {"x", "1"}, {"y", "2"}}));
    EXPECT_EQ(note(), "2 rows removed");
    action("Undo1")->trigger();
    EXPECT_EQ(grid().rowCount(), 5);
}

TEST_F(ReshapeCommands, HiddenColumnsComeBackWithTheirWidths) {
    startWithLetters();
    grid().setColWidth(1, 123);
    selectRange(1, 0, 2, 3);
    action("HideColumns1")->trigger();
    // Hiding is a width of 0, not a change to the cells, so no undo step is made. The earlier
    // width has to be remembered elsewhere: 123 comes back below, not the default.
    EXPECT_EQ(grid().colWidth(1), 0);
    EXPECT_EQ(grid().colWidth(2), 0);
    EXPECT_EQ(grid().cell(1, 0), "b0");  // the cells stay
    EXPECT_EQ(doc().history().index(), 0);
    action("ShowAllColumns1")->trigger();
    EXPECT_EQ(grid().colWidth(1), 123);
    EXPECT_EQ(grid().colWidth(2), qg::Grid::DefaultColWidth);
    const QMenu* cellMenu = form->findChild<QMenu*>("CellMenu1");
    EXPECT_TRUE(cellMenu->actions().contains(action("HideColumns1")));
    EXPECT_TRUE(form->findChild<QMenu*>("View1")->actions().contains(action("FitAllColumns1")));
}

TEST_F(ReshapeCommands, CtrlEnterInTheEditorFillsTheShownSelectedCells) {
    startWithLetters();
    doc().rowFilter().showOnly({0, 1, 3});
    form->show();
    selectRange(1, 1, 2, 3);
    view()->edit(view()->currentIndex());
    // Lets the editor open and take the focus, since it is found as the focus widget next.
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("x");
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    // The range is columns 1 and 2 of rows 1 to 3. Row 2 is hidden and keeps b2 and c2; the four
    // shown cells are filled in a single step.
    EXPECT_EQ(show(cells()), show(Rows{{"a0", "b0", "c0", "d0"},
                                       {"a1", "x", "x", "d1"},
                                       {"a2", "b2", "c2", "d2"},
                                       {"a3", "x", "x", "d3"}}));
    EXPECT_EQ(doc().history().index(), 1);
    EXPECT_FALSE(view()->isEditing());
}

TEST_F(ReshapeCommands, ADoubleClickOnAnEdgeFitsTheColumn) {
    startWith({{"id", "a rather long text in the second column"}, {"1", "x"}}, true);
    form->resize(900, 400);
    form->show();
    // Sends the header's own signal in place of a mouse double click, so the test needs no pixel
    // position of the edge.
    emit view()->horizontalHeader()->sectionHandleDoubleClicked(1);
    const QFontMetrics metrics(view()->font());
    const int wide = metrics.horizontalAdvance("a rather long text in the second column");
    EXPECT_GE(grid().colWidth(1), wide);
    // The upper bound leaves 40 pixels for margins. The long text is in the heading row and the
    // body holds just "x", so the heading must be measured too.
    EXPECT_LT(grid().colWidth(1), wide + 40);
    grid().setColWidth(0, 300);
    // Fitting shrinks as well as widens: column 0 falls from 300 to what "id" and "1" need, and
    // column 1 still has room for its text.
    action("FitAllColumns1")->trigger();
    EXPECT_LT(grid().colWidth(0), 60);
    EXPECT_GE(grid().colWidth(1), wide);
}

}  // namespace
