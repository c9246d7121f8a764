// SPDX-License-Identifier: GPL-3.0-or-later
// A file that is not text (a spreadsheet, an archive, a picture opened by mistake) is told apart
// from a CSV file by its first bytes, before it is read as cells.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/BinaryFile.h"
#include "core/csv/CsvFile.h"

namespace {

// The length is passed in because a QByteArray built from a bare pointer ends at the first NUL,
// and many of the heads below, such as those of OLE and MP4, hold zeros that must reach the check.
QByteArray bytes(const char* text, std::size_t size) {
    return QByteArray(text, static_cast<qsizetype>(size));
}
// Works on string literals only: sizeof of a pointer would give the size of the pointer. The 1
// taken off is the literal's own closing NUL, so the empty zip's head is 9 - 1 = 8 bytes.
#define QG_BYTES(text) bytes(text, sizeof(text) - 1)

}  // namespace

TEST(BinaryFiles, SignaturesAndControlBytesAreBinaryTextIsNot) {
    // Control bytes make up 300 of 1000 here, so their share alone has to decide. The terminal
    // colours below, with two ESC bytes in 15, must stay text.
    const QByteArray controls = QByteArray(300, '\x01') + QByteArray(700, 'a');
    const struct {
        const char* what;
        QByteArray head;
        // The same UTF-16 text is listed with both answers: without a mark, 5 NULs in 10 bytes
        // make it binary, while FF FE in front makes it text. Two NULs in 13 bytes of plain cells
        // are tolerated.
        bool binary;
    } cases[] = {
        {"xlsx (zip)", QG_BYTES("PK\x03\x04\x14\x00\x06\x00\x08\x00") + "[Content_Types].xml",
         true},
        {"empty zip", QG_BYTES("PK\x05\x06\x00\x00\x00\x00"), true},
        {"xls (OLE)", QG_BYTES("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00"), true},
        {"pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", true},
        {"png", QG_BYTES("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR"), true},
        {"jpeg", QG_BYTES("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00"), true},
        {"gif", "GIF89a\x01\x00\x01\x00", true},
        {"webp", QG_BYTES("RIFF\x24\x00\x00\x00WEBPVP8 "), true},
        {"gzip", QG_BYTES("\x1F\x8B\x08\x00\x00\x00\x00\x00"), true},
        {"bzip2", "BZh91AY&SY\x12\x34", true},
        {"xz",
         QG_BYTES("\xFD"
                  "7zXZ\x00\x00\x04"),
         true},
        {"elf",
         QG_BYTES("\x7F"
                  "ELF\x02\x01\x01\x00"),
         true},
        {"sqlite", QG_BYTES("SQLite format 3\x00\x10\x00"), true},
        {"mp4",
         QG_BYTES("\x00\x00\x00\x18"
                  "ftypmp42"),
         true},
        {"mostly control bytes", controls, true},
        {"UTF-16 without a byte-order mark", QG_BYTES("a\0,\0b\0\r\0\n\0"), true},
        {"plain CSV", "name,age\r\nAnn,31\r\n", false},
        {"semicolons, decimal commas", "Apfel;1,50;3\r\n", false},
        {"Windows-1252", "na\xEFve;\"\x80 5\"\r\n", false},
        {"a few NUL bytes in cells", QG_BYTES("a\0b,c\r\nd,e\0\r\n"), false},
        {"UTF-16 LE with a byte-order mark",
         QG_BYTES("\xFF\xFE"
                  "a\0,\0b\0\r\0\n\0"),
         false},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFname;caf\xC3\xA9\r\n", false},
        {"colours of a terminal", "\x1B[1mbold\x1B[0m,x\n", false},
        {"form feeds and tabs", "a\tb\f\r\nc\td\v\r\n", false},
        {"words that start like a signature", "BZh is a name,ID3 too\nRIFF,WAVE\n", false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(qg::looksBinary(c.head), c.binary) << c.what;
}

TEST(BinaryFiles, AFileIsJudgedByItsHeadAndWhatCannotBeReadIsLeftToTheReader) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the full path. The QFile is closed when the lambda ends, so the content is on disk
    // before the path is used.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    };
    // Text after a long head of text does not make it binary, and the other way round.
    const QString csv = write("long.csv", QByteArray(20000, 'a') + QByteArray(20000, '\0'));
    // The .csv name must not outweigh the PNG signature.
    const QString png = write("picture.csv", QG_BYTES("\x89PNG\r\n\x1A\n") + QByteArray(9000, 'a'));
    // Half of this file is NULs, but they start at byte 20000, beyond the head that is judged.
    EXPECT_FALSE(qg::fileLooksBinary(csv));
    EXPECT_TRUE(qg::fileLooksBinary(png));
    // False means only that nothing binary was seen: a missing file and a directory both give it,
    // so the caller goes on to open them and meets the error there.
    EXPECT_FALSE(qg::fileLooksBinary(dir.filePath("missing.csv")));
    EXPECT_FALSE(qg::fileLooksBinary(dir.path()));
}

// An empty file has no text to recognise a separator in: its name gives it.
TEST(BinaryFiles, AnEmptyFileTakesItsSeparatorFromItsName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        char separator;
    } cases[] = {{"empty.csv", ','}, {"empty.tsv", '\t'}, {"empty.tab", '\t'}, {"empty.dat", ','}};
    for (const auto& c : cases) {
        QFile f(dir.filePath(c.name));
        // Opening for writing is enough to create the file with zero bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const qg::OpenedCsv opened = qg::openCsvFile(f.fileName());
        // Without bytes there are no parsed cells, yet the separator must still be set. An ending
        // that says nothing, such as .dat, gives the comma.
        EXPECT_FALSE(opened.parsed) << c.name;
        EXPECT_EQ(opened.separator, QLatin1Char(c.separator)) << c.name;
    }
}
