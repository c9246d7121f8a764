// SPDX-License-Identifier: GPL-3.0-or-later
// Every byte of a file survives opening and saving: separators, line breaks, NUL, U+FEFF,
// tab-separated and UTF-16 files.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "core/Grid.h"
#include "core/TextCodec.h"
#include "core/csv/CsvFile.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "core/export/ExportXml.h"
#include "core/export/MarkupText.h"

using qg::Grid;
using qg::LineBreak;
using qg::TextEncoding;

namespace {

const QString kBom = QString(QChar(0xFEFF));
const QString kNul = QString(QChar(0));

// A file opened as the editor opens it: recognised separator, encoding and line breaks.
struct Opened {
    QChar separator;
    TextEncoding encoding = TextEncoding::Utf8;
    qg::LineBreaks breaks;
    Grid grid;
};

void open(const QByteArray& file, const QString& path, Opened& out) {
    const qg::CsvBytes bytes = qg::prepareCsvBytes(file);
    out.separator = qg::DetectSeparator(bytes, path);
    out.encoding = bytes.encoding;
    auto parsed = qg::parseCsv(bytes, out.separator, Grid::DefaultColWidth);
    ASSERT_TRUE(parsed);
    out.breaks = parsed->lineBreaks;
    out.grid.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
}

QStringList dump(const Grid& g) {
    QStringList rows;
    for (int r = 0; r < g.rowCount(); ++r) rows << g.row(r).join('|');
    return rows;
}

QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (const QChar ch : text) {
        const char hi = static_cast<char>(ch.unicode() >> 8), lo = static_cast<char>(ch.unicode());
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

}  // namespace

TEST(CsvFidelity, FilesReadAsTheyAreAndSaveBackUnchanged) {
    const struct {
        const char* name;
        QByteArray file;
        QString path;  // the file's name, for the tab preference
        char separator;
        TextEncoding encoding;
        LineBreak style;
        bool breakAfterLast;
        QStringList rows;  // '|' joins the cells of a row
        QByteArray saved;  // empty: the file itself
    } cases[] = {
        {"U+FEFF inside a cell is kept",
         "a,\"\xEF\xBB\xBF"
         "b\"\r\n",
         "",
         ',',
         TextEncoding::Utf8,
         LineBreak::CrLf,
         true,
         {"a|" + kBom + "b"},
         "a,\xEF\xBB\xBF"
         "b\r\n"},
        {"only the mark at offset 0 is the file's",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a,b\r\n",
         "",
         ',',
         TextEncoding::Utf8Bom,
         LineBreak::CrLf,
         true,
         {kBom + "a|b"},
         ""},
        {"own semicolon file with decimal commas",
         "\"1,5\";2\r\n\"3,5\";4\r\n",
         "",
         ';',
         TextEncoding::Utf8,
         LineBreak::CrLf,
         true,
         {"1,5|2", "3,5|4"},
         ""},
        {"foreign semicolon file: the separator that splits every line",
         "Name;Preis\nApfel;1,5\nBirne;2,25\n",
         "",
         ';',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"Name|Preis", "Apfel|1,5", "Birne|2,25"},
         "Name;Preis\nApfel;\"1,5\"\nBirne;\"2,25\"\n"},
        {"comma first, but only the semicolon fits",
         "a,b;c\nd;e\n",
         "",
         ';',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a,b|c", "d|e"},
         "\"a,b\";c\nd;e\n"},
        {"neither fits: the first found",
         "a,b\nc;d;e\n",
         "",
         ',',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a|b", "c;d;e|"},
         "a,b\n\"c;d;e\",\n"},
        {"tab-separated with commas in cells",
         "a\tb\tc\n1,5\t2\t3\n",
         "",
         '\t',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a|b|c", "1,5|2|3"},
         ""},
        {"ragged tab file named .tsv",
         "a\tb\nc\n",
         "x.tsv",
         '\t',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a|b", "c|"},
         "a\tb\nc\t\n"},
        {"ragged tab file named .csv: the design's rule",
         "a\tb\nc\n",
         "x.csv",
         ';',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a\tb", "c"},
         "\"a\tb\"\nc\n"},
        {"pipe when it clearly separates",
         "a|b|c\n1|2|3\n",
         "",
         '|',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a|b|c", "1|2|3"},
         ""},
        {"pipe loses to a comma that fits",
         "a|b,c\nd|e,f\n",
         "",
         ',',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a|b|c", "d|e|f"},
         "\"a|b\",c\n\"d|e\",f\n"},
        {"NUL is a character; no break after the last line",
         QByteArray("a\0b,c\nd,e", 9),
         "",
         ',',
         TextEncoding::Utf8,
         LineBreak::Lf,
         false,
         {"a" + kNul + "b|c", "d|e"},
         ""},
        {"lone CR lines",
         "a;b\rc;d\r",
         "",
         ';',
         TextEncoding::Utf8,
         LineBreak::Cr,
         true,
         {"a|b", "c|d"},
         ""},
        {"the first break outside quotes gives the style",
         "\"x\r\ny\",z\n1,2\n",
         "",
         ',',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"x\r\ny|z", "1|2"},
         ""},
        {"CR LF without a break after the last line",
         "a,b\r\nc,d",
         "",
         ',',
         TextEncoding::Utf8,
         LineBreak::CrLf,
         false,
         {"a|b", "c|d"},
         ""},
        {"empty lines keep their rows",
         "a,b\n\n,\n",
         "",
         ',',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a|b", "|", "|"},
         "a,b\n,\n,\n"},
        {"UTF-16 LE",
         utf16(QString::fromUtf8("a,b\r\n\xC3\xA9,c\r\n"), false),
         "",
         ',',
         TextEncoding::Utf16Le,
         LineBreak::CrLf,
         true,
         {"a|b", QString::fromUtf8("\xC3\xA9") + "|c"},
         ""},
        {"UTF-16 BE with a surrogate pair and U+FEFF in a cell",
         utf16(QString::fromUtf8("\xF0\x9F\x98\x80;") + kBom + "x", true),
         "",
         ';',
         TextEncoding::Utf16Be,
         LineBreak::CrLf,
         false,
         {QString::fromUtf8("\xF0\x9F\x98\x80|") + kBom + "x"},
         ""},
        {"odd UTF-16 is read byte for byte",
         QByteArray("\xFF\xFEn\0,", 5),
         "",
         ',',
         TextEncoding::Windows1252,
         LineBreak::CrLf,
         false,
         {QString::fromUtf8("\xC3\xBF\xC3\xBEn") + kNul + "|"},
         QByteArray("\"\xFF\xFEn\0\",", 7)},
        {"lone surrogate in UTF-16 is read byte for byte",
         QByteArray("\xFF\xFE\x00\xD8", 4),
         "",
         ';',
         TextEncoding::Windows1252,
         LineBreak::CrLf,
         false,
         {QString::fromUtf8("\xC3\xBF\xC3\xBE") + kNul + QString::fromUtf8("\xC3\x98")},
         QByteArray("\"\xFF\xFE\x00\xD8\"", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o;
        open(c.file, c.path, o);
        EXPECT_EQ(o.separator, QChar(QLatin1Char(c.separator)));
        EXPECT_EQ(o.encoding, c.encoding);
        EXPECT_EQ(o.breaks.style, c.style);
        EXPECT_EQ(o.breaks.afterLastLine, c.breakAfterLast);
        EXPECT_EQ(dump(o.grid), c.rows);
        TextEncoding encoding = o.encoding;
        const QByteArray saved = qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks);
        EXPECT_EQ(saved.toHex(' '), (c.saved.isEmpty() ? c.file : c.saved).toHex(' '));
        EXPECT_EQ(encoding, c.encoding);
        // What this program wrote reads back the same, recognised anew, and saves the same.
        Opened again;
        open(saved, c.path, again);
        EXPECT_EQ(dump(again.grid), c.rows);
        TextEncoding encoding2 = again.encoding;
        EXPECT_EQ(qg::SaveCsvBytes(again.grid, again.separator, encoding2, again.breaks), saved);
    }
}

TEST(CsvFidelity, NewDocumentsUseCrLfAndEditedRowsTheFilesStyle) {
    Grid g;
    g.setColCount(2);
    g.setRowCount(2);
    g.setCell(0, 0, "a");
    TextEncoding enc = TextEncoding::Utf8;
    EXPECT_EQ(qg::SaveCsvBytes(g, ',', enc), "a,\r\n,\r\n");

    Opened o;
    open("x;y\ny;z", "", o);
    o.grid.setCell(1, 1, "1,5");
    o.grid.insertRow(2, {"new"});
    enc = o.encoding;
    EXPECT_EQ(qg::SaveCsvBytes(o.grid, o.separator, enc, o.breaks), "x;y\ny;\"1,5\"\nnew;");
    // A last row that writes as nothing keeps its break, or the row would be lost.
    Grid one;
    one.setColCount(1);
    one.setRowCount(2);
    one.setCell(0, 0, "a");
    enc = TextEncoding::Utf8;
    EXPECT_EQ(qg::SaveCsvBytes(one, ',', enc, {LineBreak::Lf, false}), "a\n\n");
}

TEST(CsvFidelity, FirstCellThatLooksLikeAByteOrderMarkIsQuoted) {
    const struct {
        QString cell;
        TextEncoding encoding;
        QByteArray written;
    } cases[] = {
        {kBom + "a", TextEncoding::Utf8,
         "\"\xEF\xBB\xBF"
         "a\",b\r\n"},
        {kBom + "a", TextEncoding::Utf8Bom,
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a,b\r\n"},
        {QString::fromUtf8("\xC3\xBF\xC3\xBE") + "a", TextEncoding::Windows1252,
         "\"\xFF\xFE"
         "a\",b\r\n"},
        {QString::fromUtf8("\xC3\xBE\xC3\xBF") + "a", TextEncoding::Windows1252,
         "\"\xFE\xFF"
         "a\",b\r\n"},
        {"a" + kBom, TextEncoding::Utf8, "a\xEF\xBB\xBF,b\r\n"},
    };
    for (const auto& c : cases) {
        Grid g;
        g.setColCount(2);
        g.setRowCount(1);
        g.setCell(0, 0, c.cell);
        g.setCell(1, 0, "b");
        TextEncoding enc = c.encoding;
        const QByteArray written = qg::SaveCsvBytes(g, ',', enc);
        EXPECT_EQ(written.toHex(' '), c.written.toHex(' '));
        Opened o;
        open(written, "", o);
        EXPECT_EQ(o.grid.cell(0, 0), c.cell) << written.toHex(' ').toStdString();
    }
}

TEST(CsvFidelity, ByteOrderMarksInsideCellsReachEveryReader) {
    Opened o;
    open(
        "a,\xEF\xBB\xBF"
        "b,\"\xEF\xBB\xBF\"\"q\"\"\"\r\n",
        "", o);
    EXPECT_EQ(o.grid.cell(1, 0), kBom + "b");
    EXPECT_EQ(o.grid.cell(2, 0), kBom + "\"q\"");
    EXPECT_EQ(qg::decodeUtf8(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx")), kBom + kBom + "x");
    // The XML export writes the cell's U+FEFF as its UTF-8 bytes.
    QByteArray xml;
    qg::ByteSink sink([&xml](const char* d, qsizetype n) { xml.append(d, n); });
    qg::XmlExporter(QStringLiteral("1/2/03")).write(o.grid, sink);
    sink.flush();
    EXPECT_TRUE(
        xml.contains("<Cell col=\"2\" row=\"1\">\xEF\xBB\xBF"
                     "b</Cell>"))
        << xml.data();
    EXPECT_TRUE(xml.contains("<Cell col=\"3\" row=\"1\">\xEF\xBB\xBF\"q\"</Cell>")) << xml.data();
}

TEST(CsvFidelity, RecognitionLooksOnlyAtTheFirstLines) {
    // Only the semicolon fits the first 100 lines; line 101 would break its fit too, and then
    // the first found, the comma, would win.
    QByteArray text;
    for (int i = 0; i < 50; ++i) text += "a,b;c\na;c\n";
    text += "x;y;z,w\n";
    EXPECT_EQ(qg::detectSeparator(text.constData(), text.size()), ';');
    // A first line longer than the sample is judged on its part in the sample.
    const QByteArray wide = QByteArray("x;").repeated(40000) + "\n";
    EXPECT_EQ(qg::detectSeparator(wide.constData(), wide.size()), ';');
    // Quoted text does not count, also when the quotes open after another candidate: split by
    // tab, the second line's quoted field ends in text.
    EXPECT_EQ(qg::DetectSeparator(QStringLiteral("\"a;b\",c\n\"d;e\",f\n")), QChar(','));
    EXPECT_EQ(qg::DetectSeparator(QStringLiteral("\"x\",\"\ty\"\n")), QChar(','));
}

// Rows that are not in the writer's own quoting are written again from their bytes: the result
// is what writing their texts gives, also after the rows were reordered, with an edited row
// among them, and after a column was cut (then each cell is looked up).
TEST(CsvFidelity, RowsInOtherQuotingAreSavedInTheWritersOwn) {
    const struct {
        const char* name;
        QByteArray file;
        QByteArray saved;
    } cases[] = {
        {"every field quoted", "\"a\",\"b c\",\"\"\r\n\"1\",\"x,y\",\"say \"\"hi\"\"\"\r\n",
         "a,b c,\r\n1,\"x,y\",\"say \"\"hi\"\"\"\r\n"},
        {"text after the closing quote", "\"ab\"cd,\"e\"\"\"f\r\nx,y\r\n",
         "abcd,\"e\"\"f\"\r\nx,y\r\n"},
        {"line break and a bar inside quotes", "\"l1\nl2\",\"p|q\",\"r\"\r\n",
         "\"l1\nl2\",\"p|q\",r\r\n"},
        {"semicolons and blanks", "\"a b\";\"c\";\"d,e\"\r\n\"f\";g;h\r\n",
         "\"a b\";c;\"d,e\"\r\nf;g;h\r\n"},
        {"fewer fields than columns", "\"a\",\"b\",\"c\"\r\n\"d\"\r\n", "a,b,c\r\nd,,\r\n"},
        {"Windows-1252 bytes stay", "\"caf\xE9\",\"na\xEFve, \xE0 la\"\r\n",
         "caf\xE9,\"na\xEFve, \xE0 la\"\r\n"},
        {"UTF-8 accents and CJK", "\"\xC3\xA9t\xC3\xA9\",\"\xE6\x9D\xB1,\xE4\xBA\xAC\"\r\n",
         "\xC3\xA9t\xC3\xA9,\"\xE6\x9D\xB1,\xE4\xBA\xAC\"\r\n"},
    };
    for (const auto& c : cases) {
        Opened o;
        open(c.file, QString(), o);
        const QString before = dump(o.grid).join('\n');
        TextEncoding encoding = o.encoding;
        const QByteArray saved = qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks);
        EXPECT_EQ(saved, c.saved) << c.name;
        EXPECT_EQ(encoding, o.encoding) << c.name;
        // The same text as the slow way: every cell decoded and written again.
        Opened back;
        open(saved, QString(), back);
        EXPECT_EQ(dump(back.grid).join('\n'), before) << c.name;
    }

    // Reordered, edited and cut: compared with the texts written one by one.
    Opened o;
    open("\"k3\",\"c,1\",\"x\"\r\n\"k1\",\"c\"\"2\",\"y\"\r\n\"k2\",\"c3\",\"z\"\r\n", QString(),
         o);
    o.grid.permuteRows(0, {1, 2, 0});
    o.grid.setCell(2, 1, "edited, too");
    TextEncoding encoding = o.encoding;
    EXPECT_EQ(qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks),
              QByteArray("k1,\"c\"\"2\",y\r\nk2,c3,\"edited, too\"\r\nk3,\"c,1\",x\r\n"));
    o.grid.removeColumn(1);
    EXPECT_EQ(qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks),
              QByteArray("k1,y\r\nk2,\"edited, too\"\r\nk3,x\r\n"));
}

// Opening checks UTF-8 while it reads the cells. A file with a byte that is not UTF-8 anywhere
// (first, last, in a quoted field, after many lines, after a byte-order mark) reads exactly as
// when the whole file is checked first: as Windows-1252 from its first byte, with the same
// separator, cells, widths, line breaks and saved bytes.
TEST(CsvFidelity, BytesThatAreNotUtf8AreFoundWhileReading) {
    QByteArray many;  // more than one block of checked bytes
    for (int i = 0; i < 20000; ++i) many += "\xC3\xA9t\xC3\xA9,\"a\nb\",c\r\n";
    const QByteArray bom("\xEF\xBB\xBF");
    const struct {
        const char* name;
        QByteArray file;
        QChar separator;  // null: recognised
    } cases[] = {
        {"first byte", "\xE9t\xE9,b\r\nc,d\r\n", {}},
        {"middle", "a,b\r\nc\xFF,d\r\ne,f\r\n", {}},
        {"last byte", "a;b\nc;d\xC3", {}},
        {"cut before a line break", "a,\xE2\x82\nb,c\n", {}},
        {"inside a quoted field", "a,\"x\x80y\nz\",b\r\n", {}},
        {"after many lines", many + "\"late\xC0\xAF\",x\r\n", {}},
        {"byte-order mark and a bad byte late", bom + many + "\xF5,x\r\n", {}},
        // Read as text, the mark puts the quote inside a field, and recognition then prefers
        // the semicolon.
        {"byte-order mark that decides the separator", bom + "\"a;b\",c\r\nd;e,f\xFE\r\n", {}},
        {"byte-order mark, separator given", bom + "\"a;b\",c\r\nd\x81,e\r\n", QChar(',')},
        {"all UTF-8 after a byte-order mark", bom + many, {}},
        {"all UTF-8", many + "\xF0\x9F\x98\x80", {}},
        {"surrogate written in UTF-8", "a,\xED\xA0\x80\r\n", {}},
        {"UTF-16 with its mark", utf16("a;\u00e9\r\nb;c", false), {}},
        {"a UTF-16 mark on bytes that are not UTF-16", QByteArray("\xFF\xFEn\0,", 5), {}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole file checked before reading.
        Opened before;
        const qg::CsvBytes bytes = qg::prepareCsvBytes(c.file);
        before.separator = c.separator.isNull() ? qg::DetectSeparator(bytes) : c.separator;
        auto parsed = qg::parseCsv(bytes, before.separator, 123);
        ASSERT_TRUE(parsed);
        const std::vector<int> widths = parsed->widths;
        before.breaks = parsed->lineBreaks;
        before.grid.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
        // Checked while reading.
        const QString path = dir.filePath("f.csv");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        f.close();
        qg::OpenCsvOptions options;
        options.separator = c.separator;
        options.firstColumnWidth = 123;
        qg::OpenedCsv opened = qg::openCsvFile(path, options);
        ASSERT_TRUE(opened.parsed);
        EXPECT_EQ(opened.separator, before.separator);
        EXPECT_EQ(opened.encoding, bytes.encoding);
        EXPECT_EQ(opened.lineBreaks.style, before.breaks.style);
        EXPECT_EQ(opened.lineBreaks.afterLastLine, before.breaks.afterLastLine);
        EXPECT_EQ(opened.parsed->widths, widths);
        Grid grid;
        grid.replaceContent(std::move(opened.parsed->cells), std::move(opened.parsed->widths));
        EXPECT_EQ(dump(grid), dump(before.grid));
        TextEncoding e1 = bytes.encoding, e2 = opened.encoding;
        EXPECT_EQ(qg::SaveCsvBytes(grid, opened.separator, e2, opened.lineBreaks).toHex(' '),
                  qg::SaveCsvBytes(before.grid, before.separator, e1, before.breaks).toHex(' '));
    }
}
