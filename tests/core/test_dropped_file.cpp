// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/DroppedFile.h"

namespace {

// Writes each case's bytes to a real file in a temporary directory and checks by path whether it
// counts as delimited text. Name and content vary separately, so the cases show which of them
// decides.
struct DropCase {
    const char* name;
    QByteArray bytes;
    bool accepted;
};

class DroppedFile : public ::testing::TestWithParam<DropCase> {};

TEST_P(DroppedFile, OpensDelimitedTextOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(GetParam().name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    // Closing flushes the buffered bytes, so the check, which gets only the path, finds them on
    // disk.
    file.close();
    EXPECT_EQ(qg::droppedFileIsDelimited(path), GetParam().accepted) << GetParam().name;
}

// The length is explicit because the bytes hold NULs: without it the array would end after the
// first 8.
const QByteArray kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);

// Prose passes as b.tsv but not as letter.dat, whose comma is in one line only. Tests are named by
// index, as gtest names can't hold dots.
INSTANTIATE_TEST_SUITE_P(
    Names, DroppedFile,
    ::testing::Values(DropCase{"a.csv", "x", true}, DropCase{"A.CSV", "x", true},
                      DropCase{"b.tsv", "Dear Ann", true}, DropCase{"c.TAB", "", true},
                      DropCase{"d.txt", "prose", true},
                      DropCase{"semicolons.dat", "a;b;c\n1;2;3\n4;5;6\n", true},
                      DropCase{"pipes", "a|b\n1|2\n", true},
                      DropCase{"letter.dat", "Dear Ann,\nsee you soon\n", false},
                      DropCase{"picture.png", kPng, false}, DropCase{"empty.dat", "", false}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::to_string(info.index); });

TEST(DroppedFileMissing, IsNotOpenedWithoutAName) {
    QTemporaryDir dir;
    EXPECT_FALSE(qg::droppedFileIsDelimited(dir.filePath("missing.dat")));
    EXPECT_TRUE(qg::droppedFileIsDelimited(dir.filePath("missing.csv")));  // the reader says why
}

}  // namespace
