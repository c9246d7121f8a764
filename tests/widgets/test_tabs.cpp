// SPDX-License-Identifier: GPL-3.0-or-later
// Several documents at once: tabs, the question when the window closes, the last session.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTabBar>
#include <QUndoStack>

#include "core/EditSteps.h"
#include "core/SessionList.h"
#include "csv/FileHistory.h"
#include "csv/JobRunner.h"
#include "csv/Probe.h"
#include "grid/DocumentView.h"
#include "grid/FindController.h"
#include "grid/SearchWidgets.h"
#include "support/FormFixture.h"

namespace {

using qgtest::ScriptedPrompts;
using Answer = qg::Prompts::Answer;

// Drives the main window through its menu actions with scripted answers and checks that tabs,
// title, status panels and the stored session stay in step. Answers go into the queues of prompts
// before the action that uses them is triggered, and prompts.shown records what was asked. doc()
// and grid() mean the document of the tab shown, so a test that switches tabs also switches what
// they return. The session tests close and destroy the form, then call start() again over the same
// temp folder, where config/session.json carries the state across.
class Tabs : public qgtest::FormFixture {
  protected:
    DocumentTabs& tabs() const { return form->tabs(); }
    QString tabText(int i) const { return tabs().tabText(i); }
    // Pushes an undoable step straight onto the shown document, with no cell editor involved, so
    // the document becomes modified and Undo1 can take it back. The column comes before the row:
    // edit(0, 1, ...) writes the first cell of the second row.
    void edit(int col, int row, const QString& text) {
        doc().pushStep(qg::setCellStep(grid(), col, row, text));
    }
    // Runs the event loop a few rounds so that work queued by other queued work gets its turn too.
    // It does not wait for time to pass, so it is no substitute for waiting on a timer.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QString a, b;
    void SetUp() override {
        FormFixture::SetUp();
        a = writeFile("a.csv", "id,name\r\n1,Ann\r\n2,Bob\r\n");
        b = writeFile("b.csv", "x;y\r\n3;4\r\n5;6\r\n7;8\r\n");
    }
    void openInNewTab(const QString& path) {
        // The answer must be queued before the trigger, because the Open dialog asks for it while
        // the action runs.
        prompts.fileAnswers.push_back(ScriptedPrompts::choose(path, 1));
        action("OpenNewTab1")->trigger();
    }
};

TEST_F(Tabs, EachFileHasItsTabAndTheWindowFollowsTheTabShown) {
    start();
    openInNewTab(a);  // the untouched new document takes the first file
    ASSERT_EQ(tabs().count(), 1);
    openInNewTab(b);
    ASSERT_EQ(tabs().count(), 2);
    EXPECT_EQ(tabs().currentIndex(), 1);
    EXPECT_EQ(tabText(0), "a.csv");
    EXPECT_EQ(tabs().tabToolTip(1), b);
    EXPECT_EQ(form->windowTitle(), "b.csv \u2013 Quillgrid");
    EXPECT_EQ(statusPanel(1)->text(), ";");

    edit(0, 1, "changed");
    EXPECT_EQ(tabText(1), "*b.csv");
    EXPECT_TRUE(action("Undo1")->isEnabled());

    action("NextTab1")->trigger();  // round to the first
    EXPECT_EQ(tabs().currentIndex(), 0);
    EXPECT_EQ(doc().path(), a);
    EXPECT_EQ(form->windowTitle(), "a.csv \u2013 Quillgrid");
    EXPECT_EQ(statusPanel(1)->text(), ",");
    EXPECT_EQ(statusPanel(2)->text(), a);
    EXPECT_FALSE(action("Undo1")->isEnabled());  // the history is the shown document's
    // A disabled QAction ignores trigger(), so this must not reach the edit in b.csv; the check
    // after PrevTab1 still finds "changed" there.
    action("Undo1")->trigger();
    action("PrevTab1")->trigger();
    EXPECT_EQ(grid().cell(0, 1), "changed");
    action("Undo1")->trigger();
    EXPECT_EQ(grid().cell(0, 1), "3");
    EXPECT_EQ(tabText(1), "b.csv");
}

TEST_F(Tabs, AFileAlreadyOpenIsShownNotReadAgain) {
    start();
    openInNewTab(a);
    openInNewTab(b);
    // This unsaved edit is the evidence: reading b.csv from disk again would put the old value
    // back in the cell.
    edit(1, 1, "kept");
    // Open in this tab, New Tab's Open, a recent file and a drop all show the open tab.
    prompts.questionAnswers = {Answer::No};
    prompts.fileAnswers = {ScriptedPrompts::choose(a, 1)};
    // The modified b.csv is on show here. Choosing a.csv has to switch to its tab rather than
    // replace b.csv, so the count stays 2 and the index becomes 0.
    action("Open1")->trigger();
    EXPECT_EQ(tabs().count(), 2);
    EXPECT_EQ(tabs().currentIndex(), 0);
    openInNewTab(b);
    EXPECT_EQ(tabs().count(), 2);
    EXPECT_EQ(tabs().currentIndex(), 1);
    EXPECT_EQ(grid().cell(1, 1), "kept");
    form->showTab(0);
    emit form->fileHistory().chosen(b);
    EXPECT_EQ(tabs().count(), 2);
    EXPECT_EQ(tabs().currentIndex(), 1);
}

TEST_F(Tabs, ANewTabThatReadsNothingGoesAgain) {
    start();
    openInNewTab(a);
    prompts.fileAnswers = {ScriptedPrompts::cancel()};
    action("OpenNewTab1")->trigger();
    EXPECT_EQ(tabs().count(), 1);
    EXPECT_EQ(doc().path(), a);
    prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("missing.csv"), 1)};
    action("OpenNewTab1")->trigger();  // the read error is shown, and the tab goes
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(tabs().count(), 1);
    EXPECT_EQ(doc().path(), a);
}

TEST_F(Tabs, CloseTabAsksAboutChangesAndTheLastTabLeavesANewDocument) {
    start();
    openInNewTab(a);
    openInNewTab(b);
    edit(0, 1, "x");
    prompts.questionAnswers = {Answer::Cancel};
    action("CloseTab1")->trigger();
    EXPECT_EQ(tabs().count(), 2);
    EXPECT_EQ(prompts.last().text, "Save changes to b.csv?");
    prompts.questionAnswers = {Answer::No};
    action("CloseTab1")->trigger();
    settle();
    ASSERT_EQ(tabs().count(), 1);
    EXPECT_EQ(doc().path(), a);
    // Answering No closes the tab and leaves the file as it was on disk.
    EXPECT_EQ(readFile(b), "x;y\r\n3;4\r\n5;6\r\n7;8\r\n");
    action("CloseTab1")->trigger();  // unmodified: no question
    settle();
    ASSERT_EQ(tabs().count(), 1);
    EXPECT_TRUE(doc().path().isEmpty());
    EXPECT_FALSE(doc().isModified());
}

TEST_F(Tabs, SeveralDroppedFilesOpenInTabsAndTheOthersAreNamedOnce) {
    start();
    const QString prose = writeFile("notes.dat", "Dear Ann,\r\nsee you soon\r\n");
    const QString tsv = writeFile("t.tsv", "p\tq\r\n");
    // Four paths give two tabs: a.csv and t.tsv open, notes.dat is refused without stopping the
    // files after it, and the second a.csv only brings its tab to the front.
    form->dropFiles({a, prose, tsv, a});
    ASSERT_EQ(tabs().count(), 2);
    EXPECT_EQ(tabText(0), "a.csv");
    EXPECT_EQ(tabText(1), "t.tsv");
    EXPECT_EQ(tabs().currentIndex(), 0);  // the last one dropped was open already
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.last().text.endsWith("\n\nnotes.dat")) << prompts.last().text.toStdString();
}

TEST_F(Tabs, SeveralFilesOnTheCommandLineOpenInTabs) {
    start({a, b});
    settle();
    ASSERT_EQ(tabs().count(), 2);
    EXPECT_EQ(tabText(0), "a.csv");
    EXPECT_EQ(tabText(1), "b.csv");
}

TEST_F(Tabs, AJobInOneTabLeavesTheOtherTabsCommandsOn) {
    start();
    openInNewTab(b);
    bool checked = false;
    // The hook runs in the middle of the copy job, which lets the test look at the commands while
    // the first tab is busy and then from a second, idle tab.
    qg::probe::jobHold(doc().jobs()).run = [&] {
        EXPECT_FALSE(action("Paste1")->isEnabled());
        form->newTab();
        EXPECT_TRUE(action("Paste1")->isEnabled());
        EXPECT_TRUE(action("Save1")->isEnabled());
        form->showTab(0);
        EXPECT_FALSE(action("Paste1")->isEnabled());
        checked = true;
    };
    action("Copy1")->trigger();
    // Reaches the first document by its index, whichever tab is shown, and drops the lambda
    // because it holds references to this test's locals.
    qg::probe::jobHold(form->tabs().tab(0).view->document().jobs()).run = nullptr;
    // Without this flag the test would pass even if the hook were never called, since the checks
    // inside it would simply not run.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(action("Paste1")->isEnabled());
    EXPECT_EQ(tabs().count(), 2);
}

TEST_F(Tabs, ClosingTheWindowAsksOnceAboutEveryModifiedDocument) {
    start();
    openInNewTab(a);
    edit(0, 1, "a2");
    openInNewTab(b);
    edit(0, 1, "b2");
    prompts.dialogAnswers = {QMessageBox::Cancel};
    EXPECT_FALSE(form->close());
    ASSERT_EQ(prompts.last().kind, "dialog");
    EXPECT_EQ(prompts.last().title, "Quillgrid");
    prompts.dialogAnswers = {QMessageBox::Save};
    EXPECT_TRUE(form->close());
    // One Save answer writes both files, not just the one in the tab shown.
    EXPECT_EQ(readFile(a), "id,name\r\na2,Ann\r\n2,Bob\r\n");
    EXPECT_EQ(readFile(b), "x;y\r\nb2;4\r\n5;6\r\n7;8\r\n");
    EXPECT_EQ(prompts.shown.size(), 4u);  // two Open dialogs, the question twice
}

TEST_F(Tabs, DiscardAllClosesWithoutWriting) {
    start();
    openInNewTab(a);
    edit(0, 1, "a2");
    form->newTab();
    edit(0, 0, "new");
    prompts.dialogAnswers = {QMessageBox::Discard};
    EXPECT_TRUE(form->close());
    EXPECT_EQ(readFile(a), "id,name\r\n1,Ann\r\n2,Bob\r\n");
}

TEST_F(Tabs, TheLastSessionComesBackWithItsPlacesAndFilter) {
    start();
    openInNewTab(a);
    action("Filter1")->trigger();
    form->view().filterBar().textEdit()->setText("Bob");
    form->finds().applyFilter();
    ASSERT_TRUE(doc().filtered());
    openInNewTab(b);
    grid().select(qg::CellRange{1, 2, 1, 2}, 1, 2);
    form->showTab(1);
    ASSERT_TRUE(form->close());
    const std::optional<qg::SessionList> stored =
        qg::sessionFromJson(readFile(tempPath("config/session.json")));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->tabs.size(), 2u);
    EXPECT_EQ(stored->tabs[0].filter, "Bob");
    EXPECT_EQ(stored->current, 1);

    // Destroying the form and starting again stands for a second run of the program, which has
    // only the files in the temp folder to go by.
    form.reset();
    start();
    settle();
    ASSERT_EQ(tabs().count(), 2);
    EXPECT_EQ(tabs().currentIndex(), 1);
    EXPECT_EQ(doc().path(), b);
    EXPECT_EQ(grid().row(), 2);
    EXPECT_EQ(grid().col(), 1);
    form->showTab(0);
    EXPECT_TRUE(doc().filtered());
    EXPECT_EQ(form->view().filterBar().textEdit()->text(), "Bob");
}

TEST_F(Tabs, AGoneFileIsSkippedWithOneNoteAndTheSettingSwitchesRestoreOff) {
    start();
    openInNewTab(a);
    openInNewTab(b);
    ASSERT_TRUE(form->close());
    form.reset();
    // Forgets the prompts of the first run, so the check for an empty list below speaks for the
    // restart alone.
    prompts.shown.clear();
    QFile::remove(a);
    start();
    settle();
    ASSERT_EQ(tabs().count(), 1);
    EXPECT_EQ(doc().path(), b);
    EXPECT_EQ(form->findChild<QLabel*>("StatusNote")->text(),
              "1 file(s) of the last session are gone and were not opened.");
    EXPECT_TRUE(prompts.shown.empty());

    action("RestoreSession1")->trigger();  // off
    ASSERT_TRUE(form->close());
    // The earlier close had left a session file; closing with the setting off must also take that
    // one away, or the next start would bring b.csv back.
    EXPECT_FALSE(QFile::exists(tempPath("config/session.json")));
    form.reset();
    start();
    settle();
    EXPECT_TRUE(doc().path().isEmpty());
}

TEST_F(Tabs, ABrokenSessionFileIsNotedAndNothingElseHappens) {
    // The JSON stops inside the tabs array, so it cannot be parsed.
    writeFile("config/session.json", "{\"format\": \"quillgrid-session\", \"tabs\": [");
    start();
    settle();
    EXPECT_EQ(tabs().count(), 1);
    EXPECT_TRUE(form->findChild<QLabel*>("StatusNote")
                    ->text()
                    .startsWith("The last session could not be read: "));
}

}  // namespace
