// SPDX-License-Identifier: GPL-3.0-or-later
// Unsaved changes kept in a recovery file beside the window, and brought back after a crash.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <memory>

#include "core/EditSteps.h"
#include "core/UiTexts.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/FileHistory.h"
#include "session/RecoveryKeeper.h"
#include "session/RecoveryRestore.h"
#include "support/ScriptedPrompts.h"

namespace {

// Runs a document and its recovery keeper against a temporary folder and checks when the recovery
// file appears, what it brings back and when it goes. A Window leaving its scope unsaved plays the
// crash. Afterwards leftBehind() lists what remains, a second Window opens the same path, and
// restoreRecovered() puts the changes over it. The order matters, as the changes are applied to an
// already loaded document. Counting the heading as row 0, these bytes put Ann in row 1, Bo in row
// 2 and Cy in row 3.
const QByteArray kFile = "id,name\r\n1,Ann\r\n2,Bo\r\n3,Cy\r\n";

class Recovery : public ::testing::Test {
  protected:
    // Every test gets its own folder and a fresh people.csv, so no recovery file carries over from
    // another test.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("people.csv");
        writeFile(path, kFile);
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty, so comparing with non-empty bytes also catches
    // a missing file.
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A window's document, read from path, with its keeper.
    struct Window {
        // Declaration order counts: documents holds references to the members above it, and
        // keeper, declared last, is destroyed first, while doc still exists.
        qgtest::ScriptedPrompts prompts;
        qg::UiTexts texts;
        qg::Document doc;
        qg::FileHistory history;
        qg::DocumentController documents{doc, history, prompts, texts, nullptr};
        std::unique_ptr<qg::RecoveryKeeper> keeper;
        Window(const QString& path, const QString& folder) {
            // The file is opened before the keeper is made, so the keeper starts from the loaded
            // document. An empty path leaves a new document.
            if (!path.isEmpty()) documents.openCommandLineFile(path);
            keeper = std::make_unique<qg::RecoveryKeeper>(doc, folder);
            // Without a delay the write can start as soon as the event loop runs, which keeps the
            // tests short.
            keeper->delayMs = 0;
        }
        // Column first, then row. The change goes through the document's undo history, so it can
        // be undone like one made by a user.
        void edit(int c, int r, const QString& text) {
            doc.pushStep(qg::setCellStep(doc.grid(), c, r, text));
        }
    };
    QStringList recoveryFiles() const { return QDir(folder()).entryList({"*.qgr"}, QDir::Files); }
    QString folder() const { return dir.filePath("state/recovery"); }
    // Waits for the write the last change started.
    static void waitForWrite(qg::RecoveryKeeper& keeper) {
        // The spy must be connected before the event loop runs again, or the signal could pass
        // unseen. A failed assertion leaves only this helper, and the calling test carries on.
        QSignalSpy written(&keeper, &qg::RecoveryKeeper::written);
        ASSERT_TRUE(written.wait(5000));
        keeper.waitForWrites();
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(Recovery, ChangesAreWrittenAfterTheDelayAndBroughtBackInANewWindow) {
    {
        Window w(path, folder());
        w.edit(1, 2, "Bea");
        // Row 3 is Cy, so the document now differs from the file by one cell and one missing row.
        w.doc.pushStep(qg::removeRowsStep(w.doc.grid(), {3}));
        waitForWrite(*w.keeper);
        ASSERT_EQ(recoveryFiles().size(), 1);
        // The window object goes as in a crash: its document is not closed.
    }
    const auto left = qg::RecoveryKeeper::leftBehind(folder());
    ASSERT_EQ(left.size(), 1u);
    const qg::RecoveryRead& read = left.front().read;
    ASSERT_EQ(read.fault, qg::RecoveryFault::None);
    EXPECT_EQ(read.info.path, QFileInfo(path).absoluteFilePath());
    // Only the edited cell counts; the removed row does not.
    EXPECT_EQ(read.info.changedCells, 1);
    EXPECT_FALSE(qg::fileChangedSince(read.info));

    Window again(read.info.path, folder());
    EXPECT_FALSE(qg::fileChangedSince(read.info, again.doc));
    ASSERT_EQ(qg::restoreRecovered(read, again.doc), qg::RecoveryFault::None);
    // Hands the old recovery file to the new window's keeper, so that saving later removes that
    // same file.
    again.keeper->adopt(left.front().file);
    EXPECT_TRUE(again.doc.isModified());
    EXPECT_EQ(again.doc.grid().rowCount(), 3);
    EXPECT_EQ(again.doc.grid().cell(1, 2), "Bea");
    EXPECT_EQ(readFile(path), kFile);  // the file itself is untouched
    // Undo gives the file's own cells back.
    again.doc.history().undo();
    // A single undo takes back both the edit and the removed row, so the restored changes form one
    // step.
    EXPECT_EQ(again.doc.grid().cell(1, 2), "Bo");
    EXPECT_EQ(again.doc.grid().rowCount(), 4);
    again.doc.history().redo();
    // A running program keeps the file: it is not offered again.
    EXPECT_TRUE(qg::RecoveryKeeper::leftBehind(folder()).empty());
    // Saving removes it.
    again.documents.save();
    // Files are removed in the background too, so the test waits before it looks in the folder.
    again.keeper->waitForWrites();
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_EQ(readFile(path), QByteArray("id,name\r\n1,Ann\r\n2,Bea\r\n"));
}

TEST_F(Recovery, FileGoesWhenTheChangesAreGoneOrGivenUp) {
    Window w(path, folder());
    // Undone back to the file.
    w.edit(0, 1, "x");
    waitForWrite(*w.keeper);
    ASSERT_EQ(recoveryFiles().size(), 1);
    // Back at the saved state there is nothing left to recover, so the file must go without a
    // save.
    w.doc.history().undo();
    w.keeper->waitForWrites();
    EXPECT_TRUE(recoveryFiles().isEmpty());
    // Discarded (the window closed without saving).
    w.edit(0, 1, "y");
    waitForWrite(*w.keeper);
    ASSERT_EQ(recoveryFiles().size(), 1);
    w.keeper->discard();
    w.keeper->waitForWrites();
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_TRUE(qg::RecoveryKeeper::leftBehind(folder()).empty());
}

TEST_F(Recovery, NothingIsWrittenBeforeTheDelayNorWithoutChanges) {
    Window w(path, folder());
    // A minute is far longer than the test runs, so any file that appears comes from writeNow().
    w.keeper->delayMs = 60000;
    w.keeper->writeNow();  // nothing to keep
    w.keeper->waitForWrites();
    EXPECT_TRUE(recoveryFiles().isEmpty());
    w.edit(0, 1, "x");
    // Runs the event loop for a moment, giving a write that ignored the delay the chance to show
    // up.
    QTest::qWait(50);
    w.keeper->waitForWrites();
    EXPECT_TRUE(recoveryFiles().isEmpty());
    w.keeper->writeNow();
    w.keeper->waitForWrites();
    EXPECT_EQ(recoveryFiles().size(), 1);
}

// Saved, then changed again: the file no longer holds the lines the rows were read from, so the
// changes are kept whole.
TEST_F(Recovery, ChangesAfterASaveComeBackOverTheSavedFile) {
    {
        Window w(path, folder());
        // Removes Ann and saves, so Bo moves up to row 1 both in the file and in the grid. The
        // later edit at (1, 1) therefore changes Bo's name.
        w.doc.pushStep(qg::removeRowsStep(w.doc.grid(), {1}));
        w.documents.save();
        w.edit(1, 1, "Bea");
        waitForWrite(*w.keeper);
    }
    const auto left = qg::RecoveryKeeper::leftBehind(folder());
    ASSERT_EQ(left.size(), 1u);
    Window again(path, folder());
    ASSERT_EQ(qg::restoreRecovered(left.front().read, again.doc), qg::RecoveryFault::None);
    EXPECT_EQ(again.doc.grid().row(1), QStringList({"2", "Bea"}));
    EXPECT_EQ(again.doc.grid().row(2), QStringList({"3", "Cy"}));
    EXPECT_EQ(again.doc.grid().rowCount(), 3);
}

TEST_F(Recovery, AFileChangedSinceIsToldAndItsRowsAreNotMisplaced) {
    {
        Window w(path, folder());
        w.edit(1, 2, "Bea");
        waitForWrite(*w.keeper);
    }
    // The shorter file no longer has row 2, where the edit was made. Restoring has to refuse and
    // leave the document as loaded, rather than put "Bea" in another row.
    writeFile(path, "id,name\r\n1,Ann\r\n");
    const auto left = qg::RecoveryKeeper::leftBehind(folder());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(qg::fileChangedSince(left.front().read.info));
    Window again(path, folder());
    EXPECT_TRUE(qg::fileChangedSince(left.front().read.info, again.doc));
    EXPECT_EQ(qg::restoreRecovered(left.front().read, again.doc), qg::RecoveryFault::FileChanged);
    EXPECT_FALSE(again.doc.isModified());
    EXPECT_EQ(again.doc.grid().rowCount(), 2);
}

TEST_F(Recovery, ADamagedFileIsListedWithItsFault) {
    // No keeper has run in this test, so the folder has to be made before a file can be put in it.
    QDir().mkpath(folder());
    writeFile(folder() + "/torn.qgr", "QGRECOVR\x00\x00");
    const auto left = qg::RecoveryKeeper::leftBehind(folder());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().read.fault, qg::RecoveryFault::Damaged);
    qg::UiTexts texts;
    EXPECT_EQ(qg::recoveryFaultText(left.front().read.fault, texts),
              qg::UiTexts::english("recoverydamaged"));
}

TEST_F(Recovery, ANewDocumentWithoutFileComesBackWhole) {
    {
        Window w(QString(), folder());
        w.edit(0, 0, "typed");
        w.edit(5, 23, "by hand");
        waitForWrite(*w.keeper);
    }
    const auto left = qg::RecoveryKeeper::leftBehind(folder());
    ASSERT_EQ(left.size(), 1u);
    // The empty path marks changes that never belonged to a file, so they are restored into a new
    // document.
    EXPECT_TRUE(left.front().read.info.path.isEmpty());
    Window again(QString(), folder());
    ASSERT_EQ(qg::restoreRecovered(left.front().read, again.doc), qg::RecoveryFault::None);
    EXPECT_EQ(again.doc.grid().cell(0, 0), "typed");
    EXPECT_EQ(again.doc.grid().cell(5, 23), "by hand");
    EXPECT_TRUE(again.doc.isModified());
}

}  // namespace
