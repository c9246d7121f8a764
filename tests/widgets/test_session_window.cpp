// SPDX-License-Identifier: GPL-3.0-or-later
// The window keeps its document's unsaved changes, and a start after a crash offers them back.
#include <QDir>
#include <QSignalSpy>
#include <QUndoStack>

#include <QFile>
#include <QTest>

#include "core/EditSteps.h"
#include "session/DiskWatcher.h"
#include "session/RecoveryKeeper.h"
#include "session/SessionController.h"
#include "support/FormFixture.h"

namespace {

using Answer = qg::Prompts::Answer;

// Takes the window through a crash, a refused recovery, a close without saving and changes made to
// the file from outside, and compares the disk with what the window shows. editAndKeep() makes an
// edit and waits until its recovery file is written; form.reset() then drops the window without
// closing it, and a second start() in the same temporary folder meets what was left. For outside
// changes the tests append to or remove the file, then wait for the window to react or trigger
// Save. Answers must be in prompts before the step that asks.
class SessionWindow : public qgtest::FormFixture {
  protected:
    // A folder that does not exist also gives an empty list, so a test that expects files has to
    // check for them itself.
    QStringList recoveryFiles() const {
        return QDir(tempPath("config/recovery")).entryList({"*.qgr"}, QDir::Files);
    }
    // Edits the window's document and waits until its changes are on disk.
    void editAndKeep(int c, int r, const QString& text) {
        doc().pushStep(qg::setCellStep(grid(), c, r, text));
        qg::RecoveryKeeper* keeper = form->session().keeperOf(doc());
        ASSERT_NE(keeper, nullptr);
        // The spy has to exist before writeNow(), or the signal would be missed. One edit must
        // give exactly one write.
        QSignalSpy written(keeper, &qg::RecoveryKeeper::written);
        keeper->writeNow();
        keeper->waitForWrites();
        ASSERT_EQ(written.size(), 1);
    }
    const QByteArray kBytes = "a,b\n1,2\n3,4\n";
};

TEST_F(SessionWindow, ChangesLeftByACrashComeBackInTheNextWindow) {
    const QString path = writeFile("data.csv", kBytes);
    start({path});
    editAndKeep(1, 2, "changed");
    form.reset();  // gone without closing, as in a crash
    ASSERT_EQ(recoveryFiles().size(), 1);

    // Set before start(), because the question comes up while the window starts.
    prompts.questionAnswers = {Answer::Yes};
    // No path is given this time, so the file and its edit can only come back through the recovery
    // file.
    start();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().kind, "question");
    EXPECT_TRUE(prompts.last().text.contains("data.csv")) << prompts.last().text.toStdString();
    EXPECT_TRUE(prompts.last().text.contains("1 changed cells"));
    EXPECT_EQ(doc().path(), path);
    EXPECT_EQ(grid().cell(1, 2), "changed");
    EXPECT_TRUE(doc().isModified());
    EXPECT_EQ(readFile(path), kBytes);     // recovery never touches the file
    EXPECT_EQ(recoveryFiles().size(), 1);  // kept until saved

    action("Save1")->trigger();
    // Waits for the keeper to finish before the recovery folder is looked at.
    form->session().keeperOf(doc())->waitForWrites();
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_EQ(readFile(path), QByteArray("a,b\n1,2\n3,changed\n"));
}

TEST_F(SessionWindow, DeclinedChangesGo) {
    const QString path = writeFile("data.csv", kBytes);
    start({path});
    editAndKeep(0, 1, "x");
    form.reset();
    prompts.questionAnswers = {Answer::No};
    start();
    // After No the window starts on an empty, unnamed document, and the recovery file is gone, so
    // the next start has nothing to offer.
    EXPECT_TRUE(doc().path().isEmpty());
    EXPECT_FALSE(doc().isModified());
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

TEST_F(SessionWindow, ClosingWithoutSavingGivesTheChangesUp) {
    const QString path = writeFile("data.csv", kBytes);
    start({path});
    editAndKeep(0, 1, "x");
    ASSERT_EQ(recoveryFiles().size(), 1);
    prompts.questionAnswers = {Answer::No};  // save the changes? No
    // Unlike form.reset() alone, close() asks about the unsaved changes. No lets the window close
    // and drops the recovery file with the edit.
    EXPECT_TRUE(form->close());
    form.reset();
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_EQ(readFile(path), kBytes);
}

// Writes past the form, as another program would. The file is closed when the function returns, so
// the bytes are out before the test goes on.
void append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bytes);
}

TEST_F(SessionWindow, AnUnchangedDocumentIsReadAgainWhenItsFileChanges) {
    const QString path = writeFile("data.csv", kBytes);
    start({path});
    // Set before the file is touched, and far below the 5 seconds the test is ready to wait.
    form->session().watcherOf(doc())->settleMs = 100;
    // The cursor is moved off the first cell, so that a reading that lost its place would show.
    grid().setRow(2);
    grid().setCol(1);
    append(path, "5,6\n");
    QTRY_COMPARE_WITH_TIMEOUT(grid().rowCount(), 4, 5000);
    EXPECT_EQ(grid().cell(0, 3), "5");
    EXPECT_EQ(grid().row(), 2);
    EXPECT_EQ(grid().col(), 1);
    EXPECT_FALSE(doc().isModified());
    EXPECT_EQ(form->findChild<QLabel*>("StatusNote")->text(),
              "data.csv changed on disk and was read again.");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SessionWindow, AChangedDocumentAsksBeforeItIsReadAgain) {
    const QString path = writeFile("data.csv", kBytes);
    start({path});
    form->session().watcherOf(doc())->settleMs = 100;
    // This unsaved edit is what turns the silent reading of the test above into a question.
    doc().pushStep(qg::setCellStep(grid(), 0, 1, "mine"));
    prompts.questionAnswers = {Answer::No};  // keep my version
    append(path, "5,6\n");
    // The macro wants the same type on both sides, hence the std::size_t.
    QTRY_COMPARE_WITH_TIMEOUT(prompts.shown.size(), std::size_t(1), 5000);
    EXPECT_EQ(prompts.last().text,
              "data.csv changed on disk. Read it again and lose your changes?");
    EXPECT_EQ(grid().cell(0, 1), "mine");
    EXPECT_EQ(grid().rowCount(), 3);
    // Save then asks before it writes over the other program's change.
    prompts.questionAnswers = {Answer::No};
    action("Save1")->trigger();
    EXPECT_EQ(prompts.last().text, "data.csv changed on disk since it was read. Overwrite it?");
    // After No the file still holds the line appended from outside.
    EXPECT_EQ(readFile(path), kBytes + "5,6\n");
    prompts.questionAnswers = {Answer::Yes};
    action("Save1")->trigger();
    // The line "5,6" is gone: the window never read it, and Save writes the document as a whole.
    EXPECT_EQ(readFile(path), QByteArray("a,b\nmine,2\n3,4\n"));
    EXPECT_FALSE(doc().isModified());
}

TEST_F(SessionWindow, SaveAsksBeforeItWritesAFileThatWasRemoved) {
    const QString path = writeFile("data.csv", kBytes);
    start({path});
    doc().pushStep(qg::setCellStep(grid(), 0, 1, "mine"));
    ASSERT_TRUE(QFile::remove(path));
    prompts.questionAnswers = {Answer::No};
    // Save itself has to notice that the file is missing. After No it must not create it, and the
    // edit stays unsaved.
    action("Save1")->trigger();
    EXPECT_EQ(prompts.last().text,
              "data.csv was removed from disk since it was read. Save it anyway?");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(doc().isModified());
}

}  // namespace
