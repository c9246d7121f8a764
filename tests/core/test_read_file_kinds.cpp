// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a document refuses everything but a regular file before opening it: a named pipe would
// block the reader until some writer came, a device like /dev/zero would fill the memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

#include "core/Error.h"
#include "core/FileIO.h"

namespace {

struct KindCase {
    const char* name;
    std::function<QString(const QDir&)> make;  // creates the path to read in the folder
    const char* reason;                        // the reason the message ends with
};

QString readError(const QString& path) {
    try {
        qg::readWholeFile(path);
    } catch (const qg::Error& e) {
        return e.text();
    }
    return QString();
}

}  // namespace

TEST(ReadFileKinds, WhatIsNoRegularFileIsRefusedAtOnceWithItsReason) {
    const std::vector<KindCase> cases{
        {"folder",
         [](const QDir& d) {
             d.mkdir("sub.csv");
             return d.filePath("sub.csv");
         },
         "Is a directory"},
        {"named pipe",
         [](const QDir& d) {
             const QString p = d.filePath("pipe.csv");
             EXPECT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0);
             return p;
         },
         "It is a named pipe, not a regular file"},
        {"link to /dev/zero",
         [](const QDir& d) {
             const QString p = d.filePath("zero.csv");
             EXPECT_TRUE(QFile::link("/dev/zero", p));
             return p;
         },
         "It is a device, not a regular file"},
        {"link loop",
         [](const QDir& d) {
             QFile::link(d.filePath("loop2.csv"), d.filePath("loop1.csv"));
             QFile::link(d.filePath("loop1.csv"), d.filePath("loop2.csv"));
             return d.filePath("loop1.csv");
         },
         "Too many levels of symbolic links"},
        {"dangling link",
         [](const QDir& d) {
             QFile::link(d.filePath("gone.csv"), d.filePath("dangling.csv"));
             return d.filePath("dangling.csv");
         },
         "No such file or directory"},
    };
    for (const KindCase& c : cases) {
        QTemporaryDir dir;
        const QString path = c.make(QDir(dir.path()));
        const auto begin = std::chrono::steady_clock::now();
        const QString message = readError(path);
        EXPECT_EQ(message, QStringLiteral("Cannot open file \"%1\". %2").arg(path, c.reason))
            << c.name;
        // A generous bound: it only tells a refusal from a reader that blocked or ran on.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5)) << c.name;
    }
}

TEST(ReadFileKinds, LinksToRegularFilesAndOddNamesAreRead) {
    QTemporaryDir dir;
    const QString odd = dir.filePath("line\nbreak ;\"name\".csv");
    QFile file(odd);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a,b\r\n");
    file.close();
    EXPECT_EQ(qg::readWholeFile(odd), QByteArray("a,b\r\n"));
    const QString link = dir.filePath("link.csv");
    ASSERT_TRUE(QFile::link(odd, link));
    EXPECT_EQ(qg::readWholeFile(link), QByteArray("a,b\r\n"));
    const QString empty = dir.filePath("empty.csv");
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_EQ(qg::readWholeFile(empty), QByteArray());
}

TEST(ReadFileKinds, AFileWithoutReadPermissionNamesTheReason) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads the file anyway";
    QTemporaryDir dir;
    const QString path = dir.filePath("secret.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0), 0);
    EXPECT_EQ(readError(path),
              QStringLiteral("Cannot open file \"%1\". Permission denied").arg(path));
}

// Every byte comes back whatever the size, also around the small read that looks for more after
// a full buffer; a file whose size says 0 but holds text (as under /proc) is read to its end.
TEST(ReadFileKinds, EveryByteOfFilesOfAnySize) {
    QTemporaryDir dir;
    for (const qsizetype size : {qsizetype(1), qsizetype(4095), qsizetype(4096), qsizetype(4097),
                                 qsizetype(65536), qsizetype(300001)}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        const QString path = dir.filePath(QStringLiteral("f%1.csv").arg(size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_EQ(qg::readWholeFile(path), bytes) << size;
    }
    const QByteArray status = qg::readWholeFile(QStringLiteral("/proc/self/status"));
    EXPECT_TRUE(status.startsWith("Name:")) << status.left(40).constData();
    EXPECT_TRUE(status.endsWith('\n'));
}
