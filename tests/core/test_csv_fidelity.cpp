// SPDX-License-Identifier: GPL-3.0-or-later
// Every byte of a file survives opening and saving: separators, quoting, ragged rows, line
// breaks, NUL, U+FEFF, tab-separated and UTF-16 files; only the rows the user changes change.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "core/EditSteps.h"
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
         ""},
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
         ""},
        {"comma first, but only the semicolon fits",
         "a,b;c\nd;e\n",
         "",
         ';',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a,b|c", "d|e"},
         ""},
        {"neither fits: the first found",
         "a,b\nc;d;e\n",
         "",
         ',',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a|b", "c;d;e|"},
         ""},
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
         ""},
        {"ragged tab file named .csv: the design's rule",
         "a\tb\nc\n",
         "x.csv",
         ';',
         TextEncoding::Utf8,
         LineBreak::Lf,
         true,
         {"a\tb", "c"},
         ""},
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
         ""},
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
         ""},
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
    g.setCell(1, 1, "b");
    TextEncoding enc = TextEncoding::Utf8;
    EXPECT_EQ(qg::SaveCsvBytes(g, ',', enc), "a,\r\n,b\r\n");

    Opened o;
    open("x;y\ny;z", "", o);
    o.grid.setCell(1, 1, "1,5");
    o.grid.insertRow(2, {"new"});
    enc = o.encoding;
    EXPECT_EQ(qg::SaveCsvBytes(o.grid, o.separator, enc, o.breaks), "x;y\ny;\"1,5\"\nnew;");
    // A last row that writes as nothing keeps its break, or the row would be lost.
    Opened one;
    open("a\nb", "", one);
    one.grid.setCell(0, 1, "");
    enc = one.encoding;
    EXPECT_EQ(qg::SaveCsvBytes(one.grid, one.separator, enc, one.breaks), "a\n\n");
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

// A row the user did not change is written as its own bytes, whatever quoting, number of fields
// and line break it has. A row the user changed is written the writer's way (quoted by its rule,
// padded to the grid's width) and keeps its line break; the other rows stay as they were.
TEST(CsvFidelity, UnchangedRowsKeepTheirBytesAndEditedRowsTakeTheWritersWay) {
    const struct {
        const char* name;
        QByteArray file;
        int col, row;
        QString text;
        QByteArray edited;  // the file saved after the edit
    } cases[] = {
        {"every field quoted", "\"a\",\"b c\",\"\"\r\n\"1\",\"x,y\",\"say \"\"hi\"\"\"\r\n", 0, 1,
         "2", "\"a\",\"b c\",\"\"\r\n2,\"x,y\",\"say \"\"hi\"\"\"\r\n"},
        {"text after the closing quote", "\"ab\"cd,\"e\"\"\"f\r\nx,y\r\n", 1, 0, "g",
         "abcd,g\r\nx,y\r\n"},
        {"line break and a bar inside quotes", "\"l1\nl2\",\"p|q\",\"r\"\r\n", 2, 0, "s",
         "\"l1\nl2\",\"p|q\",s\r\n"},
        {"semicolons and blanks", "\"a b\";\"c\";\"d,e\"\r\n\"f\";g;h\r\n", 1, 1, "g2",
         "\"a b\";\"c\";\"d,e\"\r\nf;g2;h\r\n"},
        {"ragged rows and an empty line", "\"a\",\"b\",\"c\"\r\n\"d\"\r\n\r\nx\r\n", 1, 1, "e",
         "\"a\",\"b\",\"c\"\r\nd,e,\r\n\r\nx\r\n"},
        {"decimal commas in a semicolon file",
         "Name;Preis;Menge\r\nApfel;1,50;3\r\nBirne;2,25;4\r\n", 2, 1, "5",
         "Name;Preis;Menge\r\nApfel;\"1,50\";5\r\nBirne;2,25;4\r\n"},
        {"an edited cell with another separator is quoted", "Apfel;1,50\nBirne;2,25\n", 1, 1,
         "2,5|x", "Apfel;1,50\nBirne;\"2,5|x\"\n"},
        {"Windows-1252 bytes stay", "\"caf\xE9\",\"na\xEFve, \xE0 la\"\r\nx,y\r\n", 0, 1,
         QString::fromUtf8("\xC3\xA9"), "\"caf\xE9\",\"na\xEFve, \xE0 la\"\r\n\xE9,y\r\n"},
        {"UTF-8 accents and CJK", "\"\xC3\xA9t\xC3\xA9\",\"\xE6\x9D\xB1,\xE4\xBA\xAC\"\r\nx,y\r\n",
         0, 1, "z", "\"\xC3\xA9t\xC3\xA9\",\"\xE6\x9D\xB1,\xE4\xBA\xAC\"\r\nz,y\r\n"},
        {"mixed line breaks, none after the last", "a,b\r\nc,d\ne,f\rg,h", 1, 1, "D",
         "a,b\r\nc,D\ne,f\rg,h"},
        {"a field whose quote never closes", "a,\"b\"\nc,\"d\n", 0, 0, "A", "A,b\nc,\"d\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o;
        open(c.file, QString(), o);
        const QStringList before = dump(o.grid);
        TextEncoding encoding = o.encoding;
        EXPECT_EQ(qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks).toHex(' '),
                  c.file.toHex(' '));
        EXPECT_EQ(encoding, o.encoding);
        // Set to the text it holds, a cell changes nothing; set back after an edit, neither.
        const QString old = o.grid.cell(c.col, c.row);
        o.grid.setCell(c.col, c.row, old);
        o.grid.setCell(c.col, c.row, c.text + "x");
        o.grid.setCell(c.col, c.row, old);
        EXPECT_EQ(qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks), c.file);

        o.grid.setCell(c.col, c.row, c.text);
        const QByteArray saved = qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks);
        EXPECT_EQ(saved.toHex(' '), c.edited.toHex(' '));
        // Read again, the cells are the edited document's.
        Opened back;
        open(saved, QString(), back);
        QStringList expected = before;
        QStringList row = o.grid.row(c.row);
        expected[c.row] = row.join('|');
        EXPECT_EQ(dump(back.grid), expected);
    }
}

// Sorting moves rows, it does not change them: each keeps its bytes and line break. A line
// without a break that moves up gets the file's; the last row ends as the file's last line did.
// A field whose quote never closes is read as text to its line's end: moved before another
// quote, it would close there, so its row is then written the writer's way.
TEST(CsvFidelity, SortedRowsKeepTheirBytes) {
    const struct {
        const char* name;
        QByteArray file;
        std::vector<int> order;
        QByteArray sorted;
    } cases[] = {
        {"foreign quoting and mixed breaks",
         "\"k3\",\"x\"\r\nk1,y\nk2,\"z,1\"",
         {1, 2, 0},
         "k1,y\nk2,\"z,1\"\r\n\"k3\",\"x\""},
        {"a lone CR before an empty LF line", "b\r\n\na\r", {2, 1, 0}, "a\r\r\nb\r\n"},
        {"a quote that never closes, moved up",
         "a,\"b\"\nc,\"d\n",
         {1, 0},
         "c,\"\"\"d\"\na,\"b\"\n"},
        {"a quote that never closes, staying last",
         "\"x\"\na,\"b\"\nc,\"d\n",
         {1, 0, 2},
         "a,\"b\"\n\"x\"\nc,\"d\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o;
        open(c.file, QString(), o);
        const QStringList before = dump(o.grid);
        o.grid.permuteRows(0, c.order);
        QStringList expected;
        for (const int i : c.order) expected << before[i];
        TextEncoding encoding = o.encoding;
        const QByteArray saved = qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks);
        EXPECT_EQ(saved.toHex(' '), c.sorted.toHex(' '));
        Opened back;
        open(saved, QString(), back);
        EXPECT_EQ(dump(back.grid), expected);
        // Sorted back, the file again.
        std::vector<int> inverse(c.order.size());
        for (std::size_t i = 0; i < c.order.size(); ++i) inverse[c.order[i]] = int(i);
        o.grid.permuteRows(0, inverse);
        EXPECT_EQ(qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks).toHex(' '),
                  c.file.toHex(' '));
    }
}

// A column inserted, removed or added changes the table's shape: every row is written the
// writer's way. Undone, the rows are the file's again.
TEST(CsvFidelity, AChangeOfTheColumnsRewritesEveryRow) {
    const QByteArray file = "\"a\";1,5\r\nb\r\n";
    Opened o;
    open(file, QString(), o);
    ASSERT_EQ(o.separator, QChar(';'));
    TextEncoding encoding = o.encoding;
    const auto saved = [&] { return qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks); };

    o.grid.insertColumn(1);
    EXPECT_EQ(saved(), "a;;\"1,5\"\r\nb;;\r\n");
    qg::CellStore::ColumnCut cut = o.grid.removeColumn(1);
    EXPECT_EQ(saved(), file);
    cut = o.grid.removeColumn(1);
    EXPECT_EQ(saved(), "a\r\nb\r\n");
    o.grid.restoreColumn(cut, 100);
    EXPECT_EQ(saved(), file);
    o.grid.setColCount(3);
    EXPECT_EQ(saved(), "a;\"1,5\";\r\nb;;\r\n");
    o.grid.setColCount(2);
    EXPECT_EQ(saved(), file);
}

// Save as with another separator: the rows' fields are quoted again for it, so a cell holding
// the new separator stays one cell; unchanged rows keep their number of fields.
TEST(CsvFidelity, SaveAsAnotherSeparatorQuotesCellsHoldingIt) {
    const struct {
        const char* name;
        QByteArray file;
        QString path;
        char separator;
        QByteArray saved;
    } cases[] = {
        {"comma inside quotes of a tab file", "\"a,b\"\tc\r\nd\te\r\n", "t.tsv", ',',
         "\"a,b\",c\r\nd,e\r\n"},
        {"semicolon inside quotes of a tab file", "\"a;b\"\tc\r\nd\te\r\n", "t.tsv", ';',
         "\"a;b\";c\r\nd;e\r\n"},
        {"bar inside quotes of a tab file", "\"a|b\"\tc\r\n\"x\"\n", "t.tsv", '|',
         "\"a|b\"|c\r\nx\n"},
        {"tab inside quotes of a comma file", "\"a\tb\",\"c\"\r\nd\r\n", "t.csv", '\t',
         "\"a\tb\"\tc\r\nd\r\n"},
        {"quote inside quotes of a semicolon file", "\"a\"\"b\";\"1,5\"\r\n", "t.csv", '\t',
         "\"a\"\"b\"\t1,5\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o;
        open(c.file, c.path, o);
        const QChar separator = QLatin1Char(c.separator);
        ASSERT_NE(o.separator, separator);
        TextEncoding encoding = o.encoding;
        const QByteArray saved = qg::SaveCsvBytes(o.grid, separator, encoding, o.breaks);
        EXPECT_EQ(saved, c.saved);
        // The same with the first row changed: it is written the writer's way.
        Opened edited;
        open(c.file, c.path, edited);
        edited.grid.setCell(edited.grid.colCount() - 1, 0, "new");
        const QByteArray editedSaved = qg::SaveCsvBytes(edited.grid, separator, encoding, o.breaks);
        for (const auto& [grid, bytes] :
             {std::pair<const Grid*, QByteArray>{&o.grid, saved}, {&edited.grid, editedSaved}}) {
            auto parsed = qg::parseCsv(qg::prepareCsvBytes(bytes), separator, 100);
            ASSERT_TRUE(parsed);
            Grid back;
            back.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
            EXPECT_EQ(dump(back), dump(*grid)) << bytes.toStdString();
        }
    }
}

// A document that did not come from a file writes its used range: the rows and columns up to
// the last cell holding text, and nothing at all when no cell does. One from a file keeps its
// rows, empty ones too.
TEST(CsvFidelity, NewDocumentsWriteTheirUsedRange) {
    const struct {
        const char* name;
        std::vector<std::tuple<int, int, QString>> cells;
        TextEncoding encoding;
        QByteArray saved;
    } cases[] = {
        {"two cells typed",
         {{0, 0, "name"}, {1, 0, "value"}},
         TextEncoding::Utf8,
         "name,value\r\n"},
        {"nothing typed", {}, TextEncoding::Utf8, ""},
        {"nothing typed, with a byte-order mark", {}, TextEncoding::Utf8Bom, ""},
        {"a text typed and removed", {{3, 5, "x"}, {3, 5, ""}}, TextEncoding::Utf8, ""},
        {"one cell inside", {{2, 3, "x"}}, TextEncoding::Utf8, ",,\r\n,,\r\n,,\r\n,,x\r\n"},
        {"cells far apart",
         {{0, 2, "a b"}, {4, 0, "1,5"}},
         TextEncoding::Utf8,
         ",,,,\"1,5\"\r\n,,,,\r\na b,,,,\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g;  // as File, New gives it: 6 columns, 24 rows
        for (const auto& [col, row, text] : c.cells) g.setCell(col, row, text);
        TextEncoding encoding = c.encoding;
        EXPECT_EQ(qg::SaveCsvBytes(g, ',', encoding), c.saved);
    }
    // File, New over a file's document writes the used range; undone, the file's rows again.
    const QByteArray file = "a,b\r\n,\r\n\r\n";
    Opened o;
    open(file, QString(), o);
    TextEncoding encoding = o.encoding;
    EXPECT_EQ(qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks), file);
    std::unique_ptr<qg::GridStep> step = qg::newDocumentStep(o.grid);
    step->redo(o.grid);
    o.grid.setCell(1, 1, "x");
    EXPECT_EQ(qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks), ",\r\n,x\r\n");
    o.grid.setCell(1, 1, "");
    step->undo(o.grid);
    EXPECT_EQ(qg::SaveCsvBytes(o.grid, o.separator, encoding, o.breaks), file);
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
