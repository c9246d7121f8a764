// SPDX-License-Identifier: GPL-3.0-or-later
// Encodings chosen by name: reading a file in one, writing back byte for byte, refusing a cell
// the encoding cannot hold and bytes that are no text in it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "core/Charset.h"
#include "core/Error.h"
#include "core/Grid.h"
#include "core/csv/CsvCharset.h"
#include "core/csv/CsvFile.h"
#include "core/export/ExportCsv.h"
#include "platform/core/ReadingCharsets.h"

namespace {

struct Opened {
    qg::OpenedCsv file;
    qg::Grid grid;
};

void open(const QByteArray& bytes, const qg::Charset& charset, Opened& out) {
    qg::OpenCsvOptions options;
    options.charset = charset;
    out.file = qg::openCsvBytes(bytes, QStringLiteral("in.csv"), options);
    ASSERT_TRUE(out.file.parsed);
    out.grid.replaceContent(std::move(out.file.parsed->cells), std::move(out.file.parsed->widths));
}

QByteArray written(const qg::Grid& grid, QChar separator, const qg::Charset& charset,
                   const qg::LineBreaks& breaks = {}) {
    QByteArray out;
    qg::writeCsvIn(
        grid, separator, charset, [&out](const char* d, qsizetype n) { out.append(d, n); }, breaks);
    return out;
}

qg::Charset named(const char* name) {
    const auto charset = qg::Charset::named(QString::fromLatin1(name));
    EXPECT_TRUE(charset) << name;
    return charset.value_or(qg::Charset());
}

TEST(Charset, NamesTakeTheRecognisedEncodingsOrTheConverters) {
    struct Case {
        const char* name;
        bool builtin;
        qg::TextEncoding encoding;
        const char* shown;  // name()
    };
    const Case cases[] = {
        {"utf8", true, qg::TextEncoding::Utf8, "UTF-8"},
        {"UTF-8-BOM", true, qg::TextEncoding::Utf8Bom, "UTF-8 with BOM"},
        {"utf-8-sig", true, qg::TextEncoding::Utf8Bom, "UTF-8 with BOM"},
        {"UTF-16LE", true, qg::TextEncoding::Utf16Le, "UTF-16LE"},
        {"utf_16be", true, qg::TextEncoding::Utf16Be, "UTF-16BE"},
        {"cp1252", true, qg::TextEncoding::Windows1252, "Windows-1252"},
        {"latin2", false, qg::TextEncoding::Utf8, "ISO-8859-2"},
        {"windows-1250", false, qg::TextEncoding::Utf8, "windows-1250"},
        {"koi8-r", false, qg::TextEncoding::Utf8, "KOI8-R"},
        {"TIS-620", false, qg::TextEncoding::Utf8, "TIS-620"},  // no name in Qt: kept
        {"Shift_JIS", false, qg::TextEncoding::Utf8, "Shift_JIS"},
    };
    for (const Case& c : cases) {
        const auto charset = qg::Charset::named(QString::fromLatin1(c.name));
        ASSERT_TRUE(charset) << c.name;
        EXPECT_EQ(charset->isBuiltin(), c.builtin) << c.name;
        EXPECT_EQ(charset->encoding(), c.encoding) << c.name;
        EXPECT_EQ(charset->name(), QLatin1String(c.shown)) << c.name;
    }
    for (const char* unknown : {"", "  ", "bogus-8", "utf-9"})
        EXPECT_FALSE(qg::Charset::named(QString::fromLatin1(unknown))) << unknown;
}

TEST(Charset, SaveWithEncodingOffersUnicodeWindowsAndIsoPages) {
    const QStringList names = qg::savingCharsetNames();
    // ISO-8859-16 where the system's converters know it.
    ASSERT_GE(names.size(), 4 + 9 + 14) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(names.mid(0, 4), QStringList({"UTF-8", "UTF-8 with BOM", "UTF-16LE", "UTF-16BE"}));
    EXPECT_EQ(names.at(4), "Windows-1250");
    EXPECT_EQ(names.at(12), "Windows-1258");
    EXPECT_EQ(names.at(13), "ISO-8859-1");
    EXPECT_TRUE(names.contains("ISO-8859-15"));
    EXPECT_FALSE(names.contains("ISO-8859-12"));
    for (const QString& name : names) {
        const auto charset = qg::Charset::named(name);
        ASSERT_TRUE(charset) << name.toStdString();
        EXPECT_EQ(charset->name().toLower(), name.toLower());
    }
}

// Reopen with Encoding: every converter the system has, once each, the common ones first.
TEST(Charset, ReadingOffersEveryConverterTheCommonOnesFirst) {
    const QStringList names = qg::readingCharsetNames();
    ASSERT_GT(names.size(), 150) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(names.mid(0, 5),
              QStringList({"UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1252", "ISO-8859-1"}));
    const QStringList common = qg::commonCharsetNames();
    EXPECT_EQ(names.mid(0, common.size()), common);
    // Named as people know them where the converters have such a name, their own otherwise.
    for (const char* name : {"ISO-8859-2", "Shift_JIS", "GB18030", "Big5", "EUC-KR", "KOI8-R",
                             "IBM037", "ISO-2022-KR", "UTF-7", "ibm-1006_P100-1995"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    // No charset twice (ISO-8859-1 and its aliases, windows-1250 and Windows-1250), and each
    // one can be read in.
    QStringList charsets;
    for (const QString& name : names) {
        const auto charset = qg::Charset::named(name);
        ASSERT_TRUE(charset) << name.toStdString();
        charsets << charset->name().toLower();
    }
    charsets.removeDuplicates();
    EXPECT_EQ(charsets.size(), names.size());
    const qg::Charset ebcdic = named("IBM037");
    Opened opened;
    open(QByteArray("\x81\x6b\x82\x25\xc1\x6b\xc2\x25"), ebcdic, opened);  // "a,b\nA,B\n"
    EXPECT_EQ(opened.grid.row(1).join(QLatin1Char('|')), QStringLiteral("A|B"));
}

// Files in many encodings, as their bytes: read with the named encoding, each row's cells are
// the text, and writing back in the same encoding gives every byte back.
TEST(Charset, FilesReadInTheirEncodingAndWriteBackByteForByte) {
    struct Case {
        const char* charset;
        QByteArray bytes;
        const char* secondRow;  // UTF-8, cells joined by "|"
    };
    const Case cases[] = {
        {"ISO-8859-2", "name;word\r\nZa\xbf\xf3\xb3\xe6;\"a;b\"\r\n", "Zażółć|a;b"},
        {"windows-1250", "name;word\nZa\xbf\xf3\xb3\xe6;\x8a\n", "Zażółć|Š"},
        {"KOI8-R", "a,b\n\xf0\xd2\xc9\xd7\xc5\xd4,1\n", "Привет|1"},
        {"Shift_JIS", "a\tb\r\n\x93\xfa\x96\x7b\t\x83\x65\x83\x58\x83\x67\r\n", "日本|テスト"},
        {"GB18030", "a,b\n\xba\xba\xd7\xd6,\x81\x30\x81\x30\n", "汉字|\u0080"},
        {"ISO-8859-15", "a,b\r\n\xa4,x", "€|x"},
        {"UTF-8", "a,b\nZo\xc3\xab,\xe2\x98\x83\n", "Zoë|☃"},
        {"UTF-8-BOM",
         "\xef\xbb\xbf"
         "a,b\nZo\xc3\xab,x\n",
         "Zoë|x"},
        {"UTF-16LE",
         QByteArray("\xff\xfe"
                    "a\0,\0b\0\n\0\xeb\0,\0x\0\n\0",
                    18),
         "ë|x"},
        {"UTF-16BE", QByteArray("\xfe\xff\0a\0,\0b\0\n\0\xeb\0,\0x\0\n", 18), "ë|x"},
        {"Windows-1252", "a,b\n\x81\x80,\xe9\n", "\u0081€|é"},
        {"Windows-1251", "a;b\r\n\xcf\xf0\xe8\xe2\xe5\xf2;1\r\n", "Привет|1"},
        {"ISO-8859-1", "a,b\n\xe9t\xe9,\xff\n", "été|ÿ"},
        {"Big5", "a,b\n\xa4\xa4\xa4\xe5,x\n", "中文|x"},
        {"EUC-KR", "a,b\n\xc7\xd1\xb1\xdb,x\n", "한글|x"},
        {"ISO-2022-JP", "a,b\n\x1b$BF|K\\\x1b(B,x\n", "日本|x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        const qg::Charset charset = named(c.charset);
        Opened opened;
        open(c.bytes, charset, opened);
        ASSERT_EQ(opened.grid.rowCount(), 2);
        EXPECT_EQ(opened.grid.row(1).join(QLatin1Char('|')), QString::fromUtf8(c.secondRow));
        EXPECT_EQ(opened.file.charset, charset);
        EXPECT_EQ(written(opened.grid, opened.file.separator, opened.file.charset,
                          opened.file.lineBreaks),
                  c.bytes);
    }
}

// A byte-order mark stays as the file had it: UTF-16 without one gains none, UTF-32 with one keeps
// it, and "UTF-16" is written back in the byte order of its mark.
TEST(Charset, AByteOrderMarkIsWrittenBackAsTheFileHadIt) {
    struct Case {
        const char* charset;
        QByteArray bytes;
        const char* read;  // the charset as read, name()
        int mark;          // bytes of the byte-order mark
    };
    const Case cases[] = {
        {"UTF-16LE", QByteArray("a\0,\0b\0\n\0\xeb\0,\0x\0\n\0", 16), "UTF-16LE", 0},
        {"UTF-16BE", QByteArray("\0a\0,\0b\0\n\0\xeb\0,\0x\0\n", 16), "UTF-16BE", 0},
        {"UTF-16LE",
         QByteArray("\xff\xfe"
                    "a\0,\0b\0\n\0\xeb\0,\0x\0\n\0",
                    18),
         "UTF-16LE", 2},
        {"UTF-16", QByteArray("\xfe\xff\0a\0,\0b\0\n\0\xeb\0,\0x\0\n", 18), "UTF-16BE", 2},
        {"UTF-16",
         QByteArray("\xff\xfe"
                    "a\0,\0b\0\n\0\xeb\0,\0x\0\n\0",
                    18),
         "UTF-16LE", 2},
        {"UTF-32LE",
         QByteArray("\xff\xfe\0\0"
                    "a\0\0\0,\0\0\0b\0\0\0\n\0\0\0\xeb\0\0\0,\0\0\0x\0\0\0\n\0\0\0",
                    36),
         "UTF-32LE with BOM", 4},
        {"UTF-32BE",
         QByteArray("\0\0\0a\0\0\0,\0\0\0b\0\0\0\n\0\0\0\xeb\0\0\0,\0\0\0x\0\0\0\n", 32),
         "UTF-32BE", 0},
        {"UTF-8",
         "\xef\xbb\xbf"
         "a,b\n\xc3\xab,x\n",
         "UTF-8 with BOM", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        SCOPED_TRACE(c.read);
        Opened opened;
        open(c.bytes, named(c.charset), opened);
        ASSERT_EQ(opened.grid.rowCount(), 2);
        EXPECT_EQ(opened.grid.row(1).join(QLatin1Char('|')), QStringLiteral("ë|x"));
        EXPECT_EQ(opened.file.charset.name(), QLatin1String(c.read));
        EXPECT_EQ(opened.file.charset.byteOrderMark(), c.mark > 0);
        EXPECT_EQ(written(opened.grid, opened.file.separator, opened.file.charset,
                          opened.file.lineBreaks),
                  c.bytes);
        // An edited row is written in the charset as read, after the same mark.
        opened.grid.setCell(0, 0, QStringLiteral("ë"));
        const QByteArray edited = written(opened.grid, opened.file.separator, opened.file.charset,
                                          opened.file.lineBreaks);
        EXPECT_EQ(edited.left(c.mark), c.bytes.left(c.mark));
        EXPECT_EQ(qg::decodeIn(edited, opened.file.charset), QStringLiteral("ë,b\në,x\n"))
            << edited.toHex().toStdString();
    }
}

TEST(Charset, AnEditedRowIsWrittenInTheChosenEncoding) {
    const qg::Charset latin2 = named("ISO-8859-2");
    Opened opened;
    open("a;b\r\nx;y\r\n", latin2, opened);
    opened.grid.setCell(1, 1, QStringLiteral("łódź"));
    EXPECT_EQ(written(opened.grid, QLatin1Char(';'), latin2, opened.file.lineBreaks),
              "a;b\r\nx;\xb3\xf3"
              "d\xbc\r\n");
    // Another separator and another encoding, with the rows of the file kept as their text.
    EXPECT_EQ(written(opened.grid, QLatin1Char('\t'), named("UTF-16BE"), opened.file.lineBreaks),
              QByteArray("\xfe\xff\0a\0\t\0b\0\r\0\n\0x\0\t\x01\x42\0\xf3\0d\x01\x7a\0\r\0\n", 28));
}

// The first cell in reading order with a character the encoding lacks is named, with that
// character, and nothing is written at all.
TEST(Charset, ACellTheEncodingCannotHoldIsRefusedBeforeAnyByte) {
    struct Case {
        const char* charset;
        const char* text;       // the cell at column 2, row 3
        const char* character;  // the first one it cannot hold
    };
    const Case cases[] = {
        {"ISO-8859-1", "Zażółć", "ż"}, {"Windows-1252", "Łódź", "Ł"},    {"KOI8-R", "café", "é"},
        {"Shift_JIS", "ok 😀 x", "😀"},  {"windows-1250", "€ and ☃", "☃"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        qg::Grid grid;
        grid.setColCount(3);
        grid.setRowCount(4);
        grid.setCell(0, 0, QStringLiteral("plain"));
        grid.setCell(1, 2, QString::fromUtf8(c.text));
        grid.setCell(2, 3, QString::fromUtf8(c.text));  // a later one is not the first
        const qg::Charset charset = named(c.charset);
        const auto outside = qg::firstCellOutside(grid, charset);
        ASSERT_TRUE(outside);
        EXPECT_EQ(outside->col, 1);
        EXPECT_EQ(outside->row, 2);
        EXPECT_EQ(outside->character, QString::fromUtf8(c.character));
        int pieces = 0;
        try {
            qg::writeCsvIn(grid, QLatin1Char(','), charset,
                           [&pieces](const char*, qsizetype) { ++pieces; });
            ADD_FAILURE() << "written";
        } catch (const qg::Error& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Cannot write %1: the cell in row 3, column 2 "
                                               "holds \"%2\", which %1 cannot hold")
                                    .arg(charset.name(), QString::fromUtf8(c.character)));
        }
        EXPECT_EQ(pieces, 0);
        // The CSV export in a chosen encoding refuses it in its check, before writing.
        const qg::CsvExporter exporter(QLatin1Char(','), charset, qg::LineBreaks());
        EXPECT_THROW(exporter.check(grid), qg::Error);
    }
    qg::Grid fits;
    fits.setCell(0, 0, QStringLiteral("Zażółć"));
    EXPECT_FALSE(qg::firstCellOutside(fits, named("ISO-8859-2")));
    EXPECT_FALSE(qg::firstCellOutside(fits, named("UTF-16LE")));
}

TEST(Charset, BytesThatAreNoTextInTheEncodingAreRefusedNamingTheirLine) {
    struct Case {
        const char* charset;
        QByteArray bytes;
        int line;
    };
    const Case cases[] = {
        {"UTF-8", "a,b\nc,d\n\xff,e\n", 3},
        {"UTF-8", "\xc3", 1},
        {"Shift_JIS", "a,b\nok\n\x81\x82,c\n\x85\x7f\xff,d\n", 4},
        {"UTF-16LE", QByteArray("a\0\n\0\0\xdc", 6), 2},  // a lone low surrogate
        {"GB18030", "x\ny\nz\n\x81\x30\x81,1\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        qg::OpenCsvOptions options;
        options.charset = named(c.charset);
        try {
            (void)qg::openCsvBytes(c.bytes, QStringLiteral("in.csv"), options);
            ADD_FAILURE() << "read";
        } catch (const qg::Error& e) {
            EXPECT_EQ(e.text(), QStringLiteral("\"in.csv\" is not %1 text: line %2 holds bytes "
                                               "that are no character in %1")
                                    .arg(options.charset->name())
                                    .arg(c.line));
        }
    }
}

}  // namespace
