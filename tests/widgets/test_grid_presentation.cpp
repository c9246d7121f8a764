// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTest>

#include "grid/CellStyle.h"
#include "grid/GridLook.h"
#include "grid/GridView.h"
#include "platform/SystemColors.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

// The stripe goes by the grid's own row number, not by the distance from the heading: with one
// fixed row, row 2 is even and still gets line1. Rows below fixedRows in number are headings and
// ignore the line and font colours. The found mark needs both the current cell and the highlight;
// the last two cases set just one of them and expect no mark.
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

TEST(CellStyle, DefaultColoursFollowTheThemeAndChosenOnesAreKept) {
    const qg::GridTheme light;  // white base, black text
    // As the cases below show, the values are the cell background, the cell text, the heading
    // background and the heading text.
    const qg::GridTheme dark{0x002A2A2A, 0x00FFFFFF, 0x00353535, 0x00F0F0F0};
    const qg::GridTheme paleText{0x00303030, 0x00404040, 0x00353535, 0x00F0F0F0};
    // Colours keep red in the lowest byte, so 0x000000FF is red and cream is red 255, green 240,
    // blue 208.
    const qg::Color red = 0x000000FF, cream = 0x00D0F0FF, navy = 0x00800000;
    struct Case {
        const char* name;
        qg::GridTheme theme;
        qg::Color line1, line2, font;
        int row, fixedRows;
        qg::Color background, text;
    };
    // A default colour gives way to the theme, a chosen one never does. The shaded line of the
    // dark theme is 17/255 of the way from base to text: 42 + 213 * 17 / 255 is about 56, or 0x38.
    // Once either the line or the text is chosen, the default partner no longer comes from the
    // theme: cream gets black text, and navy text gets the white line. Red on red stays,
    // unreadable as it is, because both were chosen.
    const std::vector<Case> cases{
        {"light theme, line 1: the classic grey", light, qg::DefaultLine1Color,
         qg::DefaultLine2Color, qg::DefaultFontColor, 0, 0, 0x00EEEEEE, 0x00000000},
        {"light theme, line 2: white", light, qg::DefaultLine1Color, qg::DefaultLine2Color,
         qg::DefaultFontColor, 1, 0, 0x00FFFFFF, 0x00000000},
        {"dark theme, line 1: base shaded toward the text", dark, qg::DefaultLine1Color,
         qg::DefaultLine2Color, qg::DefaultFontColor, 0, 0, 0x00383838, 0x00FFFFFF},
        {"dark theme, line 2: base", dark, qg::DefaultLine1Color, qg::DefaultLine2Color,
         qg::DefaultFontColor, 1, 0, 0x002A2A2A, 0x00FFFFFF},
        {"dark theme, heading: window colours", dark, qg::DefaultLine1Color, qg::DefaultLine2Color,
         qg::DefaultFontColor, 0, 1, 0x00353535, 0x00F0F0F0},
        {"dark theme, chosen line kept, default text readable on it", dark, cream,
         qg::DefaultLine2Color, qg::DefaultFontColor, 2, 0, cream, 0x00000000},
        {"dark theme, chosen text kept, default line goes back to white", dark,
         qg::DefaultLine1Color, qg::DefaultLine2Color, navy, 1, 0, 0x00FFFFFF, navy},
        {"dark theme, chosen line and text both kept", dark, red, qg::DefaultLine2Color, red, 0, 0,
         red, red},
        {"theme text too pale on its own base turns white", paleText, qg::DefaultLine1Color,
         qg::DefaultLine2Color, qg::DefaultFontColor, 1, 0, 0x00303030, 0x00FFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that fields not set here keep their defaults and nothing
        // carries over.
        qg::CellStyleInput in;
        in.theme = c.theme;
        in.line1 = c.line1;
        in.line2 = c.line2;
        in.font = c.font;
        in.row = c.row;
        in.fixedRows = c.fixedRows;
        const qg::CellStyle s = qg::cellStyle(in);
        EXPECT_EQ(s.background, c.background);
        EXPECT_EQ(s.text, c.text);
    }
}

// The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so the order of the
// arguments does not matter. Black and white give 1.05 / 0.05 = 21; red has luminance 0.2126,
// which gives 1.05 / 0.2626, or about 4.0.
TEST(Colors, ContrastRatiosAsTheWcagGiveThem) {
    EXPECT_NEAR(qg::contrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(qg::contrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(qg::contrastRatio(0x777777, 0x777777), 1.0, 1e-9);
    EXPECT_NEAR(qg::contrastRatio(0x767676, 0xFFFFFF), 4.54, 0.01);  // the palest grey that passes
    EXPECT_NEAR(qg::contrastRatio(0x0000FF, 0xFFFFFF), 4.0, 0.01);   // red on white
    // The third argument is the share of the second colour: 255 - 17 = 238, or 0xEE. In the next
    // line half of 255 is 127.5 and must round up to 0x80.
    EXPECT_EQ(qg::mixColors(0xFFFFFF, 0x000000, 17.0 / 255.0), 0xEEEEEEu);
    EXPECT_EQ(qg::mixColors(0x0000FF, 0xFF0000, 0.5), 0x800080u);
}

class Presentation : public FormFixture {};

TEST_F(Presentation, StatusPanelShowsRowThenColumnFromOne) {
    start();
    EXPECT_EQ(statusPanel(0)->text(), "X:1  Y:1");
    grid().setCol(2);
    grid().setRow(4);
    // X is the row and Y the column, both counted from one, so row 4 and column 2 read as 5 and 3.
    EXPECT_EQ(statusPanel(0)->text(), "X:5  Y:3");
}

TEST_F(Presentation, RealRenderingPaintsLineColoursAndFoundCell) {
    start();
    form->resize(700, 400);
    form->show();
    grid().setCell(0, 0, "x");
    QApplication::processEvents();
    const QImage image = view()->viewport()->grab().toImage();
    // Reads near the bottom right corner of a cell, a little inside its edge. It holds a reference
    // to the first image, so it cannot see anything painted later.
    const auto pixel = [&](int col, int row) {
        const QRect r = view()->visualRect(view()->model()->index(row, col));
        return image.pixelColor(r.right() - 3, r.bottom() - 2);
    };
    EXPECT_EQ(pixel(1, 0), qg::toQColor(qg::DefaultLine1Color));
    EXPECT_EQ(pixel(1, 1), qg::toQColor(qg::DefaultLine2Color));
    // The mark is painted only on the current cell, so the position has to be moved to column 3,
    // row 2 before that cell can turn yellow.
    grid().setCol(3);
    grid().setRow(2);
    form->look().setFindHighlight(true);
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
    // Starting far down makes the jump visible: turning the heading on must bring the current cell
    // to the first body row, here row 1.
    grid().setRow(12);
    action("Label1")->trigger();
    EXPECT_TRUE(action("Label1")->isChecked());
    EXPECT_EQ(grid().fixedRows(), 1);
    EXPECT_EQ(grid().row(), 1);
    EXPECT_EQ(grid().col(), 0);
    EXPECT_FALSE(view()->horizontalHeader()->isHidden());
    EXPECT_EQ(view()->model()->headerData(0, Qt::Horizontal).toString(), "Name");
    // Model rows start below the heading, so model row 0 is now grid row 1, while the text of grid
    // row 0 comes through headerData.
    EXPECT_EQ(view()->model()->index(0, 0).data().toString(), "Ann");
    action("Label1")->trigger();
    EXPECT_TRUE(view()->horizontalHeader()->isHidden());
}

// With a single row, a heading would leave no body. The action must therefore uncheck itself again
// and leave fixedRows at 0.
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
    // A widget gets the keyboard focus only in the active window, and focusWidget() below depends
    // on that.
    QApplication::setActiveWindow(form.get());
    view()->setFocus();
    view()->edit(view()->currentIndex());
    QApplication::processEvents();
    // Without an open editor the keys would go elsewhere and the test would prove nothing, so it
    // stops here.
    ASSERT_TRUE(view()->isEditing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Text editors in Qt normally take Ctrl+A as select all. The key is sent to the editor itself,
    // and the window's action must still be the one that fires. The same pointer is used for F7,
    // so the editor has to survive the first shortcut.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(action("aotop")->isChecked());
    QTest::keyClick(editor, Qt::Key_F7);
    EXPECT_TRUE(action("Label1")->isChecked());
}

TEST_F(Presentation, ColourCommandsKeepColourOnCancelAndResetDefaults) {
    start();
    // One answer for each colour command, in the order they run: a colour for Line21, then an
    // empty optional, which stands for a cancelled dialog, for Line11. Resetting the defaults
    // needs no answer.
    prompts.colorAnswers = {std::optional<qg::Color>(0x00C0FFC0), std::nullopt};
    action("Line21")->trigger();
    EXPECT_EQ(form->look().colors().line2, 0x00C0FFC0u);
    action("Line11")->trigger();
    EXPECT_EQ(form->look().colors().line1, qg::DefaultLine1Color);
    action("Deafult1")->trigger();
    EXPECT_EQ(form->look().colors().line2, qg::DefaultLine2Color);
}

TEST_F(Presentation, AutoresizeFitsColumnsToTheGridWidth) {
    start();
    // 642 / 6 is exactly 107, the width expected of the first five columns; the sixth comes out 25
    // narrower, at 82.
    view()->resize(642, 300);
    action("Autoresize1")->trigger();
    ASSERT_TRUE(action("Autoresize1")->isChecked());
    for (int c = 0; c < 5; ++c) EXPECT_EQ(grid().colWidth(c), 107);
    EXPECT_EQ(grid().colWidth(5), 82);
    action("Autoresize1")->trigger();  // off: widths stay
    EXPECT_EQ(grid().colWidth(5), 82);
}

// The application's palette and font for one test, the old ones back afterwards.
class DesktopLook {
  public:
    // The old palette and font are saved in the initializer list, before the body replaces them.
    DesktopLook(const QPalette& palette, const QFont& font)
        : palette_(QApplication::palette()), font_(QApplication::font()) {
        QApplication::setPalette(palette);
        QApplication::setFont(font);
    }
    // Also runs when a failed ASSERT leaves the test early, so the changed look cannot leak into
    // the next test.
    ~DesktopLook() {
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }
    // A copy would put the old look back a second time, when it might no longer be the right one.
    DesktopLook(const DesktopLook&) = delete;
    DesktopLook& operator=(const DesktopLook&) = delete;

  private:
    QPalette palette_;
    QFont font_;
};

// A dark palette as dark desktop themes give it to Qt's Fusion style.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, QColor(240, 240, 240));
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    p.setColor(QPalette::Light, QColor(90, 90, 90));
    p.setColor(QPalette::Dark, QColor(25, 25, 25));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

qg::Color rgb(const QColor& c) {
    return qg::fromQColor(c);
}

// The background of a painted cell (a corner away from the text) and its most distinct ink.
struct Painted {
    QColor background, ink;
};

// Takes the background from one pixel near the bottom right corner, then scans the inside of the
// cell for the colour with the highest contrast to it. Smoothed letter edges score lower than the
// full text colour, so they do not win. The edges are left out of the scan, since lines drawn
// there could pass for ink.
Painted paintedCell(const QImage& image, const QRect& cell) {
    Painted p;
    p.background = image.pixelColor(cell.right() - 3, cell.bottom() - 2);
    // A contrast ratio is at least 1, so the first pixel scanned always sets the ink. A blank cell
    // thus yields its own background with ratio 1 and fails a check for readable text; only a cell
    // too small to scan leaves the ink invalid.
    double best = 0;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
        for (int x = cell.left() + 1; x < cell.right() - 5; ++x) {
            const QColor c = image.pixelColor(x, y);
            const double ratio = qg::contrastRatio(rgb(c), rgb(p.background));
            if (ratio > best) {
                best = ratio;
                p.ink = c;
            }
        }
    }
    return p;
}

TEST_F(Presentation, ADarkThemeGivesReadableRowsHeadingAndFollowsTheSystemFont) {
    QFont big = QApplication::font();
    big.setPixelSize(20);
    // Set before start(), so the form is built under the dark palette and the large font. The test
    // on later font changes does it the other way round.
    DesktopLook look(darkPalette(), big);
    start();
    form->resize(700, 400);
    form->show();
    for (int r = 0; r < 4; ++r) grid().setCell(0, r, "HIHIHI");
    action("Label1")->trigger();  // row 0 becomes the heading
    QApplication::processEvents();

    // The grid takes the desktop's font, and its rows are tall enough for it.
    EXPECT_EQ(view()->font().pixelSize(), 20);
    EXPECT_GE(view()->rowHeight(0), QFontMetrics(view()->font()).height() + 2);

    const QImage body = view()->viewport()->grab().toImage();
    const QImage head = view()->horizontalHeader()->viewport()->grab().toImage();
    // The header is grabbed from its own viewport, so its cell is given in the header's
    // coordinates and not in those of the body.
    const QRect headRect(view()->horizontalHeader()->sectionViewportPosition(0), 0,
                         view()->horizontalHeader()->sectionSize(0),
                         view()->horizontalHeader()->height());
    // The heading's rectangle is drawn in by one pixel on each side to keep its border out of the
    // scan. With row 0 as the heading, model rows 0 and 1 are grid rows 1 and 2, hence the names.
    const std::vector<std::pair<const char*, Painted>> cells{
        {"heading", paintedCell(head, headRect.adjusted(1, 1, -1, -1))},
        {"row 1", paintedCell(body, view()->visualRect(view()->model()->index(0, 0)))},
        {"row 2", paintedCell(body, view()->visualRect(view()->model()->index(1, 0)))},
    };
    for (const auto& [name, painted] : cells) {
        SCOPED_TRACE(name);
        // Dark backgrounds, as the theme's, and text that reads on them.
        EXPECT_LT(qg::relativeLuminance(rgb(painted.background)), 0.1);
        // 4.5 is the least contrast the WCAG ask for in normal text at level AA.
        EXPECT_GE(qg::contrastRatio(rgb(painted.ink), rgb(painted.background)), 4.5);
    }
    // The two line colours still differ.
    EXPECT_NE(cells[1].second.background, cells[2].second.background);

    // A colour the user chose is painted as chosen; the stored values are not touched.
    prompts.colorAnswers = {std::optional<qg::Color>(0x00D0F0FF)};
    // Line21 sets line2, the colour of odd grid rows. The first body row is grid row 1, so it is
    // the one that must show the new colour.
    action("Line21")->trigger();
    QApplication::processEvents();
    const QImage chosen = view()->viewport()->grab().toImage();
    const Painted row1 = paintedCell(chosen, view()->visualRect(view()->model()->index(0, 0)));
    EXPECT_EQ(rgb(row1.background), 0x00D0F0FFu);
    EXPECT_GE(qg::contrastRatio(rgb(row1.ink), rgb(row1.background)), 4.5);
    // The theme changes only what is painted: line1 and the font still hold their default values,
    // though the cells were drawn in other colours.
    EXPECT_EQ(form->look().colors().line1, qg::DefaultLine1Color);
    EXPECT_EQ(form->look().colors().font, qg::DefaultFontColor);
}

TEST_F(Presentation, TheGridFollowsALaterChangeOfTheSystemFont) {
    start();
    QFont big = QApplication::font();
    big.setPixelSize(30);
    // Created after start(), so a view that already exists has to take over the new font and make
    // its rows taller. The palette passed in is the current one and changes nothing.
    DesktopLook look(QApplication::palette(), big);
    QApplication::processEvents();
    EXPECT_EQ(view()->font().pixelSize(), 30);
    EXPECT_GE(view()->rowHeight(0), QFontMetrics(big).height() + 2);
}

}  // namespace
