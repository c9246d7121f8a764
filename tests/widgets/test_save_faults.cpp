// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's Save, Save as and Export when the file system says no: a full disk, a read-only
// folder. The old file stays as it was, nothing else is left beside it, and the error box names
// the file and the reason. Also a document whose file was deleted or replaced while it was open.
#include <sys/mount.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>

#include "core/TextCodec.h"
#include "core/csv/CsvWriter.h"
#include "support/FormFixture.h"

using qg::Prompts;
using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

// Drives the form through its actions and compares the bytes on disk, the folder's listing and the
// last prompt shown. Two tests work on a private tmpfs mounted below the temporary folder and are
// skipped when it cannot be mounted; the third uses the temporary folder itself. On the tmpfs the
// order counts: mount, write the file, open and edit it, and only then fill or remount, because
// the set-up itself needs a disk that can be written.
const QByteArray kOld = "name,city\r\nAnn,Oslo\r\n";

class SaveFaults : public FormFixture {
  protected:
    void TearDown() override {
        form.reset();
        // MNT_DETACH takes the mount out of the tree even while something on it is still open,
        // where a plain unmount would fail as busy. It comes before the base class's clean-up,
        // which then finds an ordinary folder.
        if (mounted_) umount2(QFile::encodeName(mnt()).constData(), MNT_DETACH);
        FormFixture::TearDown();
    }
    QString mnt() const { return tempPath("mnt"); }
    // A small tmpfs of its own, so that it can be filled or made read-only; false without root.
    bool mountSmallFileSystem() {
        if (geteuid() != 0) return false;
        QDir().mkpath(mnt());
        // Root can still be refused, for instance in a container, so the result of the mount
        // decides both the skip and whether TearDown unmounts.
        mounted_ = mount("tmpfs", QFile::encodeName(mnt()).constData(), "tmpfs", 0, "size=1m") == 0;
        return mounted_;
    }
    void fill() {
        QFile filler(QDir(mnt()).filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // QFile buffers its writes, so a full disk may only show when the block is flushed. The
        // file stays behind and keeps the disk full.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    void remountReadOnly() {
        ASSERT_EQ(mount("tmpfs", QFile::encodeName(mnt()).constData(), "tmpfs",
                        MS_REMOUNT | MS_RDONLY, "size=1m"),
                  0);
    }
    QStringList filesIn(const QString& folder) const {
        // Hidden files count too, so a leftover temporary file whose name starts with a dot would
        // also be noticed.
        QStringList names =
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    // The last box is the error box with the file's name and the reason.
    void expectCreateError(const QString& path, const QString& reason) {
        ASSERT_FALSE(prompts.shown.empty());
        const auto& box = prompts.last();
        EXPECT_EQ(box.kind, "message");
        EXPECT_EQ(box.icon, Prompts::Icon::Error);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(reason)) << box.text.toStdString();
    }

    bool mounted_ = false;
};

}  // namespace

TEST_F(SaveFaults, AFullDiskKeepsTheOldFileAndSaysWhy) {
    if (!mountSmallFileSystem()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString target = QDir(mnt()).filePath("target.csv");
    writeFile("mnt/target.csv", kOld);
    start({target});
    // Makes the new content over 2000 bytes long, against the 21 bytes of the old file.
    grid().setCell(0, 0, QString(2000, QLatin1Char('x')));
    fill();
    // Taken after fill(), so the list holds both the filler and target.csv.
    const QStringList before = filesIn(mnt());

    action("Save1")->trigger();
    expectCreateError(target, "No space left on device");
    EXPECT_EQ(readFile(target), kOld);
    EXPECT_EQ(filesIn(mnt()), before);

    const QString other = QDir(mnt()).filePath("other");
    // The name is given without an extension; the error below must name other.csv, the file that
    // would really have been created.
    prompts.fileAnswers = {ScriptedPrompts::choose(other, 1)};
    action("Saveas1")->trigger();
    expectCreateError(other + ".csv", "No space left on device");
    EXPECT_EQ(filesIn(mnt()), before);
    EXPECT_EQ(doc().path(), target);

    prompts.fileAnswers = {ScriptedPrompts::choose(target, 3)};
    // Answers the question about writing over the existing file; the error box must still come
    // after it.
    prompts.questionAnswers = {Prompts::Answer::Yes};
    action("Export1")->trigger();
    expectCreateError(target, "No space left on device");
    EXPECT_EQ(readFile(target), kOld);
    EXPECT_EQ(filesIn(mnt()), before);
}

TEST_F(SaveFaults, AReadOnlyFolderKeepsTheOldFileAndSaysWhy) {
    if (!mountSmallFileSystem()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString target = QDir(mnt()).filePath("target.csv");
    writeFile("mnt/target.csv", kOld);
    start({target});
    grid().setCell(0, 0, "changed");
    remountReadOnly();
    action("Save1")->trigger();
    expectCreateError(target, "Read-only file system");
    EXPECT_EQ(readFile(target), kOld);
    EXPECT_EQ(filesIn(mnt()), QStringList{"target.csv"});
}

TEST_F(SaveFaults, TheFileDeletedOrReplacedWhileOpenIsWrittenFromTheDocument) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> meddle;
    };
    const Case cases[] = {
        {"deleted", [](const QString& path) { QFile::remove(path); }},
        {"replaced by another file",
         [this](const QString& path) {
             writeFile("other.tmp", "x;y;z\r\n1;2;3\r\n4;5;6\r\n7;8;9\r\n");
             // The rename puts a different file at the path, while a handle opened earlier would
             // still see the old one. The next case is the opposite: the same file loses its
             // content.
             ASSERT_EQ(::rename(QFile::encodeName(tempPath("other.tmp")).constData(),
                                QFile::encodeName(path).constData()),
                       0);
         }},
        {"overwritten in place and cut short",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("zz");
         }},
    };
    // The 100000-byte cell makes the file large, so anything fetched from the path only at saving
    // would be missing after the file was cut to two bytes.
    const QByteArray content = "a,b\r\n\"c, d\",e\r\n" + QByteArray(100000, 'f') + ",g\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile("doc.csv", content);
        start({path});
        grid().setCell(1, 0, "B");
        c.meddle(path);
        // Save asks before it writes over (or in place of) the file another program changed.
        prompts.questionAnswers = {qg::Prompts::Answer::Yes};
        action("Save1")->trigger();
        EXPECT_TRUE(prompts.last().text.startsWith("doc.csv "))
            << prompts.last().text.toStdString();
        qg::TextEncoding encoding = qg::TextEncoding::Utf8;
        const QByteArray expected = qg::SaveCsvBytes(grid(), QChar(u','), encoding);
        EXPECT_EQ(readFile(path), expected);
        // The expected bytes come from the grid itself, so a damaged grid would match its own
        // output; this literal start guards against that.
        EXPECT_TRUE(expected.startsWith("a,B\r\n\"c, d\",e\r\nfff")) << expected.left(40).data();
        EXPECT_EQ(filesIn(dir.path()), QStringList{"doc.csv"});
        form.reset();
    }
}
