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
    EXPECT_EQ(form->statusPanels[0]->text(), "X:1  Y:1");
    form->grid().setCol(2);
    form->grid().setRow(4);
    EXPECT_EQ(form->statusPanels[0]->text(), "X:5  Y:3");
}

TEST_F(Presentation, RealRenderingPaintsLineColoursAndFoundCell) {
    start();
    form->resize(700, 400);
    form->show();
    form->grid().setCell(0, 0, "x");
    QApplication::processEvents();
    const QImage image = form->StringGrid1->viewport()->grab().toImage();
    const auto pixel = [&](int col, int row) {
        const QRect r = form->StringGrid1->visualRect(form->StringGrid1->model()->index(row, col));
        return image.pixelColor(r.right() - 3, r.bottom() - 2);
    };
    EXPECT_EQ(pixel(1, 0), qg::toQColor(qg::DefaultLine1Color));
    EXPECT_EQ(pixel(1, 1), qg::toQColor(qg::DefaultLine2Color));
    form->grid().setCol(3);
    form->grid().setRow(2);
    form->setFindHighlight(true);
    QApplication::processEvents();
    const QImage marked = form->StringGrid1->viewport()->grab().toImage();
    const QRect r = form->StringGrid1->visualRect(form->StringGrid1->model()->index(2, 3));
    // The middle of the (empty) cell: its edges may carry the focus frame.
    EXPECT_EQ(marked.pixelColor(r.center()), QColor(Qt::yellow));
}

TEST_F(Presentation, HeadingRowIsShownAboveTheBodyAndNotScrolled) {
    start();
    form->grid().setCell(0, 0, "Name");
    form->grid().setCell(0, 1, "Ann");
    form->grid().setRow(12);
    form->Label1->trigger();
    EXPECT_TRUE(form->Label1->isChecked());
    EXPECT_EQ(form->grid().fixedRows(), 1);
    EXPECT_EQ(form->grid().row(), 1);
    EXPECT_EQ(form->grid().col(), 0);
    EXPECT_FALSE(form->StringGrid1->horizontalHeader()->isHidden());
    EXPECT_EQ(form->StringGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(form->StringGrid1->model()->index(0, 0).data().toString(), "Ann");
    form->Label1->trigger();
    EXPECT_TRUE(form->StringGrid1->horizontalHeader()->isHidden());
}

TEST_F(Presentation, LabelOnOneRowChangesNothing) {
    start();
    form->grid().setRowCount(1);
    form->Label1->trigger();
    EXPECT_FALSE(form->Label1->isChecked());
    EXPECT_EQ(form->grid().fixedRows(), 0);
}

TEST_F(Presentation, ShortcutsWinOverAnOpenEditor) {
    start();
    form->show();
    QApplication::setActiveWindow(form.get());
    form->StringGrid1->setFocus();
    form->StringGrid1->edit(form->StringGrid1->currentIndex());
    QApplication::processEvents();
    ASSERT_TRUE(form->StringGrid1->isEditing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(form->aotop->isChecked());
    QTest::keyClick(editor, Qt::Key_F7);
    EXPECT_TRUE(form->Label1->isChecked());
}

TEST_F(Presentation, ColourCommandsKeepColourOnCancelAndResetDefaults) {
    start();
    prompts.colorAnswers = {std::optional<qg::Color>(0x00C0FFC0), std::nullopt};
    form->Line21->trigger();
    EXPECT_EQ(form->Line2Color, 0x00C0FFC0u);
    form->Line11->trigger();
    EXPECT_EQ(form->Line1Color, qg::DefaultLine1Color);
    form->Deafult1->trigger();
    EXPECT_EQ(form->Line2Color, qg::DefaultLine2Color);
}

TEST_F(Presentation, AutoresizeFitsColumnsToTheGridWidth) {
    start();
    form->StringGrid1->resize(642, 300);
    form->Autoresize1->trigger();
    ASSERT_TRUE(form->Autoresize1->isChecked());
    for (int c = 0; c < 5; ++c) EXPECT_EQ(form->grid().colWidth(c), 107);
    EXPECT_EQ(form->grid().colWidth(5), 82);
    form->Autoresize1->trigger();  // off: widths stay
    EXPECT_EQ(form->grid().colWidth(5), 82);
}

}  // namespace
