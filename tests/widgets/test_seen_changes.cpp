// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing changes that the user did not change, and every change is seen: Save as keeps the
// document's separator, the title names the file and its unsaved changes, the row and column
// keys show what they did, a first row of headings is offered as the heading row and kept out
// of a sort on request; and the small habits of spreadsheet users.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "core/EditSteps.h"
#include "csv/FileHistory.h"
#include "grid/CellDelegate.h"
#include "grid/FindController.h"
#include "grid/GridModel.h"
#include "grid/HeadingController.h"
#include "grid/SearchWidgets.h"
#include "support/FormFixture.h"
#include "support/SourceDir.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

// Drives the main form through its named actions, key presses and scripted dialog answers, then
// checks what the user would see: titles, notes, dialog entries, cell texts and widget sizes. A
// test of the fixture calls start() to build the form; settings or language files it depends on
// are written to the temporary folder before that. Answers are queued in prompts ahead of the
// action that asks, and the prompts shown are read back from the same object. Tests that need
// scrolling, focus or real widths also call showAt(). One test paints cell text into images and
// uses no form.
class SeenChanges : public FormFixture {
  protected:
    void open(const QString& name, const QByteArray& bytes) {
        form->documents().openCommandLineFile(writeFile(name, bytes));
    }
    // Shown and laid out, so that scrolling can be seen.
    void showAt(int width, int height) {
        form->show();
        form->resize(width, height);
        form->activateWindow();
        // ASSERT leaves only this helper: after a failed wait the calling test still runs on, with
        // the failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QApplication::processEvents();
    }
    // Takes a row of the grid and maps it with viewRow(), because the model's index wants the
    // view's row. The cell tested lies in the leftmost column in view, so sideways scrolling does
    // not spoil the answer; columnAt() gives -1 where there is no column, hence the max. A row
    // that is only partly in view counts.
    bool rowInView(int gridRow) const {
        const QModelIndex i = view()->gridModel()->index(view()->gridModel()->viewRow(gridRow),
                                                         std::max(0, view()->columnAt(0)));
        return view()->viewport()->rect().intersects(view()->visualRect(i)) &&
               view()->visualRect(i).isValid();
    }
    // The counterpart of rowInView(): it looks at the column's cell in the topmost row in view.
    // rowAt() already gives a row of the view, so nothing is mapped here.
    bool columnInView(int col) const {
        const QModelIndex i = view()->gridModel()->index(std::max(0, view()->rowAt(0)), col);
        return view()->visualRect(i).isValid() &&
               view()->viewport()->rect().intersects(view()->visualRect(i));
    }
    // ASSERT cannot be used in a function that returns a value, so a missing widget is reported by
    // name and null is still returned.
    QWidget* part(const char* name) const {
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void copyShippedLanguages() {
        for (const char* name : {"Deutsch.lng", "Français.lng"}) {
            // The names are UTF-8 in the source; read as Latin-1, the ç would turn into two
            // characters and the file would not be found.
            const QString file = QString::fromUtf8(name);
            QFile::copy(testSourceDir() + "/lang/" + file, tempPath("lang/" + file));
        }
    }
};

TEST_F(SeenChanges, SaveAsStartsOnTheDocumentsOwnSeparatorAndName) {
    start();
    // The remembered entry differs from what the semicolon and tab files should give, so those two
    // cases show that the document's separator wins over it.
    form->fileHistory().lastSaveFilter = 1;  // comma chosen last
    struct Case {
        const char* name;
        QByteArray bytes;
        int filter;
    };
    // The filter numbers stand for comma (1), semicolon (2) and tab (3). The semicolon file has
    // decimal commas on purpose: "Apfel;1,50;3" holds two semicolons and one comma, and must still
    // count as semicolon separated.
    const std::vector<Case> cases{{"comma.csv", "a,b\r\nc,d\r\n", 1},
                                  {"semi.csv", "Apfel;1,50;3\r\nBirne;2,00;4\r\n", 2},
                                  {"tabs.tsv", "a\tb\r\nc\td\r\n", 3}};
    for (const Case& c : cases) {
        open(c.name, c.bytes);
        // Cancelling means no file is written and no entry is chosen; only what the dialog
        // proposed is checked.
        prompts.fileAnswers.push_back(ScriptedPrompts::cancel());
        action("Saveas1")->trigger();
        ASSERT_EQ(prompts.last().kind, "save") << c.name;
        EXPECT_EQ(prompts.last().filterIndex, c.filter) << c.name;
        EXPECT_EQ(prompts.saveNames.last(), tempPath(c.name)) << c.name;
    }
    // A new document starts on the entry chosen last, with no name.
    form->fileHistory().lastSaveFilter = 3;
    action("New1")->trigger();
    prompts.fileAnswers.push_back(ScriptedPrompts::cancel());
    action("Saveas1")->trigger();
    EXPECT_EQ(prompts.last().filterIndex, 3);
    EXPECT_EQ(prompts.saveNames.last(), QString());
}

TEST_F(SeenChanges, SaveAsKeepsASemicolonFileSemicolonSeparated) {
    start();
    // Were this remembered comma entry used, the first line would be written as "Apfel,1,3" and
    // the comparison of the bytes at the end would fail.
    form->fileHistory().lastSaveFilter = 1;
    open("semi.csv", "Apfel;1;3\r\nBirne;2;4\r\n");
    const QString out = tempPath("copy.csv");
    // The dialog is closed on the entry it started on.
    prompts.fileAnswers.push_back(ScriptedPrompts::choose(out, 2));
    action("Saveas1")->trigger();
    // front() is the save dialog, the first prompt of this test, whatever else might be shown
    // after it.
    EXPECT_EQ(prompts.shown.front().filterIndex, 2);
    EXPECT_EQ(readFile(out), QByteArray("Apfel;1;3\r\nBirne;2;4\r\n"));
}

TEST_F(SeenChanges, TitleNamesTheFileAndMarksUnsavedChanges) {
    start();
    EXPECT_EQ(form->windowTitle(), "Quillgrid");
    open("people.csv", "a,b\r\nc,d\r\n");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("people.csv \u2013 Quillgrid"));
    // An edit made through pushStep() counts as an unsaved change, which puts the asterisk in
    // front of the name.
    doc().pushStep(qg::setCellStep(grid(), 0, 0, "x"));
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("*people.csv \u2013 Quillgrid"));
    // The document already has a path, so Save needs no file answer queued. It also leaves nothing
    // unsaved, so New1 below needs no answer either.
    action("Save1")->trigger();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("people.csv \u2013 Quillgrid"));
    action("New1")->trigger();
    EXPECT_EQ(form->windowTitle(), "Quillgrid");
}

TEST_F(SeenChanges, DownloadProgressHandsTheTitleBack) {
    start();
    open("people.csv", "a,b\r\n");
    form->updates().NewVersionLabel = "Quillgrid 9";
    // The progress is reported by a direct call, so no download takes place.
    form->updates().downloadProgress(1000, 500);
    const QString progress = form->windowTitle();
    EXPECT_NE(progress, QString::fromUtf8("people.csv \u2013 Quillgrid"));
    // An edit during the download leaves the progress in the title.
    doc().pushStep(qg::setCellStep(grid(), 0, 0, "x"));
    EXPECT_EQ(form->windowTitle(), progress);
    form->updates().downloadFailed();  // says so in a message, then gives the title back
    // The title before the download had no asterisk. Putting back a remembered string would fail
    // here: the title has to be made anew from the document, which was edited meanwhile.
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("*people.csv \u2013 Quillgrid"));
}

// One command with its expected result. The counts also give the place to look at: the last index
// after the command is the count less one.
struct KeyCase {
    const char* action;
    const char* note;
    int cols, rows;  // the counts after the command, from 40 columns and 300 rows
    bool row;        // the change is a row's (else a column's)
};

TEST_F(SeenChanges, RowAndColumnKeysShowWhatTheyChanged) {
    start();
    showAt(700, 400);
    const std::vector<KeyCase> cases{
        {"Add2", "Row added at the end. Ctrl+Z takes it back.", 40, 301, true},
        {"Remove2", "Last row removed. Ctrl+Z brings it back.", 40, 299, true},
        {"Add1", "Column added at the end. Ctrl+Z takes it back.", 41, 300, false},
        {"Remove1", "Last column removed. Ctrl+Z brings it back.", 39, 300, false},
    };
    for (const KeyCase& c : cases) {
        // Each pass starts from the same size and the top left cell, whatever the command before
        // it left behind.
        grid().setColCount(40);
        grid().setRowCount(300);
        grid().moveCurrent(0, 0, false);
        view()->scrollToTop();
        QApplication::processEvents();
        // Preconditions: if the last row or column were in view already, finding it there after
        // the command would prove nothing. The small window and the 300 by 40 grid make sure of
        // this.
        ASSERT_FALSE(rowInView(299)) << c.action;
        ASSERT_FALSE(columnInView(39)) << c.action;
        action(c.action)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(grid().colCount(), c.cols) << c.action;
        EXPECT_EQ(grid().rowCount(), c.rows) << c.action;
        // The last one left must be in view: after Add2 that is row 300 of 301, after Remove1
        // column 38 of 39.
        if (c.row)
            EXPECT_TRUE(rowInView(c.rows - 1)) << c.action;
        else
            EXPECT_TRUE(columnInView(c.cols - 1)) << c.action;
        auto* note = form->findChild<QLabel*>("StatusNote");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), c.note) << c.action;
        EXPECT_TRUE(note->isVisible()) << c.action;
        // The change is one step back.
        action("Undo1")->trigger();
        EXPECT_EQ(grid().colCount(), 40) << c.action;
        EXPECT_EQ(grid().rowCount(), 300) << c.action;
        // A move of the cursor ends the note.
        grid().moveCurrent(1, 1, false);
        EXPECT_EQ(note->text(), QString()) << c.action;
    }
}

TEST_F(SeenChanges, AFirstRowOfHeadingsIsOfferedAsTheHeadingRow) {
    start();
    // The first row is all words, while the columns below it hold numbers and dates; that contrast
    // is what the offer rests on here.
    open("data.csv", "name,amount,date\r\nApfel,1.50,2024-03-01\r\nBirne,2,2024-03-02\r\n");
    // isHidden() reads the widget's own flag, so the check does not depend on the window being
    // shown, as isVisible() would.
    ASSERT_FALSE(part("HeadingOffer1")->isHidden());
    EXPECT_EQ(form->findChild<QLabel*>("HeadingOfferText")->text(),
              QString::fromUtf8("First row looks like a heading \u2014"));
    auto* use = form->findChild<QToolButton*>("UseHeading1");
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->text(), "Use as heading");
    use->click();
    EXPECT_EQ(grid().fixedRows(), 1);
    EXPECT_TRUE(action("Label1")->isChecked());
    EXPECT_TRUE(part("HeadingOffer1")->isHidden());
    // A file of data alone offers nothing.
    action("Label1")->trigger();
    // Names stand in every row, so the first one does not stand out. The heading row was switched
    // off just before, so the hidden offer cannot be put down to that setting.
    open("plain.csv", "Alice,Smith\r\nBob,Jones\r\nCarol,Brown\r\n");
    EXPECT_TRUE(part("HeadingOffer1")->isHidden());
}

TEST_F(SeenChanges, SortAsksOnceWhetherTheFirstRowStaysOnTop) {
    start();
    const QByteArray bytes = "name,amount\r\nKiwi,3\r\nApfel,1\r\nBirne,2\r\n";
    struct Case {
        qg::Prompts::Answer answer;
        QStringList column0;
    };
    // With Yes the first row stays and the other three are sorted below it. With No it is sorted
    // like the rest, and "name" ends up after "Kiwi".
    const std::vector<Case> cases{
        {qg::Prompts::Answer::Yes, {"name", "Apfel", "Birne", "Kiwi"}},
        {qg::Prompts::Answer::No, {"Apfel", "Birne", "Kiwi", "name"}},
    };
    for (const Case& c : cases) {
        // Opening the file again gives a document that has not been asked yet. The list of prompts
        // is emptied after that, so only what the sorts ask is counted.
        open("data.csv", bytes);
        prompts.shown.clear();
        prompts.questionAnswers.push_back(c.answer);
        // Puts the cursor in column 0, the column whose order is compared below.
        grid().moveCurrent(0, 1, false);
        action("sort")->trigger();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last().text, "Keep the first row on top?");
        // Sorting again asks no more: the answer holds for the document.
        action("SortDescending1")->trigger();
        // Ends on ascending order again, which the expected lists need. With Yes, the first row
        // has then had to stay on top through three sorts.
        action("sort")->trigger();
        EXPECT_EQ(prompts.shown.size(), 1u);
        QStringList column0;
        for (int r = 0; r < grid().rowCount(); ++r) column0 << grid().cell(0, r);
        EXPECT_EQ(column0, c.column0);
    }
    // With the heading row on, nothing is asked: the heading stays anyway.
    open("data.csv", bytes);
    action("Label1")->trigger();
    prompts.shown.clear();
    action("sort")->trigger();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(grid().cell(0, 0), "name");
}

TEST_F(SeenChanges, BackspaceEmptiesTheCellAndStartsEditing) {
    start();
    showAt(700, 400);
    grid().setCell(1, 1, "abc");
    grid().moveCurrent(1, 1, false);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Backspace);
    // The cell is empty at once, while the editor is still open and nothing typed has been
    // committed. That is why Backspace is an undo step of its own.
    EXPECT_EQ(grid().cell(1, 1), QString());
    EXPECT_TRUE(view()->isEditing());
    // The keys go to the widget with the focus, which is now the editor inside the view and not
    // the view itself.
    QTest::keyClicks(QApplication::focusWidget(), "xy");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!view()->isEditing());
    EXPECT_EQ(grid().cell(1, 1), "xy");
    // Backspace and the typing are two steps back to "abc".
    action("Undo1")->trigger();
    action("Undo1")->trigger();
    EXPECT_EQ(grid().cell(1, 1), "abc");
}

TEST_F(SeenChanges, AltEnterBreaksTheLineInTheEditor) {
    start();
    showAt(700, 400);
    grid().moveCurrent(0, 0, false);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_F2);
    ASSERT_TRUE(view()->isEditing());
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClicks(editor, "one");
    // Return with Alt adds a line break and keeps the editor open; the plain Return further down
    // commits the text.
    QTest::keyClick(editor, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClicks(editor, "two");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!view()->isEditing());
    EXPECT_EQ(grid().cell(0, 0), "one\ntwo");
}

// Compares pixels: a line break must look exactly like the mark U+21B5 in its place, and "\r\n"
// must give one mark, not two. The last check rules out a plain blank, and would also fail if no
// text were painted at all.
TEST(CellPainting, LineBreaksAreMarkedNotHidden) {
    const auto paint = [](const QString& text) {
        QImage image(200, 20, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so without the fill two equal texts could give
        // unequal images.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        qg::drawCellText(&painter, QRect(0, 0, 200, 20), text, false);
        return image;
    };
    const QString mark = QString(QChar(0x21B5));
    EXPECT_EQ(paint("one\ntwo"), paint("one" + mark + "two"));
    EXPECT_EQ(paint("one\r\ntwo"), paint("one" + mark + "two"));
    EXPECT_NE(paint("one\ntwo"), paint("one two"));
}

TEST_F(SeenChanges, PositionPanelFitsTenMillionRows) {
    start();
    grid().setRowCount(10000000);
    grid().setColCount(10);
    grid().moveCurrent(9, 2000000, false);
    QLabel* panel = statusPanel(0);
    // X is the row and Y the column, both counted from one: column 9 and row 2000000 read
    // "X:2000001  Y:10".
    EXPECT_EQ(panel->text(), "X:2000001  Y:10");
    // A label narrower than its size hint would cut the number off.
    EXPECT_GE(panel->width(), panel->sizeHint().width());
    grid().moveCurrent(9, 9999999, false);
    EXPECT_EQ(panel->text(), "X:10000000  Y:10");
    EXPECT_GE(panel->width(), panel->sizeHint().width());
}

TEST_F(SeenChanges, AWindowLargerThanTheScreenIsFittedOntoIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Has to be written before start(), which builds the form with these settings. Shrinking alone
    // would not do: a window as wide as the screen but still at Left=480 would stick out on the
    // right, so it has to be moved too.
    writeFile("config/settings.cfg",
              "[Main]\r\nLeft=480\r\nTop=207\r\nWidth=" + QByteArray::number(screen.width() + 500) +
                  "\r\nHeight=" + QByteArray::number(screen.height() + 500) + "\r\n");
    start();
    EXPECT_TRUE(screen.contains(QRect(form->pos(), form->size())))
        << form->x() << "," << form->y() << " " << form->width() << "x" << form->height();
}

TEST_F(SeenChanges, FilterBarKeepsRoomForTheTextAndShowsItsNoteWhole) {
    copyShippedLanguages();
    start();
    showAt(1000, 500);
    // Labels differ in length between languages, so the room left for the text field and the note
    // is checked in each of them.
    for (const char* language : {"English", "Deutsch", "Français"}) {
        form->languages().applyLanguage(QString::fromUtf8(language));
        action("Filter1")->trigger();
        QApplication::processEvents();
        auto* text = form->findChild<QLineEdit*>("FilterText");
        auto* note = form->findChild<QLabel*>("FilterNote");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(note, nullptr);
        EXPECT_GE(text->width(), 200) << language;
        EXPECT_GE(note->width(), note->sizeHint().width()) << language;
        EXPECT_TRUE(note->isVisible()) << language;
    }
}

TEST_F(SeenChanges, FindRemembersTheLastTextAndOptions) {
    start();
    grid().setCell(2, 3, "Pear");
    // The step is queued first and works the dialog while the action runs. "pear" has to find
    // "Pear" in column 2, row 3, so case must not matter.
    prompts.dialogSteps.push_back([](QDialog* d) {
        d->findChild<QLineEdit*>("FindText")->setText("pear");
        d->findChild<QComboBox*>("FindMode")->setCurrentIndex(1);  // contains
        d->accept();
    });
    action("Find1")->trigger();
    EXPECT_EQ(grid().col(), 2);
    EXPECT_EQ(grid().row(), 3);
    QString text;
    // -1 is no entry of the box, so a second dialog that never opened cannot pass for a remembered
    // mode.
    int mode = -1;
    prompts.dialogSteps.push_back([&](QDialog* d) {
        text = d->findChild<QLineEdit*>("FindText")->text();
        mode = d->findChild<QComboBox*>("FindMode")->currentIndex();
        d->reject();
    });
    action("Find1")->trigger();
    EXPECT_EQ(text, "pear");
    EXPECT_EQ(mode, 1);
}

TEST_F(SeenChanges, StatusPanelsTellTheirValueToScreenReaders) {
    start();
    open("t.csv", "a;b\r\nc;d\r\n");
    grid().moveCurrent(1, 1, false);
    EXPECT_EQ(statusPanel(0)->accessibleName(), "Position");
    EXPECT_EQ(statusPanel(0)->accessibleDescription(), "X:2  Y:2");
    EXPECT_EQ(statusPanel(1)->accessibleDescription(), ";");
    EXPECT_EQ(statusPanel(2)->accessibleDescription(), tempPath("t.csv"));
    // Three empty rows join the two of the file. Only the row "c;d" contains "c", which gives "1
    // of 5 rows".
    grid().setRowCount(5);
    form->finds().showFilter();
    form->findChild<QLineEdit*>("FilterText")->setText("c");
    auto* rows = form->findChild<QLabel*>("StatusRows");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->accessibleName(), "Rows shown");
    EXPECT_EQ(rows->accessibleDescription(), "1 of 5 rows");
}

}  // namespace
