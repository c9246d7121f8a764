// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed part-way must not leave its temporary file beside the target for ever: the next
// save of the same target removes what such a save left, and nothing of other files or of a save
// still running.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/FileIO.h"

namespace {

QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

TEST(SaveTemporaries, TheNextSaveRemovesStaleOnesOfItsTargetOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("name.csv");
    writeFile(target, "old\r\n");
    const QStringList stale{"name.csv.1x2y3z.part", "name.csv.k.part"};
    const QStringList kept{"other.csv.1x2y3z.part", "name.csv.part", "name.csv.ABC.part",
                           "name.csv.abc.part.bak", "xname.csv.abc.part"};
    for (const QString& name : stale + kept) writeFile(dir.filePath(name), "half a save");
    // A save of the same target still running holds its temporary file: it stays.
    const QString running = dir.filePath("name.csv.running1.part");
    writeFile(running, "being written");
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    qg::writeFileAtomic(target, "new\r\n");
    ::close(held);

    QStringList expected = kept;
    expected << "name.csv"
             << "name.csv.running1.part";
    expected.sort();
    EXPECT_EQ(entries(dir), expected);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("new\r\n"));
}

TEST(SaveTemporaries, AFileBeingWrittenHasNoNameWhereTheFileSystemAllows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const int probe = ::open(folder.constData(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "no files without a name here";
    ::close(probe);
    const QString target = dir.filePath("name.csv");
    {
        qg::AtomicFile file(target);
        file.write(QByteArray(1 << 20, 'x'));
        // Killed now, nothing would be left.
        EXPECT_EQ(entries(dir), QStringList());
        file.commit();
    }
    EXPECT_EQ(entries(dir), QStringList{"name.csv"});
    EXPECT_EQ(QFileInfo(target).size(), 1 << 20);
}
