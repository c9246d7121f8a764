// SPDX-License-Identifier: GPL-3.0-or-later
// Ranges in the window: selecting, copying, pasting, cutting, clearing, inserting and deleting
// where the cursor is, the context menu and the descending sort.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>
#include <array>
#include <functional>

#include "core/clipboard/CellsMime.h"
#include "core/clipboard/ClipboardData.h"
#include "grid/CellStyle.h"
#include "grid/EditController.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "platform/SystemColors.h"
#include "support/LetterGridFixture.h"

using qgtest::LetterGridFixture;
using qgtest::Rows;

namespace {

// Drives a running window through its actions, keys and mouse, then compares the cells, the
// selection, the clipboard and the undo history with results written out in full. Most tests walk
// a table of cases: set the selection, run one command, read the state back. The letter grid is 4
// by 4 and each cell names its own place, so b2 is column 1, row 2 and a misplaced cell shows at
// once. Where cases share one window, each has to leave the grid fit for the next, by undoing or
// by setting its own start. Ranges are written left, top, right, bottom with both corners
// included, the order this operator compares.
bool operator==(const qg::CellRange& a, const std::array<int, 4>& b) {
    return a.left == b[0] && a.top == b[1] && a.right == b[2] && a.bottom == b[3];
}

// EXPECT_TRUE on a comparison reports only "false", so failures add the range through this, in the
// order of the tables: {1, 1, 3, 2} prints as "(1,1)-(3,2)".
std::string showRange(const qg::CellRange& r) {
    return QString("(%1,%2)-(%3,%4)")
        .arg(r.left)
        .arg(r.top)
        .arg(r.right)
        .arg(r.bottom)
        .toStdString();
}

// The lambdas in the tables receive the fixture as RangeCommands&. C++ lets a test class derived
// from it reach protected members only through its own type, so whatever those lambdas call has to
// be public here.
class RangeCommands : public LetterGridFixture {
  public:
    // The cases of a table drive the window through these.
    using FormFixture::action;
    using FormFixture::view;
    // Takes a row of the grid, not of the view: the model translates it, since the two numberings
    // can differ. The point is in viewport coordinates, so mouse events using it must be sent to
    // view()->viewport(), not to the view.
    QPoint cellCentre(int col, int gridRow) const {
        const int viewRow = view()->gridModel()->viewRow(gridRow);
        return view()->visualRect(view()->model()->index(viewRow, col)).center();
    }

  protected:
    // Keyboard focus needs an active window, so the form is shown and activated before the view
    // asks for focus. Handling the pending events last lets show and focus take effect before a
    // test sends keys.
    void showAndFocus() {
        form->show();
        QApplication::setActiveWindow(form.get());
        view()->setFocus();
        QApplication::processEvents();
    }
};

// Calls cellStyle() directly, with no window. The cases fix the precedence: a heading row beats
// the range, and the current cell, found or not, keeps its line colour inside a range.
TEST(CellStyle, RangeTakesTheHighlightUnderCurrentFoundAndHeading) {
    struct Case {
        const char* name;
        int row, fixedRows;
        bool inRange, current, found;
        qg::Color background;
        bool selected;
    };
    // The background tells which line colour was taken: row 2 expects line1 (0x111111) and row 3
    // expects line2 (0x222222). The found cell also reports its line colour as background; what
    // sets it apart is the found flag.
    const std::vector<Case> cases{
        {"cell of a range", 2, 0, true, false, false, qg::ClHighlight, true},
        {"current cell of a range keeps its line", 2, 0, true, true, false, 0x111111, false},
        {"found current cell stays yellow", 3, 0, true, true, true, 0x222222, false},
        {"heading row is never highlighted", 0, 1, true, false, false, qg::ClBtnFace, false},
        {"outside the range", 2, 0, false, false, false, 0x111111, false},
    };
    for (const Case& c : cases) {
        // A fresh input for each case, so no field set by one case reaches the next.
        qg::CellStyleInput in;
        in.line1 = 0x111111;
        in.line2 = 0x222222;
        in.row = c.row;
        in.fixedRows = c.fixedRows;
        in.inRange = c.inRange;
        in.isCurrent = c.current;
        in.findHighlight = c.found;
        const qg::CellStyle s = qg::cellStyle(in);
        EXPECT_EQ(s.background, c.background) << c.name;
        EXPECT_EQ(s.selected, c.selected) << c.name;
        EXPECT_EQ(s.found, c.found) << c.name;
        // The text colour is checked for highlighted cells alone; the table makes no claim about
        // the others.
        if (c.selected) {
            EXPECT_EQ(s.text, qg::ClHighlightText) << c.name;
        }
    }
}

// Checks real pixels, so it covers the way from the selection to the painted cell, which the
// cellStyle() table leaves out.
TEST_F(RangeCommands, SelectedRangeIsPaintedInTheHighlight) {
    startWithLetters();
    form->resize(700, 400);
    showAndFocus();
    selectRange(0, 0, 2, 2);
    QApplication::processEvents();
    const QImage image = view()->viewport()->grab().toImage();
    const auto pixel = [&](int col, int row) {
        const QRect r = view()->visualRect(view()->model()->index(row, col));
        // Samples near the bottom-right corner, where the centre's letters would not be hit: a
        // cell whose right is 99 and bottom 19 is read at (96, 17). Viewport coordinates serve as
        // image coordinates, which holds while one logical pixel is one device pixel.
        return image.pixelColor(r.right() - 3, r.bottom() - 2);
    };
    const QColor highlight = view()->palette().color(QPalette::Highlight);
    EXPECT_EQ(pixel(0, 0), highlight);
    EXPECT_EQ(pixel(1, 1), highlight);
    // selectRange() leaves the bottom-right cell current, here (2, 2), and the current cell is not
    // highlighted. Rows 2 and 0 are both even, so this cell and the one outside expect the same
    // line colour.
    EXPECT_EQ(pixel(2, 2), qg::toQColor(qg::DefaultLine1Color));  // the current cell
    EXPECT_EQ(pixel(3, 0), qg::toQColor(qg::DefaultLine1Color));  // outside
    // A click shrinks the range: the highlight goes at once.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(3, 3));
    QApplication::processEvents();
    const QImage after = view()->viewport()->grab().toImage();
    // Cell (0, 0) was highlighted in the first picture and lies outside the new one-cell
    // selection, so it must be back to its line colour.
    const QRect r = view()->visualRect(view()->model()->index(0, 0));
    EXPECT_EQ(after.pixelColor(r.right() - 3, r.bottom() - 2), qg::toQColor(qg::DefaultLine1Color));
}

// Each case starts with (1, 1) as the only selected cell. heading says whether the first row must
// be a heading row, act does the gesture, and selection and current are what it must leave,
// current being column, then row.
struct SelectCase {
    const char* name;
    bool heading;
    std::function<void(RangeCommands&)> act;
    std::array<int, 4> selection;
    QPoint current;
};

TEST_F(RangeCommands, KeysMouseAndHeadingsSelectRanges) {
    // Returns a function that presses the key later, when the case runs. It captures by value
    // because k, m and times are gone by then.
    const auto keys = [](Qt::Key k, Qt::KeyboardModifiers m, int times = 1) {
        return [k, m, times](RangeCommands& t) {
            for (int i = 0; i < times; ++i) QTest::keyClick(t.view(), k, m);
        };
    };
    // The starting cell (1, 1) is the fixed end of a range and the current cell is the moving one.
    // Two Shift+Right presses move the current cell to column 3, giving {1, 1, 3, 1} with (3, 1)
    // current.
    const std::vector<SelectCase> cases{
        {"Shift+arrows", false, keys(Qt::Key_Right, Qt::ShiftModifier, 2), {1, 1, 3, 1}, {3, 1}},
        {"Shift+Down then Up back",
         false,
         [&](RangeCommands& t) {
             // Down twice reaches row 3 and Up once comes back to row 2. The range must shrink to
             // {1, 1, 1, 2} rather than start again or grow upwards past row 1.
             keys(Qt::Key_Down, Qt::ShiftModifier, 2)(t);
             keys(Qt::Key_Up, Qt::ShiftModifier)(t);
         },
         {1, 1, 1, 2},
         {1, 2}},
        {"Shift+click",
         false,
         [](RangeCommands& t) {
             QTest::mouseClick(t.view()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                               t.cellCentre(3, 3));
         },
         {1, 1, 3, 3},
         {3, 3}},
        {"drag",
         false,
         [](RangeCommands& t) {
             QWidget* vp = t.view()->viewport();
             // The drag starts away from (1, 1), so the pressed cell (2, 0) has to become the new
             // fixed end. It passes (3, 1) on the way, and the range must follow to the cell of
             // the last move.
             QTest::mousePress(vp, Qt::LeftButton, {}, t.cellCentre(2, 0));
             QTest::mouseMove(vp, t.cellCentre(3, 1));
             QTest::mouseMove(vp, t.cellCentre(3, 2));
             QTest::mouseRelease(vp, Qt::LeftButton, {}, t.cellCentre(3, 2));
         },
         {2, 0, 3, 2},
         {3, 2}},
        {"Shift+Space: the row",
         false,
         keys(Qt::Key_Space, Qt::ShiftModifier),
         {0, 1, 3, 1},
         {1, 1}},
        {"Ctrl+Space: the column",
         false,
         keys(Qt::Key_Space, Qt::ControlModifier),
         {1, 0, 1, 3},
         {1, 1}},
        {"Ctrl+Shift+A: all",
         false,
         keys(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier),
         {0, 0, 3, 3},
         {0, 0}},
        {"Select all under a heading row leaves the heading out",
         true,
         [](RangeCommands& t) { t.action("SelectAll1")->trigger(); },
         {0, 1, 3, 3},
         {0, 1}},
        {"column heading click",
         true,
         [](RangeCommands& t) {
             QHeaderView* h = t.view()->horizontalHeader();
             // Aims 20 pixels into the section because a press close to its border would start
             // resizing the column. The expected range begins at row 1, since the heading row is
             // not part of the column's data.
             QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                               QPoint(h->sectionViewportPosition(2) + 20, h->height() / 2));
         },
         {2, 1, 2, 3},
         {2, 1}},
        {"column heading drag",
         true,
         [](RangeCommands& t) {
             QHeaderView* h = t.view()->horizontalHeader();
             const auto at = [h](int c) {
                 return QPoint(h->sectionViewportPosition(c) + 20, h->height() / 2);
             };
             // Dragging leftwards from column 3 to 2 must still give an ordered range, left 2 and
             // right 3, while the current cell goes to column 2, where the drag ended.
             QTest::mousePress(h->viewport(), Qt::LeftButton, {}, at(3));
             QTest::mouseMove(h->viewport(), at(2));
             QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, at(2));
         },
         {2, 1, 3, 3},
         {2, 1}},
        {"row heading click, then Shift+click",
         false,
         [](RangeCommands& t) {
             QHeaderView* v = t.view()->verticalHeader();
             // The loop hides the row headings before each case, so they are shown here. Pending
             // events are handled first, because section positions are only dependable once the
             // header has been laid out.
             v->show();
             QApplication::processEvents();
             const auto at = [v](int r) {
                 return QPoint(v->width() / 2, v->sectionViewportPosition(r) + 5);
             };
             // Row 3 is the fixed end and Shift+click on row 2 extends upwards, giving rows 2 to
             // 3. The current cell changes its row only: it stays in column 1, hence (1, 2).
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at(3));
             QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(2));
         },
         {0, 2, 3, 3},
         {1, 2}},
    };
    startWithLetters();
    form->resize(700, 400);
    showAndFocus();
    for (const SelectCase& c : cases) {
        // All cases share one window, so a header shown by an earlier case must not shift the
        // layout for the next.
        view()->verticalHeader()->hide();
        // Label1 toggles the heading row, so it is triggered only when the present state differs
        // from the wanted one. Triggering it every time would flip the heading off again between
        // two cases that both need it.
        if ((grid().fixedRows() == 1) != c.heading) action("Label1")->trigger();
        // Drops the range left by the previous case and puts the fixed end back at (1, 1), which
        // the expected ranges count on.
        grid().pressCell(1, 1);
        view()->setFocus();
        QApplication::processEvents();
        c.act(*this);
        QApplication::processEvents();
        EXPECT_TRUE(grid().selection() == c.selection)
            << c.name << ": " << showRange(grid().selection());
        EXPECT_EQ(QPoint(grid().col(), grid().row()), c.current) << c.name;
    }
    // Ctrl+A keeps its meaning: always on top.
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(action("aotop")->isChecked());
}

// A range is offered as quoted text, CSV, HTML and the program's own cell format; a single cell as
// its bare text and the cell format.
TEST_F(RangeCommands, CopyGivesEveryFormatForARangeAndTheTextForOneCell) {
    startWithLetters();
    grid().setCell(1, 1, "tab\there");
    grid().setCell(2, 1, "say \"hi\"");
    grid().setCell(1, 2, "two\nlines");
    grid().setCell(2, 2, "");
    // The separator affects the CSV alone: the plain text keeps its tabs, as the expected strings
    // show.
    doc().setSeparator(';');
    const QString cellsType = qg::kCellsMimeType;
    struct Case {
        const char* name;
        std::array<int, 4> range;
        QString text;
        QByteArray csv;
        bool html;
        Rows exact;
    };
    // Quoting applies to ranges only: a lone cell holding a tab is copied unquoted. In a range,
    // say "hi" becomes "say ""hi""" because quotes are doubled inside quotes. Text rows end in \n
    // and CSV rows in \r\n, but a line break inside a cell stays as it was. An empty last cell
    // leaves just the delimiter before the row end.
    const std::vector<Case> cases{
        {"one cell: its text as it is", {1, 1, 1, 1}, "tab\there", {}, false, {{"tab\there"}}},
        {"one empty cell: an empty text", {2, 2, 2, 2}, "", {}, false, {{""}}},
        {"a range: spreadsheet quoting",
         {1, 1, 2, 2},
         "\"tab\there\"\t\"say \"\"hi\"\"\"\n\"two\nlines\"\t\n",
         "\"tab\there\";\"say \"\"hi\"\"\"\r\n\"two\nlines\";\r\n",
         true,
         {{"tab\there", "say \"hi\""}, {"two\nlines", ""}}},
        {"one row",
         {0, 3, 3, 3},
         "a3\tb3\tc3\td3\n",
         "a3;b3;c3;d3\r\n",
         true,
         {{"a3", "b3", "c3", "d3"}}},
    };
    for (const Case& c : cases) {
        selectRange(c.range[0], c.range[1], c.range[2], c.range[3]);
        action("Copy1")->trigger();
        // Fetched anew after each copy, because the clipboard owns this object and replaces it
        // when new data is set.
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        ASSERT_NE(mime, nullptr);
        EXPECT_EQ(mime->text(), c.text) << c.name;
        // data() gives an empty array for a format that is not offered, which is what the {} of
        // the one-cell cases stands for.
        EXPECT_EQ(mime->data("text/csv"), c.csv) << c.name;
        EXPECT_EQ(mime->hasFormat("text/html"), c.html) << c.name;
        if (c.html) {
            EXPECT_TRUE(mime->data("text/html").contains("<table>")) << c.name;
        }
        // The cell format must give the values back unchanged, including the one empty cell as one
        // row with one empty text. The optional is checked before use, since reading an empty one
        // is undefined.
        const auto exact = qg::decodeCells(mime->data(cellsType));
        ASSERT_TRUE(exact.has_value()) << c.name;
        EXPECT_EQ(show(exact->rows), show(c.exact)) << c.name;
    }
    // The tool button copies the range too.
    selectRange(0, 0, 1, 0);
    toolButton("ToolButton6")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "a0\tb0\n");
}

// Copies each range twice, once under and once over the cell limit, and compares the two texts.
// The cells hold what could come out differently: a tab, quotes, \r\n, characters of several UTF-8
// bytes and an empty text.
TEST_F(RangeCommands, ALargeCopyOffersPlainTextAloneTheSameTextAsASmallOne) {
    startWithLetters();
    grid().setCell(1, 1, "tab\there");
    grid().setCell(2, 1, "say \"hi\"");
    grid().setCell(1, 2, "two\r\nlines");
    grid().setCell(3, 2, QString::fromUtf8("caf\u00e9 \u20ac \U0001F600"));
    grid().setCell(0, 3, "");
    const struct {
        const char* name;
        std::array<int, 4> range;
        std::vector<int> shown;  // a filter's rows; empty: no filter
    } cases[] = {
        {"every cell", {0, 0, 3, 3}, {}},
        {"two columns", {1, 0, 2, 3}, {}},
        {"the rows a filter shows", {0, 0, 3, 3}, {0, 2, 3}},
    };
    for (const auto& c : cases) {
        // Set in both branches, because the filter belongs to the shared document and would
        // otherwise stay on for the next case.
        if (c.shown.empty())
            form->document().rowFilter().showAll();
        else
            form->document().rowFilter().showOnly(c.shown);
        selectRange(c.range[0], c.range[1], c.range[2], c.range[3]);
        // The previous pass left the limit at 3, so it goes back to the normal one before the
        // small copy.
        form->edits().allFormatsCells = qg::kAllFormatsCells;
        action("Copy1")->trigger();
        // Kept as a string of its own, since the next copy replaces the clipboard's data.
        const QString small = QApplication::clipboard()->mimeData()->text();
        // Shows that the first copy really went the way with all formats; without this the test
        // could compare the plain way with itself.
        EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasHtml()) << c.name;
        // Beyond the limit: the same text, and nothing else to hold or convert.
        form->edits().allFormatsCells = 3;
        // Every case is above a limit of 3: the smallest range, two columns by four rows, has 8
        // cells.
        action("Copy1")->trigger();
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        EXPECT_EQ(mime->formats(), QStringList{"text/plain"}) << c.name;
        EXPECT_EQ(mime->text(), small) << c.name;
        EXPECT_EQ(mime->data("text/plain"), small.toUtf8()) << c.name;
    }
    form->document().rowFilter().showAll();
    form->edits().allFormatsCells = qg::kAllFormatsCells;
}

// offer is a function rather than a ready object because the clipboard takes ownership of what it
// is given, so each use needs a new one.
struct PasteCase {
    const char* name;
    std::function<QMimeData*()> offer;
    std::array<int, 4> selection;  // before the paste; the current cell is its bottom-right corner
    Rows after;
};

// The caller owns the result until it hands it to the clipboard, which then deletes it.
QMimeData* plain(const QString& text) {
    auto* m = new QMimeData;
    m->setText(text);
    return m;
}

TEST_F(RangeCommands, PasteWritesCellsBlocksAndTextsInOneUndoStep) {
    // Text with tabs or line ends is split into a block whose first cell lands on the current
    // cell, and quotes keep a tab or line break inside one cell. From (3, 3) a 2 by 2 block needs
    // rows and columns 3 to 4, so the grid grows to 5 by 5 with empty cells elsewhere. Commas and
    // semicolons do not split.
    const std::vector<PasteCase> cases{
        {"tab text: a block from the current cell",
         [] { return plain("x\ty\n\"1\t2\"\t\"3\n4\"\n"); },
         {1, 1, 1, 1},
         {{"a0", "b0", "c0", "d0"},
          {"a1", "x", "y", "d1"},
          {"a2", "1\t2", "3\n4", "d2"},
          {"a3", "b3", "c3", "d3"}}},
        {"a block grows the grid",
         [] { return plain("p\tq\r\nr\ts\r\n"); },
         {3, 3, 3, 3},
         {{"a0", "b0", "c0", "d0", ""},
          {"a1", "b1", "c1", "d1", ""},
          {"a2", "b2", "c2", "d2", ""},
          {"a3", "b3", "c3", "p", "q"},
          {"", "", "", "r", "s"}}},
        {"our cells win over the text",
         [] {
             // Both formats are offered with different contents, so the result shows which one was
             // read. The values, a trailing \r\n and a lone quote, would not survive as plain
             // unquoted text.
             QMimeData* m = plain("ignored\ttext");
             m->setData(qg::kCellsMimeType,
                        qg::encodeCells(qg::CellBlock::fromRows({{"e\r\n", "\""}})));
             return m;
         },
         {0, 0, 0, 0},
         {{"e\r\n", "\"", "c0", "d0"},
          {"a1", "b1", "c1", "d1"},
          {"a2", "b2", "c2", "d2"},
          {"a3", "b3", "c3", "d3"}}},
        {"one text over a range fills each cell",
         [] { return plain("z"); },
         {1, 2, 2, 3},
         {{"a0", "b0", "c0", "d0"},
          {"a1", "b1", "c1", "d1"},
          {"a2", "z", "z", "d2"},
          {"a3", "z", "z", "d3"}}},
        {"one text, one cell",
         [] { return plain("only, this; one"); },
         {2, 0, 2, 0},
         {{"a0", "b0", "only, this; one", "d0"},
          {"a1", "b1", "c1", "d1"},
          {"a2", "b2", "c2", "d2"},
          {"a3", "b3", "c3", "d3"}}},
    };
    for (const PasteCase& c : cases) {
        // A new window for every case: the grid may have grown, and the check for exactly one step
        // needs an empty history.
        startWithLetters();
        const Rows before = cells();
        selectRange(c.selection[0], c.selection[1], c.selection[2], c.selection[3]);
        QApplication::clipboard()->setMimeData(c.offer());
        action("Paste1")->trigger();
        EXPECT_EQ(show(cells()), show(c.after)) << c.name;
        // Even a paste that grows the grid must be a single step, or one Undo would leave half of
        // it behind.
        EXPECT_EQ(doc().history().count(), 1) << c.name;
        action("Undo1")->trigger();
        EXPECT_EQ(show(cells()), show(before)) << c.name;
        action("Redo1")->trigger();
        EXPECT_EQ(show(cells()), show(c.after)) << c.name;
        form.reset();
    }
}

TEST_F(RangeCommands, CutAndDeleteClearTheRangeInOneStepEach) {
    startWithLetters();
    const Rows before = cells();
    const Rows cleared{{"a0", "b0", "c0", "d0"},
                       {"a1", "", "", "d1"},
                       {"a2", "", "", "d2"},
                       {"a3", "b3", "c3", "d3"}};
    // The keys go to the focused view, so the window has to be active first.
    showAndFocus();
    selectRange(1, 1, 2, 2);
    QTest::keyClick(view(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(show(cells()), show(cleared));
    EXPECT_EQ(QApplication::clipboard()->text(), "b1\tc1\nb2\tc2\n");
    EXPECT_EQ(doc().history().count(), 1);
    action("Undo1")->trigger();
    EXPECT_EQ(show(cells()), show(before));

    selectRange(1, 1, 2, 2);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(show(cells()), show(cleared));
    // Undo left the cut in the history as a step to redo. Delete replaces it, so the position is 1
    // again, not 2.
    EXPECT_EQ(doc().history().index(), 1);
    action("Undo1")->trigger();
    EXPECT_EQ(show(cells()), show(before));

    // In an open editor, Delete and Ctrl+X belong to the text being typed.
    selectRange(0, 0, 0, 0);
    // Opens the cell's editor; once pending events are handled it should hold the focus, which is
    // how it is found.
    view()->edit(view()->currentIndex());
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Clears any selection and puts the cursor before the "a", so Delete removes one letter and
    // "a0" becomes "0".
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), "0");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "0");
    // The typing has not been committed, so neither key may have touched the cell behind the
    // editor.
    EXPECT_EQ(grid().cell(0, 0), "a0");
}

// action is the object name of the command, and after is the whole grid it must leave.
struct ShapeCase {
    const char* name;
    const char* action;
    std::array<int, 4> selection;
    Rows after;
};

TEST_F(RangeCommands, InsertAndDeleteWhereTheCursorIsUndoInOneStep) {
    // The size of the selection sets how many rows or columns are inserted: {0, 1, 1, 2} spans
    // rows 1 and 2, so two empty rows go in below row 2. Row commands ignore the columns selected
    // and column commands the rows, so {2, 0, 3, 1} deletes rows 0 and 1 in full.
    const std::vector<ShapeCase> cases{
        {"row above",
         "InsertRowAbove1",
         {0, 1, 0, 1},
         {{"a0", "b0", "c0", "d0"},
          {"", "", "", ""},
          {"a1", "b1", "c1", "d1"},
          {"a2", "b2", "c2", "d2"},
          {"a3", "b3", "c3", "d3"}}},
        {"as many rows below a range as it has",
         "InsertRowBelow1",
         {0, 1, 1, 2},
         {{"a0", "b0", "c0", "d0"},
          {"a1", "b1", "c1", "d1"},
          {"a2", "b2", "c2", "d2"},
          {"", "", "", ""},
          {"", "", "", ""},
          {"a3", "b3", "c3", "d3"}}},
        {"as many rows above a range as it has",
         "InsertRowAbove1",
         {2, 2, 2, 3},
         {{"a0", "b0", "c0", "d0"},
          {"a1", "b1", "c1", "d1"},
          {"", "", "", ""},
          {"", "", "", ""},
          {"a2", "b2", "c2", "d2"},
          {"a3", "b3", "c3", "d3"}}},
        {"selected rows",
         "DeleteRows1",
         {2, 0, 3, 1},
         {{"a2", "b2", "c2", "d2"}, {"a3", "b3", "c3", "d3"}}},
        {"column left",
         "InsertColumnLeft1",
         {2, 0, 2, 0},
         {{"a0", "b0", "", "c0", "d0"},
          {"a1", "b1", "", "c1", "d1"},
          {"a2", "b2", "", "c2", "d2"},
          {"a3", "b3", "", "c3", "d3"}}},
        {"as many columns right of a range as it has",
         "InsertColumnRight1",
         {0, 0, 1, 3},
         {{"a0", "b0", "", "", "c0", "d0"},
          {"a1", "b1", "", "", "c1", "d1"},
          {"a2", "b2", "", "", "c2", "d2"},
          {"a3", "b3", "", "", "c3", "d3"}}},
        {"as many columns left of a range as it has",
         "InsertColumnLeft1",
         {1, 0, 3, 0},
         {{"a0", "", "", "", "b0", "c0", "d0"},
          {"a1", "", "", "", "b1", "c1", "d1"},
          {"a2", "", "", "", "b2", "c2", "d2"},
          {"a3", "", "", "", "b3", "c3", "d3"}}},
        {"selected columns",
         "DeleteColumns1",
         {1, 2, 2, 3},
         {{"a0", "d0"}, {"a1", "d1"}, {"a2", "d2"}, {"a3", "d3"}}},
        {"every row leaves one empty row", "DeleteRows1", {0, 0, 3, 3}, {{"", "", "", ""}}},
    };
    startWithLetters();
    const Rows before = cells();
    for (const ShapeCase& c : cases) {
        selectRange(c.selection[0], c.selection[1], c.selection[2], c.selection[3]);
        // The window is shared, so the position is read before each command and compared with it.
        // The Undo at the end of a pass returns both the cells and the position to where they
        // were.
        const int steps = doc().history().index();
        action(c.action)->trigger();
        EXPECT_EQ(show(cells()), show(c.after)) << c.name;
        EXPECT_EQ(doc().history().index(), steps + 1) << c.name;
        action("Undo1")->trigger();
        EXPECT_EQ(show(cells()), show(before)) << c.name;
    }
    // Adding and removing at the end keep their keys.
    EXPECT_EQ(action("Add1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(action("Remove2")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
}

TEST_F(RangeCommands, InsertRowAboveTheHeadingGoesUnderIt) {
    startWithLetters();
    action("Label1")->trigger();
    grid().setCol(0);
    // Row 0 is the heading now. Inserting above it would push an empty row into its place, so the
    // new row has to land at index 1.
    grid().setRow(0);  // as Find can make a heading cell current
    action("InsertRowAbove1")->trigger();
    EXPECT_EQ(grid().row(0), (QStringList{"a0", "b0", "c0", "d0"}));
    EXPECT_EQ(grid().row(1), (QStringList{"", "", "", ""}));
    EXPECT_EQ(grid().fixedRows(), 1);
}

TEST_F(RangeCommands, SortDescendingKeepsTiesInOrderAndTheHeading) {
    start();
    grid().setColCount(2);
    grid().setRowCount(5);
    // "b" and "B" count as equal, and the second column tells them apart. Descending must keep 1
    // before 3; simply reversing an ascending result would swap them.
    const Rows rows{{"key", "n"}, {"b", "1"}, {"a", "2"}, {"B", "3"}, {"c", "4"}};
    for (int r = 0; r < 5; ++r) grid().setRow(r, rows[static_cast<std::size_t>(r)]);
    action("Label1")->trigger();
    action("SortDescending1")->trigger();
    EXPECT_EQ(show(cells()),
              show(Rows{{"key", "n"}, {"c", "4"}, {"b", "1"}, {"B", "3"}, {"a", "2"}}));
    action("SortAscending1")->trigger();
    EXPECT_EQ(show(cells()),
              show(Rows{{"key", "n"}, {"a", "2"}, {"b", "1"}, {"B", "3"}, {"c", "4"}}));
    // One Undo for each sort, leading back through the descending order to the rows as entered.
    action("Undo1")->trigger();
    action("Undo1")->trigger();
    EXPECT_EQ(show(cells()), show(rows));
}

TEST_F(RangeCommands, ContextMenuOffersTheRangeCommandsAndKeepsTheSelection) {
    startWithLetters();
    action("Label1")->trigger();
    form->resize(700, 400);
    showAndFocus();
    auto* menu = form->findChild<QMenu*>("CellMenu1");
    ASSERT_NE(menu, nullptr);
    QStringList names;
    // A submenu is listed by the name of its menu and a plain command by its own, while separators
    // are skipped. The comparison covers the order as well as the presence of entries.
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) names << (a->menu() ? a->menu()->objectName() : a->objectName());
    EXPECT_EQ(names, (QStringList{"Cut1", "Copy1", "Paste1", "Clear1", "InsertRowAbove1",
                                  "InsertRowBelow1", "DeleteRows1", "InsertColumnLeft1",
                                  "InsertColumnRight1", "DeleteColumns1", "SortAscending1",
                                  "SortDescending1", "SortDialog1", "FilterByValue1", "HideValue1",
                                  "CellReshape1", "CellFill1", "HideColumns1", "ShowAllColumns1"}));
    for (QAction* a : menu->actions()) EXPECT_FALSE(a->text().isEmpty() && !a->isSeparator());

    int shown = 0;
    // Counts the requests and hides the menu at once, so that an open popup does not take the
    // mouse events that follow.
    QObject::connect(view(), &qg::GridView::contextMenuWanted, menu, [&] {
        ++shown;
        menu->hide();
    });
    // A right click inside the range keeps it; outside, it moves the current cell there.
    selectRange(1, 1, 2, 2);
    QTest::mousePress(view()->viewport(), Qt::RightButton, {}, cellCentre(1, 1));
    // The press alone does not ask for the menu here, so the context menu event is sent
    // separately.
    QContextMenuEvent inside(QContextMenuEvent::Mouse, cellCentre(1, 1),
                             view()->viewport()->mapToGlobal(cellCentre(1, 1)));
    QApplication::sendEvent(view()->viewport(), &inside);
    EXPECT_TRUE(grid().selection() == (std::array<int, 4>{1, 1, 2, 2}))
        << showRange(grid().selection());
    QTest::mousePress(view()->viewport(), Qt::RightButton, {}, cellCentre(3, 3));
    EXPECT_TRUE(grid().selection() == (std::array<int, 4>{3, 3, 3, 3}))
        << showRange(grid().selection());
    // On a column heading: the column is selected for the menu.
    QHeaderView* h = view()->horizontalHeader();
    // Emits the header's signal directly instead of clicking. Column 0 is then selected from row
    // 1, leaving out the heading row.
    emit h->customContextMenuRequested(QPoint(h->sectionViewportPosition(0) + 20, 5));
    EXPECT_TRUE(grid().selection() == (std::array<int, 4>{0, 1, 0, 3}))
        << showRange(grid().selection());
    // One request came from the event inside the range and one from the column heading; the bare
    // press on (3, 3) added none.
    EXPECT_EQ(shown, 2);
}

}  // namespace
