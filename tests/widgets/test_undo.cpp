// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "platform/ErrorGuard.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;
using Answer = qg::Prompts::Answer;

namespace {

// Compares snapshots of the grid taken around editing commands to show that undo and redo restore
// it exactly, and runs commands that would discard a document against scripted answers to the save
// question. snap() fills a Snapshot from the shown document, and the stream operator prints it
// when a comparison fails. Answers are queued in prompts beforehand, and questionsAsked() counts
// the questions recorded there. The larger tests are tables of named lambdas: the lambdas act as
// the user, and the loop below them holds the checks that apply to the whole table.
const QByteArray kPeople = "name;age;city\r\nann;31;Oslo\r\nbob;27;Rome\r\ncid;45;Bonn\r\n";
const QByteArray kOther = "x,y\r\n1,2\r\n";

// The visible state that undo has to restore, including the current cell, the column widths and
// the heading mark. The modified flag and the history are not part of it, so tests check those
// separately.
struct Snapshot {
    int cols = 0, rows = 0, fixedRows = 0, col = 0, row = 0;
    std::vector<int> widths;
    std::vector<QStringList> cells;
    QString path;
    bool label = false;
    // A member added to Snapshot must be added here as well, or undo could lose it without a test
    // failing.
    bool operator==(const Snapshot& o) const {
        return cols == o.cols && rows == o.rows && fixedRows == o.fixedRows && col == o.col &&
               row == o.row && widths == o.widths && cells == o.cells && path == o.path &&
               label == o.label;
    }
};

// GoogleTest uses this operator to print both sides of a failed EXPECT_EQ; without it the message
// would show only raw bytes. Rows are printed one to a line, with cells joined by a bar.
std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    os << s.cols << "x" << s.rows << " fixed " << s.fixedRows << " at " << s.col << "," << s.row
       << " label " << s.label << " path " << s.path.toStdString() << " widths";
    for (int w : s.widths) os << " " << w;
    for (const QStringList& r : s.cells) os << "\n  " << r.join('|').toStdString();
    return os;
}

class Undo : public FormFixture {
  protected:
    Snapshot snap() {
        // Filled by position, so the values must follow the order of the members. The first five
        // are plain ints, and swapping two of them would still compile. The empty braces stand for
        // cells, which the loop below fills.
        Snapshot s{grid().colCount(),
                   grid().rowCount(),
                   grid().fixedRows(),
                   grid().col(),
                   grid().row(),
                   grid().colWidths(),
                   {},
                   doc().path(),
                   action("Label1")->isChecked()};
        for (int r = 0; r < grid().rowCount(); ++r) s.cells.push_back(grid().row(r));
        return s;
    }
    // A cell edited in place, the way the grid's editor hands it over.
    void editCell(int c, int r, const QString& text) {
        // The row is given as a grid row and goes through viewRow() to become the model's row; the
        // column is used as it is. setData() with EditRole is the call an item delegate makes when
        // an edit is committed.
        qg::GridModel* model = view()->gridModel();
        model->setData(model->index(model->viewRow(r), c), text, Qt::EditRole);
    }
    void focusGrid() {
        // Key shortcuts and QApplication::focusWidget() depend on an active window, so the form is
        // shown and activated before the grid takes the focus. The events are then processed so
        // that these changes have taken effect when the test goes on.
        form->show();
        QApplication::setActiveWindow(form.get());
        view()->setFocus();
        QApplication::processEvents();
    }
    // Counts the prompts of kind "question" only; file dialogs and messages in the same list are
    // left out.
    int questionsAsked() const {
        return static_cast<int>(std::count_if(prompts.shown.begin(), prompts.shown.end(),
                                              [](const auto& s) { return s.kind == "question"; }));
    }
};

TEST_F(Undo, EditMenuStartsWithUndoAndRedoEnabledOnlyWhenThereIsSomethingToDo) {
    start();
    const QList<QAction*> items = menu("Edit1")->actions();
    // An ASSERT, because the lines below index the first four items and would read past the end of
    // a shorter list.
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0], action("Undo1"));
    EXPECT_EQ(items[1], action("Redo1"));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3], action("Copy1"));
    EXPECT_EQ(action("Undo1")->text(), "&Undo");
    EXPECT_EQ(action("Redo1")->text(), "&Redo");
    EXPECT_EQ(action("Undo1")->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
    EXPECT_EQ(action("Redo1")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    EXPECT_FALSE(action("Undo1")->isEnabled());
    EXPECT_FALSE(action("Redo1")->isEnabled());
    action("Add1")->trigger();
    EXPECT_TRUE(action("Undo1")->isEnabled());
    EXPECT_FALSE(action("Redo1")->isEnabled());
    action("Undo1")->trigger();
    EXPECT_FALSE(action("Undo1")->isEnabled());
    EXPECT_TRUE(action("Redo1")->isEnabled());
    // Captions follow the language in use.
    form->texts().apply([](const QString& key, const QString& english) {
        // Keys other than these two get their English text back, so the rest of the window keeps
        // its captions.
        return key == "undo"   ? QString("Rückgängig")
               : key == "redo" ? QString("Wiederholen")
                               : english;
    });
    emit form->languages().textsApplied();  // the table changed outside a language file
    EXPECT_EQ(action("Undo1")->text(), "Rückgängig");
    EXPECT_EQ(action("Redo1")->text(), "Wiederholen");
}

// One row of the table. prepare may move the current cell or toggle the heading mark but must
// leave nothing to undo, which the loop asserts; run must then add exactly one step to the
// history.
struct CommandCase {
    const char* name;
    std::function<void()> prepare;  // after the file is opened, before the command
    std::function<void()> run;
};

TEST_F(Undo, EachCommandIsOneStepThatUndoesAndRedoesExactly) {
    const QString people = writeFile("people.csv", kPeople);
    start();
    focusGrid();
    const auto at = [this](int c, int r) {
        grid().setCol(c);
        grid().setRow(r);
    };
    const std::vector<CommandCase> cases{
        {"edit in place", [&] { at(2, 3); }, [&] { editCell(2, 3, "Graz"); }},
        {"paste",
         [&] {
             at(1, 2);
             // Two lines of text in one paste must still count as one step.
             QApplication::clipboard()->setText("two\nlines");
         },
         [&] { action("Paste1")->trigger(); }},
        {"add a column", [&] { at(2, 1); }, [&] { action("Add1")->trigger(); }},
        {"remove a column",
         [&] {
             at(2, 1);
             // An unusual width on the column about to be removed: undo has to bring the width
             // back along with the cells, and the snapshot compares both.
             grid().setColWidth(2, 61);
         },
         [&] { action("Remove1")->trigger(); }},
        {"add a row", [&] { at(0, 3); }, [&] { action("Add2")->trigger(); }},
        {"remove a row", [&] { at(1, 3); }, [&] { action("Remove2")->trigger(); }},
        {"remove the row under the heading",
         [&] {
             action("Label1")->trigger();
             // The file has a heading and three rows, so two removals leave one row under the
             // heading for the command itself to take away.
             action("Remove2")->trigger();
             action("Remove2")->trigger();
             doc().history().clear();  // the case is about the last removal only
             at(1, 1);
         },
         [&] { action("Remove2")->trigger(); }},
        {"delete selected line",
         [&] {
             at(1, 1);
             view()->setFocus();
         },
         [&] { action("DeleteSelected1")->trigger(); }},
        // The first row of people.csv looks like headings: the sort asks about it first, and No
        // sorts it with the rest.
        {"sort",
         [&] {
             at(0, 2);
             // Queued in prepare because the question comes up while run is executing. This is the
             // one question the whole table may cause.
             prompts.questionAnswers.push_back(Answer::No);
         },
         [&] { action("sort")->trigger(); }},
        {"sort below the heading",
         [&] {
             // With the heading mark on, the first row is known to be a heading, so this sort asks
             // nothing.
             action("Label1")->trigger();
             at(2, 2);
         },
         [&] { action("sort")->trigger(); }},
        {"new",
         [&] {
             // New also drops the heading mark, the current cell and the path, so its single undo
             // step has to restore more than cells.
             action("Label1")->trigger();
             at(2, 3);
         },
         [&] { action("New1")->trigger(); }},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        form->documents().openDroppedFile(people);  // unmodified here: no question
        // Several cases switch the mark on by triggering Label1, which is a toggle. Starting from
        // off makes that trigger mean the same thing in whatever order the cases run.
        form->edits().setHeadingMark(false);
        c.prepare();
        ASSERT_FALSE(action("Undo1")->isEnabled());
        const Snapshot before = snap();
        c.run();
        const Snapshot done = snap();
        // Guards against a command that did nothing, for which the comparisons after undo and redo
        // would pass without proving anything.
        ASSERT_FALSE(done == before);
        EXPECT_EQ(doc().history().count(), 1);
        // New is the exception: it leaves a step to undo, yet the empty document counts as
        // unmodified.
        EXPECT_TRUE(doc().isModified() || QString(c.name) == "new");
        action("Undo1")->trigger();
        EXPECT_EQ(snap(), before);
        EXPECT_FALSE(doc().isModified());
        // The panel shows the path, which matters most for New, where undo has to put the file's
        // path back.
        EXPECT_EQ(statusPanel(2)->text(), people);
        action("Redo1")->trigger();
        EXPECT_EQ(snap(), done);
        // The second undo shows that redo left the step usable, and it leaves the document
        // unmodified for the next case.
        action("Undo1")->trigger();
        EXPECT_EQ(snap(), before);
        EXPECT_FALSE(action("Undo1")->isEnabled());
    }
    EXPECT_EQ(questionsAsked(), 1);  // the sort's question about the first row
}

TEST_F(Undo, MixedStepsUndoneToTheStartGiveTheOpenedFileBack) {
    const QString people = writeFile("people.csv", kPeople);
    start({people});
    focusGrid();
    const Snapshot opened = snap();
    QApplication::clipboard()->setText("pasted");
    prompts.questionAnswers = {Answer::No};  // the first row looks like headings: sort it too
    action("sort")->trigger();
    editCell(0, 1, "zed");
    action("Add1")->trigger();
    action("Add2")->trigger();
    // Column 3 and row 4 exist only because of Add1 and Add2: the file itself has columns 0 to 2
    // and rows 0 to 3. Undoing the paste therefore has to happen before those two are undone.
    grid().setCol(3);
    grid().setRow(4);
    action("Paste1")->trigger();
    grid().setRow(2);
    view()->setFocus();
    action("DeleteSelected1")->trigger();
    action("Remove1")->trigger();
    action("sort")->trigger();
    prompts.questionAnswers = {Answer::No};
    action("New1")->trigger();
    editCell(0, 0, "new text");
    action("Remove2")->trigger();
    // Taken before the first undo, so that redoing the whole way can be compared with it, current
    // cell included.
    const Snapshot end = snap();
    int steps = 0;
    while (action("Undo1")->isEnabled()) {
        action("Undo1")->trigger();
        ++steps;
    }
    // Sort, edit, add column, add row, paste, delete line, remove column, sort, New, edit and
    // remove row make 11. Moving the current cell in between adds no step.
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(snap(), opened);
    EXPECT_FALSE(doc().isModified());
    action("Save1")->trigger();
    EXPECT_EQ(readFile(people), kPeople);
    while (action("Redo1")->isEnabled()) action("Redo1")->trigger();
    EXPECT_EQ(snap(), end);
    EXPECT_EQ(questionsAsked(), 2);  // before the first sort and before New
}

TEST_F(Undo, OpeningAFileStartsANewHistory) {
    const QString people = writeFile("people.csv", kPeople);
    const QString other = writeFile("other.csv", kOther);
    start({people});
    action("Add1")->trigger();
    // An undo followed by a new command leaves one step in the history, so there is something for
    // the newly opened file to clear.
    action("Undo1")->trigger();
    action("Add2")->trigger();
    prompts.questionAnswers = {Answer::No};
    form->documents().openDroppedFile(other);
    EXPECT_EQ(doc().path(), other);
    EXPECT_FALSE(action("Undo1")->isEnabled());
    EXPECT_FALSE(action("Redo1")->isEnabled());
    EXPECT_EQ(doc().history().count(), 0);
    // A file that cannot be read leaves the document and its history alone.
    action("Add1")->trigger();
    prompts.questionAnswers = {Answer::No};
    // runGuarded() turns the failed read into a message prompt, as the check on the prompt's kind
    // confirms. Called bare, the failure would end the test instead.
    qg::runGuarded(prompts, form.get(),
                   [&] { form->documents().openDroppedFile(tempPath("missing.csv")); });
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(doc().path(), other);
    // The question was answered No, but the read failed afterwards, so the changes must still be
    // there to undo.
    EXPECT_TRUE(action("Undo1")->isEnabled());
}

TEST_F(Undo, SaveMarksTheDocumentUnmodifiedAndUndoingAwayFromItModifiesIt) {
    const QString people = writeFile("people.csv", kPeople);
    start({people});
    editCell(0, 1, "ada");
    EXPECT_TRUE(doc().isModified());
    action("Save1")->trigger();
    EXPECT_FALSE(doc().isModified());
    // The save was made with one step applied. Undoing to zero steps moves away from what is on
    // disk, so the document is modified; redoing to one step matches the disk again.
    action("Undo1")->trigger();
    EXPECT_TRUE(doc().isModified());
    action("Redo1")->trigger();
    EXPECT_FALSE(doc().isModified());
    // Save as too.
    editCell(0, 2, "bea");
    // The name is given without an extension, and the saved path ends in .csv.
    prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("copy"), 2)};
    action("Saveas1")->trigger();
    EXPECT_FALSE(doc().isModified());
    EXPECT_EQ(doc().path(), tempPath("copy.csv"));
}

TEST_F(Undo, KeysWalkTheHistoryButAnOpenEditorKeepsThemForItsText) {
    start();
    focusGrid();
    action("Add1")->trigger();
    // A new document has 6 columns, so two additions make 8. The keys below then walk 8, 7, 6, 7,
    // 8, with Ctrl+Y and Ctrl+Shift+Z both redoing.
    action("Add1")->trigger();
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid().colCount(), 7);
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid().colCount(), 6);
    QTest::keyClick(view(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(grid().colCount(), 7);
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(grid().colCount(), 8);

    view()->edit(view()->currentIndex());
    QApplication::processEvents();
    ASSERT_TRUE(view()->isEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "abc");
    ASSERT_EQ(editor->text(), "abc");
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    // Only a difference is checked, since how much typing one undo takes back is up to QLineEdit.
    // The unchanged column count shows that the key did not reach the document's history.
    EXPECT_NE(editor->text(), "abc");
    EXPECT_EQ(grid().colCount(), 8);
    QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "abc");
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), "abc");
    EXPECT_EQ(grid().colCount(), 8);
    // Both column additions are still applied, so none of the keys pressed in the editor moved the
    // history.
    EXPECT_EQ(doc().history().index(), 2);
    // The menu item works on the editor too while it is open.
    action("Undo1")->trigger();
    EXPECT_NE(editor->text(), "abc");
    EXPECT_EQ(doc().history().index(), 2);
    // Escape drops the typed text without committing it, so no step is added and the next Ctrl+Z
    // undoes a column, 8 to 7.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(view()->isEditing());
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid().colCount(), 7);
}

// run performs the command, and proceeded tells afterwards whether the document was really given
// up. Both are used with each of the three answers.
struct GuardCommand {
    const char* name;
    std::function<void()> run;
    std::function<bool()> proceeded;
};

TEST_F(Undo, SaveChangesQuestionGuardsEveryCommandThatDiscardsTheDocument) {
    // Written anew by the close and Exit commands on each run, so the result of one answer is not
    // mistaken for that of the next.
    bool closed = false;
    int exitCode = -1;
    const std::vector<GuardCommand> commands{
        {"New", [&] { action("New1")->trigger(); }, [&] { return doc().path().isEmpty(); }},
        {"Open",
         [&] {
             prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("other.csv"), 1)};
             action("Open1")->trigger();
         },
         [&] { return doc().path() == tempPath("other.csv"); }},
        {"drop", [&] { form->documents().openDroppedFile(tempPath("other.csv")); },
         [&] { return doc().path() == tempPath("other.csv"); }},
        {"close",
         [&] {
             form->show();
             closed = form->close();
         },
         [&] { return closed && !form->isVisible(); }},
        {"Exit",
         [&] {
             // Queued so that it fires inside the exec() below. If the user cancels, nothing else
             // would end that loop, so the lambda leaves it with 7, which proceeded can tell from
             // the 0 of a real exit.
             QTimer::singleShot(0, form.get(), [&] {
                 action("Exit1")->trigger();
                 if (!form->exitRequested()) QCoreApplication::exit(7);
             });
             exitCode = QCoreApplication::exec();
         },
         [&] { return exitCode == 0; }},
    };
    for (const GuardCommand& command : commands) {
        for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
            SCOPED_TRACE(std::string(command.name) + " answered " +
                         std::to_string(static_cast<int>(answer)));
            const QString people = writeFile("people.csv", kPeople);
            writeFile("other.csv", kOther);
            // A settings file left by an earlier round would spoil the check that a cancelled
            // command writes none.
            QFile::remove(tempPath("config/settings.cfg"));
            start({people});
            editCell(1, 2, "99");
            prompts.shown.clear();
            prompts.fileAnswers.clear();
            prompts.questionAnswers = {answer};
            command.run();
            // Exactly one question per command, whatever the answer; the lines after it need that
            // question to exist.
            ASSERT_EQ(questionsAsked(), 1);
            const auto& asked = *std::find_if(prompts.shown.begin(), prompts.shown.end(),
                                              [](const auto& s) { return s.kind == "question"; });
            EXPECT_EQ(asked.title, "Quillgrid");
            EXPECT_EQ(asked.text, "Save changes to people.csv?");
            EXPECT_EQ(asked.icon, qg::Prompts::Icon::Question);
            EXPECT_TRUE(asked.withCancel);
            const QByteArray onDisk = readFile(people);
            if (answer == Answer::Yes) {
                EXPECT_TRUE(onDisk.contains("bob;99;Rome")) << onDisk.constData();
                EXPECT_TRUE(command.proceeded());
            } else if (answer == Answer::No) {
                EXPECT_EQ(onDisk, kPeople);
                EXPECT_TRUE(command.proceeded());
            } else {
                EXPECT_EQ(onDisk, kPeople);
                EXPECT_FALSE(command.proceeded());
                // After Cancel nothing may have moved: same path, same edited cell, still
                // modified, and the edit can still be undone.
                EXPECT_EQ(doc().path(), people);
                EXPECT_EQ(grid().cell(1, 2), "99");
                EXPECT_TRUE(doc().isModified());
                EXPECT_TRUE(action("Undo1")->isEnabled());
                EXPECT_FALSE(QFile::exists(tempPath("config/settings.cfg")));
            }
            form->hide();
        }
    }
}

TEST_F(Undo, YesOnAnUntitledDocumentGoesThroughSaveAsAndCancellingThatCancelsTheCommand) {
    start();
    editCell(0, 0, "draft");
    prompts.questionAnswers = {Answer::Yes};
    // Yes on a document without a path opens a save dialog. Cancelling it counts as cancelling the
    // whole command, so the draft stays.
    prompts.fileAnswers = {ScriptedPrompts::cancel()};
    action("New1")->trigger();
    EXPECT_EQ(prompts.shown[0].text, "Save changes to Untitled?");
    EXPECT_EQ(prompts.last().kind, "save");
    EXPECT_EQ(grid().cell(0, 0), "draft");
    EXPECT_TRUE(doc().isModified());

    form->show();
    prompts.questionAnswers = {Answer::Yes};
    prompts.fileAnswers = {ScriptedPrompts::cancel()};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());

    prompts.questionAnswers = {Answer::Yes};
    prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("draft"), 1)};
    action("New1")->trigger();
    // Just the one filled cell is written, without the empty columns and rows of the new document
    // around it.
    EXPECT_EQ(readFile(tempPath("draft.csv")), "draft\r\n");
    EXPECT_TRUE(grid().cell(0, 0).isEmpty());
    EXPECT_TRUE(doc().path().isEmpty());
}

// setUp may change, save or undo as it likes but must end with an unmodified document, which the
// loop checks before it opens the other file.
struct QuietCase {
    const char* name;
    std::function<void()> setUp;
};

TEST_F(Undo, AnUnmodifiedDocumentIsNeverAskedAbout) {
    const QString people = writeFile("people.csv", kPeople);
    const QString other = writeFile("other.csv", kOther);
    const std::vector<QuietCase> cases{
        {"just opened", [] {}},
        {"edit undone",
         [&] {
             editCell(0, 1, "x");
             action("Undo1")->trigger();
         }},
        {"edit saved",
         [&] {
             editCell(0, 1, "x");
             action("Save1")->trigger();
         }},
        {"saved, edited, undone to the save",
         [&] {
             editCell(0, 1, "x");
             action("Save1")->trigger();
             // The save was made after one step. Two more steps and two undos return to that
             // point, so the document is unmodified although its history is not empty.
             action("Add2")->trigger();
             action("Add1")->trigger();
             action("Undo1")->trigger();
             action("Undo1")->trigger();
         }},
        {"edited, then New",
         [&] {
             editCell(0, 1, "x");
             prompts.questionAnswers = {Answer::No};
             action("New1")->trigger();
             // The question about New was expected here; forgetting it keeps the count below to
             // what opening the next file asks.
             prompts.shown.clear();
         }},
        {"edit undone, New",
         [&] {
             editCell(0, 1, "x");
             action("Undo1")->trigger();
             action("New1")->trigger();
         }},
    };
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases save an "x" into the file, so it is written afresh each time.
        writeFile("people.csv", kPeople);
        start({people});
        c.setUp();
        EXPECT_FALSE(doc().isModified());
        form->documents().openDroppedFile(other);
        EXPECT_EQ(doc().path(), other);
        EXPECT_EQ(questionsAsked(), 0);
        prompts.shown.clear();
    }
    // After New, the first edit makes the untitled document worth asking about.
    start({people});
    action("New1")->trigger();
    EXPECT_FALSE(doc().isModified());
    editCell(0, 0, "typed after New");
    EXPECT_TRUE(doc().isModified());
    // Cancel keeps the untitled document, which the empty path confirms.
    prompts.questionAnswers = {Answer::Cancel};
    form->documents().openDroppedFile(other);
    EXPECT_EQ(prompts.last().text, "Save changes to Untitled?");
    EXPECT_TRUE(doc().path().isEmpty());
    prompts.shown.clear();
    // A fresh program with nothing done closes without a word.
    start();
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(questionsAsked(), 0);
}

}  // namespace
