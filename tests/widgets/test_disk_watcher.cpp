// SPDX-License-Identifier: GPL-3.0-or-later
// A document's file changed on disk by another program.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/EditSteps.h"
#include "core/UiTexts.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/FileHistory.h"
#include "session/DiskWatcher.h"
#include "support/ScriptedPrompts.h"

namespace {

using State = qg::DiskWatcher::State;

// Changes a real file in a temporary folder and checks how DiskWatcher tells it, through state()
// and through a changedOnDisk signal that comes once the file has settled. Each test starts with
// the file already open in the document, so later writes are measured against what was read. The
// document is declared before the controller and the watcher that refer to it, and so outlives
// them.
class DiskChanges : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("data.csv");
        append("a,b\n1,2\n");
        documents.openCommandLineFile(path);
        ASSERT_EQ(doc.path(), path);
        watcher.settleMs = 150;
    }
    // Append mode creates a file that is not there. SetUp() uses this to make the first file, and
    // the removal test to bring one back.
    void append(const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }

    QTemporaryDir dir;
    QString path;
    qgtest::ScriptedPrompts prompts;
    qg::UiTexts texts;
    qg::Document doc;
    qg::FileHistory history;
    qg::DocumentController documents{doc, history, prompts, texts, nullptr};
    qg::DiskWatcher watcher{doc};
};

TEST_F(DiskChanges, AnAppendedLineIsReportedOnce) {
    QSignalSpy changed(&watcher, &qg::DiskWatcher::changedOnDisk);
    EXPECT_EQ(watcher.state(), State::AsRead);
    append("3,4\n");
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.first().first().value<State>(), State::Changed);
    EXPECT_EQ(watcher.state(), State::Changed);
    // More than twice the 150 ms settling time, so a second report of the same change would have
    // arrived by now.
    QTest::qWait(400);
    EXPECT_EQ(changed.size(), 1);
    // Read again, the document agrees with its file.
    documents.openCommandLineFile(path);
    EXPECT_EQ(watcher.state(), State::AsRead);
}

TEST_F(DiskChanges, AFileStillGrowingIsReportedOnlyOnceItSettles) {
    watcher.settleMs = 400;
    QSignalSpy changed(&watcher, &qg::DiskWatcher::changedOnDisk);
    QElapsedTimer writing;
    writing.start();
    qint64 lastWrite = 0;
    for (int i = 0; i < 6; ++i) {
        append("5,6\n");
        lastWrite = writing.elapsed();
        QTest::qWait(50);  // well below the settling time between writes
    }
    EXPECT_TRUE(changed.isEmpty()) << "reported while still being written";
    ASSERT_TRUE(changed.wait(5000));
    // The last write comes after about 250 ms, so the report may come at about 630 ms at the
    // earliest (250 + 400 - 20 for timer tolerance). A settling time counted from the first write
    // would end near 400 ms and fail here.
    EXPECT_GE(writing.elapsed(), lastWrite + watcher.settleMs - 20);
    QTest::qWait(400);
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(DiskChanges, OwnSavesAreNoChanges) {
    QSignalSpy changed(&watcher, &qg::DiskWatcher::changedOnDisk);
    // The edit makes the saved bytes differ from those read at first, so the save really changes
    // the file under the watcher.
    doc.pushStep(qg::setCellStep(doc.grid(), 0, 1, "x"));
    documents.save();
    EXPECT_EQ(watcher.state(), State::AsRead);
    QTest::qWait(500);
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(DiskChanges, ARemovedFileIsGoneAndItsReturnIsSeen) {
    QSignalSpy changed(&watcher, &qg::DiskWatcher::changedOnDisk);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.last().first().value<State>(), State::Gone);
    EXPECT_EQ(watcher.state(), State::Gone);
    // The spy still holds the earlier Gone report, hence last() and not first() below.
    append("new,file\n");
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.last().first().value<State>(), State::Changed);
}

}  // namespace
