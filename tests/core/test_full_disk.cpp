// SPDX-License-Identifier: GPL-3.0-or-later
// Writers on a full file system: every one reports the failure, keeps the old file byte for byte
// and leaves no temporary file. Needs a real small file system, so it mounts a tmpfs (root only).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/mount.h>
#include <unistd.h>

#include "core/Error.h"
#include "core/FileIO.h"
#include "core/Grid.h"
#include "core/csv/CsvWriter.h"
#include "core/export/ExportHtml.h"
#include "core/export/ExportXls.h"
#include "core/export/ExportXml.h"
#include "platform/core/ProfileFile.h"

namespace {

const QByteArray kOldBytes = "name;age\r\nAnn;31\r\nBo;7\r\n";

// A 1 MB tmpfs holding target.csv and a filler that takes every free byte.
class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
        ASSERT_TRUE(folder_.isValid());
        mount_ = QFile::encodeName(folder_.path());
        if (::mount("tmpfs", mount_.constData(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
        mounted_ = true;
        writeFile(target(), kOldBytes);
        QFile filler(path("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // Even one more byte cannot be stored now.
        QFile probe(path("probe"));
        ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
        EXPECT_FALSE(probe.write("x", 1) == 1 && probe.flush());
        probe.close();
        QFile::remove(path("probe"));
    }
    void TearDown() override {
        if (mounted_) ::umount2(mount_.constData(), MNT_DETACH);
    }

    QString path(const QString& name) const { return folder_.filePath(name); }
    QString target() const { return path(QStringLiteral("target.csv")); }
    static void writeFile(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QStringList entries() const {
        return QDir(folder_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
    }

  private:
    QTemporaryDir folder_;
    QByteArray mount_;
    bool mounted_ = false;
};

struct Writer {
    const char* name;
    std::function<void(const QString&)> write;
    const char* message;  // how the error starts; %1 is the target's path
};

TEST_F(FullDisk, EveryWriterFailsAndKeepsTheOldFile) {
    qg::Grid grid;
    grid.setColCount(2);
    grid.setRowCount(2);
    grid.setCell(0, 1, QStringLiteral("x"));
    const std::vector<Writer> writers{
        {"small buffered write", [](const QString& p) { qg::writeFileAtomic(p, "tiny\r\n"); },
         "Cannot create file \"%1\". No space left on device"},
        {"streamed write larger than the disk",
         [](const QString& p) {
             qg::AtomicFile file(p);
             const QByteArray chunk(100 * 1024, 'a');
             for (int i = 0; i < 30; ++i) file.write(chunk);
             file.commit();
         },
         "Cannot create file \"%1\". No space left on device"},
        {"save as CSV",
         [&grid](const QString& p) {
             qg::AtomicFile file(p);
             qg::TextEncoding encoding = qg::TextEncoding::Utf8;
             qg::writeCsv(grid, QLatin1Char(';'), encoding,
                          [&file](const char* data, qsizetype size) { file.write(data, size); });
             file.commit();
         },
         "Cannot create file \"%1\". No space left on device"},
        {"XML export", [&grid](const QString& p) { qg::ExportXml(grid, p, QStringLiteral("d")); },
         "Cannot create file \"%1\". No space left on device"},
        {"HTML export", [&grid](const QString& p) { qg::ExportHtml(grid, p, {}); },
         "Cannot create file \"%1\". No space left on device"},
        {"Excel export", [&grid](const QString& p) { qg::ExportXls(grid, p); },
         "Cannot create file \"%1\". No space left on device"},
        {"profile file",
         [](const QString& p) {
             qg::ProfileFile file = qg::ProfileFile::load(p);
             file.writeString(QStringLiteral("Main"), QStringLiteral("Top"), QStringLiteral("12"));
             file.save();
         },
         "Unable to write to %1"},
    };
    const QStringList before = entries();
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        try {
            w.write(target());
            ADD_FAILURE() << "reported success";
        } catch (const qg::Error& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(w.message).arg(target()));
        }
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), kOldBytes);
        EXPECT_EQ(entries(), before);  // no temporary file left
    }
}

TEST(AtomicFile, KeepsModeFollowsLinksAndLeavesNoTemporary) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.csv"));
    qg::writeFileAtomic(real, "old");
    ASSERT_TRUE(
        QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(real, link));

    qg::writeFileAtomic(link, "new");

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new");
    EXPECT_EQ(QFile::permissions(real) & 0x7077,  // owner, group, others
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name),
              (QStringList{QStringLiteral("link.csv"), QStringLiteral("real.csv")}));
}

TEST(AtomicFile, DiscardedOrAbandonedWriteLeavesTheTargetAlone) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("t.csv"));
    qg::writeFileAtomic(target, "old");
    {
        qg::AtomicFile file(target);
        file.write(QByteArray(600 * 1024, 'z'));  // past the buffer: bytes reach the temporary file
    }                                             // abandoned, as when a writer throws
    {
        qg::AtomicFile file(target);
        file.write("x");
        file.discard();
    }
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("t.csv")});
}

}  // namespace
