// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include "grid/CellStyle.h"
#include "grid/GridView.h"
#include "platform/SystemColors.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

TEST(CellStyle, RowsAlternateHeadingAndFoundMark) {
    qg::CellStyleInput in;
    in.line1 = 0x111111;
    in.line2 = 0x222222;
    in.font = 0x0000FF;
    struct Case {
        int row, fixedRows;
        bool current, highlight;
        qg::Color background, text;
        bool heading, found;
    };
    const std::vector<Case> cases{
        {0, 0, false, false, 0x111111, 0x0000FF, false, false},
        {1, 0, false, false, 0x222222, 0x0000FF, false, false},
        {2, 1, false, false, 0x111111, 0x0000FF, false, false},
        {0, 1, false, false, qg::ClBtnFace, 0x000000, true, false},
        {0, 1, true, true, qg::ClBtnFace, 0x000000, true, true},
        {3, 0, true, false, 0x222222, 0x0000FF, false, false},
        {3, 0, false, true, 0x222222, 0x0000FF, false, false},
    };
    for (const Case& c : cases) {
        in.row = c.row;
        in.fixedRows = c.fixedRows;
        in.isCurrent = c.current;
        in.findHighlight = c.highlight;
        const qg::CellStyle s = qg::cellStyle(in);
        EXPECT_EQ(s.background, c.background) << "row " << c.row;
        EXPECT_EQ(s.text, c.text) << "row " << c.row;
        EXPECT_EQ(s.heading, c.heading) << "row " << c.row;
        EXPECT_EQ(s.found, c.found) << "row " << c.row;
    }
}

class Presentation : public FormFixture {};

TEST_F(Presentation, StatusPanelShowsRowThenColumnFromOne) {
    start();
    EXPECT_EQ(statusPanel(0)->text(), "X:1  Y:1");
    grid().setCol(2);
    grid().setRow(4);
    EXPECT_EQ(statusPanel(0)->text(), "X:5  Y:3");
}

TEST_F(Presentation, RealRenderingPaintsLineColoursAndFoundCell) {
    start();
    form->resize(700, 400);
    form->show();
    grid().setCell(0, 0, "x");
    QApplication::processEvents();
    const QImage image = view()->viewport()->grab().toImage();
    const auto pixel = [&](int col, int row) {
        const QRect r = view()->visualRect(view()->model()->index(row, col));
        return image.pixelColor(r.right() - 3, r.bottom() - 2);
    };
    EXPECT_EQ(pixel(1, 0), qg::toQColor(qg::DefaultLine1Color));
    EXPECT_EQ(pixel(1, 1), qg::toQColor(qg::DefaultLine2Color));
    grid().setCol(3);
    grid().setRow(2);
    form->edits().setFindHighlight(true);
    QApplication::processEvents();
    const QImage marked = view()->viewport()->grab().toImage();
    const QRect r = view()->visualRect(view()->model()->index(2, 3));
    // The middle of the (empty) cell: its edges may carry the focus frame.
    EXPECT_EQ(marked.pixelColor(r.center()), QColor(Qt::yellow));
}

TEST_F(Presentation, HeadingRowIsShownAboveTheBodyAndNotScrolled) {
    start();
    grid().setCell(0, 0, "Name");
    grid().setCell(0, 1, "Ann");
    grid().setRow(12);
    action("Label1")->trigger();
    EXPECT_TRUE(action("Label1")->isChecked());
    EXPECT_EQ(grid().fixedRows(), 1);
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(grid().col(), 0);
    EXPECT_FALSE(view()->horizontalHeader()->isHidden());
    EXPECT_EQ(view()->model()->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(view()->model()->index(0, 0).data().toString(), "Ann");
    action("Label1")->trigger();
    EXPECT_TRUE(view()->horizontalHeader()->isHidden());
}

TEST_F(Presentation, LabelOnOneRowChangesNothing) {
    start();
    grid().setRowCount(1);
    action("Label1")->trigger();
    EXPECT_FALSE(action("Label1")->isChecked());
    EXPECT_EQ(grid().fixedRows(), 0);
}

TEST_F(Presentation, ShortcutsWinOverAnOpenEditor) {
    start();
    form->show();
    QApplication::setActiveWindow(form.get());
    view()->setFocus();
    view()->edit(view()->currentIndex());
    QApplication::processEvents();
    ASSERT_TRUE(view()->isEditing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(action("aotop")->isChecked());
    QTest::keyClick(editor, Qt::Key_F7);
    EXPECT_TRUE(action("Label1")->isChecked());
}

TEST_F(Presentation, ColourCommandsKeepColourOnCancelAndResetDefaults) {
    start();
    prompts.colorAnswers = {std::optional<qg::Color>(0x00C0FFC0), std::nullopt};
    action("Line21")->trigger();
    EXPECT_EQ(form->edits().colors().line2, 0x00C0FFC0u);
    action("Line11")->trigger();
    EXPECT_EQ(form->edits().colors().line1, qg::DefaultLine1Color);
    action("Deafult1")->trigger();
    EXPECT_EQ(form->edits().colors().line2, qg::DefaultLine2Color);
}

TEST_F(Presentation, AutoresizeFitsColumnsToTheGridWidth) {
    start();
    view()->resize(642, 300);
    action("Autoresize1")->trigger();
    ASSERT_TRUE(action("Autoresize1")->isChecked());
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid().colWidth(c), 107);
    EXPECT_EQ(grid().colWidth(5), 82);
    action("Autoresize1")->trigger();  // off: widths stay
    EXPECT_EQ(grid().colWidth(5), 82);
}

}  // namespace
