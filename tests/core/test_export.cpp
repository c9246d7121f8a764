// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <tuple>
#include <vector>

#include "core/Error.h"
#include "core/Grid.h"
#include "core/Job.h"
#include "core/TextCodec.h"
#include "core/csv/CsvReader.h"
#include "core/export/ExportHtml.h"
#include "core/export/ExportXls.h"
#include "core/export/ExportXml.h"
#include "core/export/MarkupText.h"
#include "support/SourceDir.h"

using qg::Grid;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing file gives a text that differs from an empty file, so a comparison that fails for
    // this reason says so.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
}

QString dataPath(const QString& name) {
    // Built from the source folder, so the golden files are found whatever directory the tests run
    // in.
    return testSourceDir() + "/tests/core/data/export/" + name;
}

// The bytes an exporter streams, gathered in small chunks so that chunking shows up too.
QByteArray streamed(const qg::Exporter& exporter, const Grid& grid) {
    QByteArray out;
    // Chunks of 7 bytes are smaller than a single worksheet record, so records get split across
    // calls. The bytes are appended to a separate array, as the pointer belongs to the sink.
    qg::ByteSink sink([&out](const char* d, qsizetype n) { out.append(d, n); }, 7);
    // The size limits are tested before any byte is written; the exporter reports a grid it cannot
    // hold by throwing from here.
    exporter.check(grid);
    exporter.write(grid, sink);
    // Hands over the rest that did not fill a chunk; without it the end of the output would be
    // missing.
    sink.flush();
    return out;
}

// The small grid of the golden files: a label row, escapes, line breaks in cells, a blank cell,
// letters inside and outside Windows-1252.
void fillSmallGrid(Grid& g) {
    g.setColCount(3);
    g.setRowCount(4);
    g.setFixedRows(1);
    // Differs from the other columns, so a width written for the wrong column changes the page.
    g.setColWidth(1, 140);
    const char* cells[4][3] = {{"name", "note", "R&D"},
                               {"Café", "a<b & c", ""},
                               {" ", "line1\nline2", "x\r\ny"},
                               {"", "€ ĉ", "\"q\" > 'p'"}};
    // The literals are UTF-8, so they are decoded explicitly.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) g.setCell(c, r, QString::fromUtf8(cells[r][c]));
}

qg::HtmlPageValues smallPageValues() {
    qg::HtmlPageValues v;
    // Colours hold blue in the high byte and red in the low one. This one reads the same both ways
    // and comes out as #c0ffc0.
    v.line2Color = 0x00C0FFC0;
    // Stands in for the desktop's palette with fixed values, so the page does not depend on the
    // machine. Every system colour but the button face gets the second value.
    v.resolveSystem = [](qg::Color c) -> qg::Color {
        return c == qg::ClBtnFace ? 0x00D4D0C8 : 0x00123456;
    };
    // The name and the address below hold characters that must be escaped in text and in
    // attributes.
    v.documentName = "R&D <1>.csv";
    v.homepage = "https://quillgrid.example.org/?a=1&b=\"2\"";
    return v;
}

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Runs a helper program; returns its exit code (-1 when it could not start) and its output.
int run(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    p.start(program, args);
    // A program that hangs for a minute counts as failed, the same as one that did not start.
    if (!p.waitForStarted() || !p.waitForFinished(60000)) return -1;
    // Error output is added after the normal output, so a failed check can show what the program
    // complained about.
    if (out) *out = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

TEST(ExportXls, NewDocumentIsBofOneEmptyLabelPerCellColumnByColumnAndEof) {
    Grid g;
    const QByteArray bytes = streamed(qg::XlsExporter(), g);
    // 12 bytes at the start, 144 cells of 12 bytes each and 4 bytes at the end: 12 + 1728 + 4 =
    // 1744.
    ASSERT_EQ(bytes.size(), 1744);
    EXPECT_EQ(bytes.left(12), hex("090808000000100000000000"));
    EXPECT_EQ(bytes.right(4), hex("0a000000"));
    for (int i = 0; i < 144; ++i) {
        // Records go down each column in turn: record 25 is column 1, row 1.
        const int c = i / 24, r = i % 24;
        QByteArray label = hex("040208000000000000000000");
        // Row and column are two-byte numbers with the low byte first. Both stay below 256 here,
        // so the high bytes remain zero.
        label[4] = static_cast<char>(r);
        label[6] = static_cast<char>(c);
        ASSERT_EQ(bytes.mid(12 + 12 * i, 12), label) << "record " << i;
    }
}

TEST(ExportXls, LabelRecordOfAbcInColumn2Row5) {
    Grid g;
    g.setCell(2, 5, "abc");
    const QByteArray bytes = streamed(qg::XlsExporter(), g);
    // An empty cell already has its 12-byte record, so a text adds just its own bytes.
    EXPECT_EQ(bytes.size(), 1744 + 3);
    // Two full columns of 24 records and five records of column 2 come first.
    EXPECT_EQ(bytes.mid(12 + 12 * (2 * 24 + 5), 15), hex("04020b000500020000000300616263"));
    // The next record starts 3 bytes later than in an empty grid, and its length is back to 8
    // because its cell is empty.
    EXPECT_EQ(bytes.mid(12 + 12 * (2 * 24 + 6) + 3, 8), hex("0402080006000200"));
}

TEST(ExportXls, SmallGridMatchesGoldenFileAndRealReader) {
    Grid g;
    fillSmallGrid(g);
    QTemporaryDir dir;
    const QString path = dir.filePath("small.xls");
    qg::ExportXls(g, path);
    const QByteArray golden = readFile(dataPath("small.xls"));
    // The golden file pins every byte; the reader below then shows that the bytes also make sense
    // to another program.
    EXPECT_EQ(readFile(path), golden);
    // Windows-1252: é is E9 and € is 80; ĉ is not in the code page and becomes "?".
    EXPECT_TRUE(golden.contains(hex("436166e9"))) << "Café";
    EXPECT_TRUE(golden.contains(hex("80203f"))) << "€ ĉ";

    // xlrd reads the file as Excel does; the format has no code page record, so it is told.
    const QString script =
        "import sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1], encoding_override='cp1252').sheet_by_index(0)\n"
        "sys.stdout.buffer.write('\\x1e'.join('\\x1f'.join(s.cell_value(r, c) for c in "
        "range(s.ncols)) for r in range(s.nrows)).encode('utf-8'))\n";
    QByteArray out;
    // The interpreter's output, including its error text, becomes the message when the script
    // fails.
    ASSERT_EQ(run("/usr/bin/python3", {"-c", script, path}, &out), 0) << out.constData();
    QStringList expected;
    // Cells and rows are joined with control characters, because the cells themselves contain line
    // breaks and punctuation.
    for (int r = 0; r < g.rowCount(); ++r) expected << g.row(r).join(QChar(0x1f));
    // The export writes "?" for U+0109, the one letter here without a place in the code page. It
    // stands in row 3.
    expected[3].replace(QChar(0x109), '?');
    EXPECT_EQ(QString::fromUtf8(out), expected.join(QChar(0x1e)));
}

struct XlsLimitCase {
    const char* name;
    int cols, rows;
    QString longCell;     // put in the last cell
    const char* refusal;  // nullptr: accepted
};

TEST(ExportXls, RefusesGridsTheFormatCannotHoldBeforeWritingAnything) {
    // The limits follow from two-byte fields. Row and column numbers reach 65535, so 65536 of each
    // fit. The record length counts 8 bytes besides the text, which leaves 65535 - 8 = 65527 for
    // the text.
    const XlsLimitCase cases[] = {
        {"65,536 rows fit", 1, 65536, QString(), nullptr},
        {"65,537 rows", 1, 65537, QString(),
         "Cannot export to Excel format: the grid has 65537 rows, the format holds at most 65536"},
        {"65,537 columns", 65537, 1, QString(),
         "Cannot export to Excel format: the grid has 65537 columns, the format holds at most "
         "65536"},
        {"65,527 bytes fit", 2, 2, QString(65527, 'x'), nullptr},
        {"65,528 bytes", 2, 2, QString(65528, QChar(0xE9)),
         "Cannot export to Excel format: the cell in column 2, row 2 holds 65528 bytes of text, "
         "the format holds at most 65527 in a cell"},
        // 65,528 UTF-16 units, but each pair is one "?" byte.
        {"surrogate pairs count once", 1, 1, QString::fromUtf8("😀").repeated(32764), nullptr},
    };
    QTemporaryDir dir;
    for (const XlsLimitCase& c : cases) {
        Grid g;
        g.setColCount(c.cols);
        g.setRowCount(c.rows);
        if (!c.longCell.isEmpty()) g.setCell(c.cols - 1, c.rows - 1, c.longCell);
        const QString path = dir.filePath("limit.xls");
        // Removes the file of the previous case, so the size measured below belongs to this one.
        QFile::remove(path);
        // The limit counts bytes after conversion: é is one byte here, although it takes two in
        // UTF-8.
        qint64 textBytes = c.longCell.isEmpty() ? 0 : qg::toWindows1252Lossy(c.longCell).size();
        if (!c.refusal) {
            qg::ExportXls(g, path);
            // 16 bytes for start and end and 12 for each cell, plus the text. 65,536 empty rows
            // give 16 + 786,432 = 786,448.
            EXPECT_EQ(QFileInfo(path).size(), 16 + 12LL * c.cols * c.rows + textBytes) << c.name;
            continue;
        }
        // An existing file of that name stays as it was.
        QFile keep(path);
        ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        keep.write("old");
        keep.close();
        try {
            qg::ExportXls(g, path);
            // Reached when the export did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const qg::Error& e) {
            EXPECT_EQ(e.text(), c.refusal) << c.name;
        }
        // The refusal must come before the target is opened for writing, or the old content would
        // be gone.
        EXPECT_EQ(readFile(path), "old") << c.name;
        // Lists the folder as well, so a temporary file left beside the target would be found.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"limit.xls"}) << c.name;
    }
}

TEST(ExportXml, NewDocumentGives148Lines) {
    Grid g;
    const QByteArray bytes = streamed(qg::XmlExporter("16/12/2026"), g);
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // The last line end is cut off first, so that the split gives no empty line at the end. Every
    // line except the last still carries its carriage return.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    // Three lines of head, one for each of the 144 cells and the closing tag.
    ASSERT_EQ(lines.size(), 148);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" standalone=\"yes\"?>\r");
    EXPECT_EQ(lines[1], "<!-- Creator: Quillgrid v2.3 16/12/2026 -->\r");
    EXPECT_EQ(lines[2], "<Grid cols=\"6\" rows=\"24\">\r");
    // The file counts columns and rows from 1, again column by column: cell 25 is col 2, row 2.
    for (int i = 0; i < 144; ++i)
        ASSERT_EQ(
            lines[3 + i],
            QString(" <Cell col=\"%1\" row=\"%2\" />\r").arg(i / 24 + 1).arg(i % 24 + 1).toUtf8());
    EXPECT_EQ(lines[147], "</Grid>");
}

TEST(ExportXml, CellTextsAreEscapedAndLineBreaksWrittenAsCrLf) {
    struct Case {
        QString text;
        QByteArray line;
    } cases[] = {
        {"a<b & c", " <Cell col=\"1\" row=\"1\">a&lt;b &amp; c</Cell>"},
        {"x\ny", " <Cell col=\"1\" row=\"1\">x\r\ny</Cell>"},
        {"x\ry\r\n\nz", " <Cell col=\"1\" row=\"1\">x\r\ny\r\n\r\nz</Cell>"},
        {" ", " <Cell col=\"1\" row=\"1\"> </Cell>"},
        {QString::fromUtf8("é€"), " <Cell col=\"1\" row=\"1\">\xc3\xa9\xe2\x82\xac</Cell>"},
        {"\"q\" 'p' a>b", " <Cell col=\"1\" row=\"1\">\"q\" 'p' a&gt;b</Cell>"},
        {"", " <Cell col=\"1\" row=\"1\" />"},
        // Characters XML cannot carry would make the file unreadable: they become U+FFFD.
        {QString("a") + QChar(1) + "\tb" + QChar(0xD800),
         " <Cell col=\"1\" row=\"1\">a\xef\xbf\xbd\tb\xef\xbf\xbd</Cell>"},
    };
    for (const Case& c : cases) {
        // A single cell, so that the whole file can be compared and a stray byte anywhere would
        // show.
        Grid g;
        g.setColCount(1);
        g.setRowCount(1);
        g.setCell(0, 0, c.text);
        const QByteArray bytes = streamed(qg::XmlExporter("d"), g);
        const QByteArray head =
            "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
            "<!-- Creator: Quillgrid v2.3 d -->\r\n"
            "<Grid cols=\"1\" rows=\"1\">\r\n";
        EXPECT_EQ(bytes, head + c.line + "\r\n</Grid>\r\n") << c.text.toStdString();
    }
}

TEST(ExportXml, SmallGridMatchesGoldenFileAndIsWellFormed) {
    Grid g;
    fillSmallGrid(g);
    QTemporaryDir dir;
    const QString path = dir.filePath("small.xml");
    qg::ExportXml(g, path, "16/12/2026");
    EXPECT_EQ(readFile(path), readFile(dataPath("small.xml")));
    QByteArray out;
    // xmllint ends with 0 when the file parses without error. It is looked up on the path, and
    // --nonet keeps it from loading anything over the network.
    EXPECT_EQ(run("xmllint", {"--noout", "--nonet", path}, &out), 0) << out.constData();
}

TEST(ExportXml, CreatorDateIsTodayInTheShortFormatAndNeverBreaksTheComment) {
    EXPECT_EQ(qg::todayShortDate(),
              QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    Grid g;
    // XML forbids two hyphens in a row inside a comment, and a date format may contain any
    // separator. A space goes between adjoining hyphens: "1--2-" becomes "1- -2-".
    const struct {
        const char* date;
        const char* comment;
    } cases[] = {
        {"1--2-", "<!-- Creator: Quillgrid v2.3 1- -2- -->\r\n"},
        {"&---", "<!-- Creator: Quillgrid v2.3 &amp;- - - -->\r\n"},
        {"----", "<!-- Creator: Quillgrid v2.3 - - - - -->\r\n"},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = streamed(qg::XmlExporter(c.date), g);
        EXPECT_TRUE(bytes.contains(c.comment)) << bytes.left(80).toStdString();
        const QByteArray line = bytes.split('\n').at(1);
        // Cuts off the 4 characters that open the comment and the 5 at the end (space, closing
        // mark and carriage return), so just the comment's inside is searched.
        EXPECT_FALSE(line.mid(4, line.size() - 9).contains("--")) << line.toStdString();
    }
}

TEST(ExportXls, CountsCellsWindows1252CannotHoldAndNamesTheFirstInReadingOrder) {
    // Each case gets its cells from a file, from edits, or has none lost; the counts are of cells,
    // not of letters.
    const struct {
        const char* name;
        QByteArray file;  // empty: a new grid with the edited cells below
        std::vector<std::tuple<int, int, QString>> edits;
        qint64 cells;
        // Both are -1 when nothing is lost. In the Greek case all four cells lost are in three
        // rows, and (1, 0) is named first: reading order goes along the row, while column order
        // would have found (0, 1).
        int firstCol, firstRow;
    } cases[] = {
        {"nothing lost", "caf\xC3\xA9,\xE2\x82\xAC\r\nplain,\"q\"\"\"\r\n", {}, 0, -1, -1},
        {"Greek, CJK, emoji",
         "a,\xCE\xB1\r\n\xE4\xB8\xAD,b\r\n\xF0\x9F\x98\x80,\"\xD0\x96\"\r\n",
         {},
         4,
         1,
         0},
        {"a Windows-1252 file never loses", "caf\xE9,\x80\r\n", {}, 0, -1, -1},
        {"edited cells count too",
         "",
         {{3, 5, QString::fromUtf8("\xC4\x89")}, {4, 2, "x"}},
         1,
         3,
         5},
        {"U+FEFF is lost too", "", {{0, 0, QString(QChar(0xFEFF)) + "a"}}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        Grid g;
        // Without file bytes the grid stays a new, empty one, and its cells come from the edits
        // alone.
        if (!c.file.isEmpty()) {
            const qg::CsvBytes bytes = qg::prepareCsvBytes(c.file);
            auto parsed = qg::parseCsv(bytes, ',', 100);
            ASSERT_TRUE(parsed);
            g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
        }
        // Edited cells are held apart from the file's bytes, so the count has to look at them as
        // well.
        for (const auto& [col, row, text] : c.edits) g.setCell(col, row, text);
        const qg::XlsTextLoss loss = qg::findXlsTextLoss(g);
        EXPECT_EQ(loss.cells, c.cells) << c.name;
        EXPECT_EQ(loss.firstCol, c.firstCol) << c.name;
        EXPECT_EQ(loss.firstRow, c.firstRow) << c.name;
    }
}

TEST(ExportXls, FileCellsAreWrittenFromTheirBytesLikeDecodedOnes) {
    // The same cells from a UTF-8 file, a Windows-1252 file and typed in give the same records.
    const QByteArray utf8 = "a,\"b\"\"c\",caf\xC3\xA9,\xCE\xB1\r\n,x\r\n";
    // The second file has a plain "?" where the first has a Greek letter. Both must give the same
    // record, since the export writes that letter as "?".
    const QByteArray latin = "a,\"b\"\"c\",caf\xE9,?\r\n,x\r\n";
    QByteArray records[3];
    for (int i = 0; i < 3; ++i) {
        Grid g;
        if (i < 2) {
            auto parsed = qg::parseCsv(qg::prepareCsvBytes(i == 0 ? utf8 : latin), ',', 100);
            ASSERT_TRUE(parsed);
            g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
        } else {
            g.setColCount(4);
            g.setRowCount(2);
            const QStringList cells = {"a", "b\"c", QString::fromUtf8("caf\xC3\xA9"), "?", "", "x"};
            // Six texts in four columns: index 4 is column 0, row 1. The last two cells stay
            // empty, as they are missing from the short second line of the files.
            for (int k = 0; k < cells.size(); ++k) g.setCell(k % 4, k / 4, cells[k]);
        }
        records[i] = streamed(qg::XlsExporter(), g);
    }
    // Compared as spaced hex, so a failure shows readable bytes instead of binary data.
    EXPECT_EQ(records[0].toHex(' '), records[2].toHex(' '));
    EXPECT_EQ(records[1].toHex(' '), records[2].toHex(' '));
    // Makes sure that the accented letter was written as its single byte, and not merely the same
    // way three times.
    EXPECT_TRUE(records[2].contains("caf\xE9"));
}

TEST(ExportXls, ManyColumnsInOneLineGiveOneRecordEachInColumnOrder) {
    // 65,536 columns in one line, the widest grid the format holds (the export walks the line
    // once; asking for each cell on its own rescanned it per cell, for minutes).
    QByteArray line;
    // The texts are one or two digits long, so the records differ in length and an offset error
    // would soon show.
    for (int c = 0; c < 65536; ++c) line += (c ? "," : "") + QByteArray::number(c % 100, 10);
    line += "\r\n";
    auto parsed = qg::parseCsv(qg::prepareCsvBytes(line), ',', 100);
    ASSERT_TRUE(parsed);
    Grid g;
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    ASSERT_EQ(g.colCount(), 65536);
    const QByteArray bytes = streamed(qg::XlsExporter(), g);
    // Starts right after the opening record of 12 bytes.
    qsizetype at = 12;
    for (int c = 0; c < 65536; ++c) {
        const QByteArray text = QByteArray::number(c % 100, 10);
        // Builds the record by hand: length, row 0, column with the low byte first, two zero bytes
        // and the text length. Column 300 has the text "0", so its length is 9 and its column
        // bytes are 2C 01.
        const QByteArray head = QByteArray::fromHex("0402") + char(8 + text.size()) + '\0' +
                                QByteArray(2, '\0') + char(c & 0xFF) + char(c >> 8) +
                                QByteArray(2, '\0') + char(text.size()) + '\0';
        ASSERT_EQ(bytes.mid(at, 12 + text.size()), head + text) << "column " << c;
        at += 12 + text.size();
    }
    // Reading to the end of the data also shows that no record follows the last column.
    EXPECT_EQ(bytes.mid(at), QByteArray::fromHex("0a000000"));
    EXPECT_EQ(qg::findXlsTextLoss(g).cells, 0);
}

TEST(ExportHtml, SmallGridMatchesGoldenFileAndIsWellFormedXhtml) {
    Grid g;
    fillSmallGrid(g);
    QTemporaryDir dir;
    const QString path = dir.filePath("small.html");
    qg::ExportHtml(g, path, smallPageValues());
    EXPECT_EQ(readFile(path), readFile(dataPath("small.html")));
    QByteArray out;
    // Well-formed XHTML must pass an XML parser, so every tag has to be closed and every special
    // character escaped.
    EXPECT_EQ(run("xmllint", {"--noout", "--nonet", path}, &out), 0) << out.constData();
}

TEST(ExportHtml, NewDocumentAlternatesRowsAndWritesNoWidths) {
    Grid g;
    qg::HtmlPageValues v;
    v.homepage = "https://quillgrid.example.org/";
    const QByteArray bytes = streamed(qg::HtmlExporter(v), g);
    // As in the XML test, the final line end is removed before the split and the other lines keep
    // their carriage return.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    // 22 head lines, 24 rows of 1 + 6 + 1 lines, 7 closing lines (the credit included).
    ASSERT_EQ(lines.size(), 22 + 24 * 8 + 7);
    // The new document has no name, so the title ends after the colon and the space.
    EXPECT_EQ(lines[4], "<title>Quillgrid v2.3 export: </title>\r");
    EXPECT_EQ(lines[7],
              "body{font-family: Verdana, Arial, Helvetica, sans-serif;font-size: 12px;color: "
              "black;}\r");
    // Without a desktop, the button face is written as the classic grey.
    EXPECT_EQ(lines[9],
              ".center {margin: auto;text-align: left; background: #f0f0f0; border: 1px solid "
              "#eee;}\r");
    EXPECT_EQ(lines[10], ".bg1 {background: #eeeeee;}\r");
    EXPECT_EQ(lines[12], ".bg2 {background: white;}\r");
    EXPECT_EQ(lines[19],
              "<div style=\"text-align: center; font-size: 15px;\"><strong></strong></div>\r");
    for (int r = 0; r < 24; ++r) {
        const int at = 22 + r * 8;
        // Counting from 0, even rows use the first style and odd rows the second.
        EXPECT_EQ(lines[at], r % 2 ? "  <tr class=\"bg2\">\r" : "  <tr class=\"bg1\">\r") << r;
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(lines[at + 1 + c], "   <td style=\"height: 15px;\"></td>\r") << r;
        EXPECT_EQ(lines[at + 7], "  </tr>\r");
    }
    EXPECT_EQ(lines[22 + 24 * 8 + 3],
              "Made with <a href=\"https://quillgrid.example.org/\">Quillgrid v2.3</a>\r");
    EXPECT_EQ(lines.last(), "</html>");
}

TEST(ExportHtml, CellWidthIsColumnWidthPlus50OnlyForCellsWithText) {
    Grid g;
    g.setColCount(2);
    g.setRowCount(2);
    // 73 gives 73 + 50 = 123 in the page; column 0 has width 100 and gives 150.
    g.setColWidth(1, 73);
    g.setCell(0, 0, "1 < 2 & 3");
    g.setCell(1, 1, "x");
    const QByteArray bytes = streamed(qg::HtmlExporter({}), g);
    EXPECT_TRUE(
        bytes.contains("  <tr class=\"bg1\">\r\n"
                       "   <td style=\"height: 15px; width: 150px;\">1 &lt; 2 &amp; 3</td>\r\n"
                       "   <td style=\"height: 15px;\"></td>\r\n"
                       "  </tr>\r\n"
                       "  <tr class=\"bg2\">\r\n"
                       "   <td style=\"height: 15px;\"></td>\r\n"
                       "   <td style=\"height: 15px; width: 123px;\">x</td>\r\n"))
        << bytes.constData();
}

TEST(ExportHtml, ColoursAreBasicNamesOrRgbAndSystemColoursResolvedAtExport) {
    // The numbers hold blue, green, red from high to low: 0x00563412 is written as #123456, and
    // 0x00800000 is pure dark blue, which is navy.
    struct Case {
        qg::Color color;
        const char* html;
    } cases[] = {
        {0x00EEEEEE, "#eeeeee"},    {0x00563412, "#123456"},
        {0x00FFFFFF, "white"},      {0x00800000, "navy"},
        {0x00C0FFC0, "#c0ffc0"},    {0x00C0DCC0, "#c0dcc0"},  // money green
        {0x00F0CAA6, "#a6caf0"},  // sky blue: browsers know another colour by that name
        {qg::ClBtnFace, "#c8d0d4"}, {0xFF000008, "#563412"},
    };
    for (const Case& c : cases) {
        qg::HtmlPageValues v = smallPageValues();
        // The first line colour ends up in the .bg1 style, where the check looks for it. System
        // colours go through the resolver: 0xFF000008 gets its second value, 0x00123456, and is
        // written as #563412.
        v.line1Color = c.color;
        const QByteArray bytes = streamed(qg::HtmlExporter(v), Grid());
        EXPECT_TRUE(bytes.contains(QByteArray(".bg1 {background: ") + c.html + ";}\r\n")) << c.html;
    }
}

TEST(Export, FailedCreationLeavesNoFileAndReportsThePath) {
    QTemporaryDir dir;
    Grid g;
    // The parent folder does not exist, so no file can be created there.
    const QString missingFolder = dir.filePath("nofolder/out");
    // All three exporters share one set of checks, so they must report the failure in the same
    // words.
    const std::function<void(const QString&)> writers[] = {
        [&](const QString& p) { qg::ExportXls(g, p); },
        [&](const QString& p) { qg::ExportXml(g, p, "d"); },
        [&](const QString& p) { qg::ExportHtml(g, p, {}); },
    };
    for (const auto& write : writers) {
        // The second path is the folder itself: it exists, but it cannot be replaced by a file.
        for (const QString& path : {missingFolder, dir.path()}) {
            try {
                write(path);
                ADD_FAILURE() << "no error for " << path.toStdString();
            } catch (const qg::Error& e) {
                // Just the start of the message is compared, because the reason that follows comes
                // from the failure at hand.
                EXPECT_TRUE(e.text().startsWith(QString("Cannot create file \"%1\". ").arg(path)))
                    << e.text().toStdString();
            }
        }
        // The folder must still be empty after both attempts of each exporter.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
}

TEST(Export, ReplacesAnExistingFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xml");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Much longer than the new content, so old bytes left at the end would show in the comparison.
    f.write(QByteArray(100000, 'z'));
    f.close();
    Grid g;
    g.setColCount(1);
    g.setRowCount(1);
    qg::ExportXml(g, path, "d");
    EXPECT_EQ(readFile(path),
              "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
              "<!-- Creator: Quillgrid v2.3 d -->\r\n"
              "<Grid cols=\"1\" rows=\"1\">\r\n"
              " <Cell col=\"1\" row=\"1\" />\r\n"
              "</Grid>\r\n");
}

// Each exporter says how far it has come while it streams (rows for the page, columns for the
// worksheet and the XML file), so that a long export can show its progress.
TEST(ExportProgress, EachChunkKnowsHowFarTheWriterHasCome) {
    Grid g;
    g.setColCount(4);
    // Many rows but few columns, so progress is tried with fine steps for the page and with very
    // coarse ones for the other two formats.
    g.setRowCount(3000);
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c)
            g.setCell(c, r, QStringLiteral("row %1 column %2").arg(r).arg(c));
    const qg::HtmlExporter html{qg::HtmlPageValues()};
    const qg::XmlExporter xml(QStringLiteral("1/2/03"));
    const qg::XlsExporter xls;
    const struct {
        const char* name;
        const qg::Exporter& exporter;
        // The page is written row by row and counts 3000 rows; the other two go column by column
        // and count 4 columns.
        qint64 total;
    } cases[] = {{"html", html, 3000}, {"xml", xml, 4}, {"xls", xls, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback needs the sink that it is itself passed to, so it reaches it through this
        // pointer. The pointer is set before the first write.
        const qg::ByteSink* watched = nullptr;
        std::vector<qint64> done;
        qg::ByteSink sink(
            [&](const char*, qsizetype) {
                // The total must be known from the first chunk on, or the share done could not be
                // worked out.
                EXPECT_EQ(watched->progressTotal(), c.total);
                done.push_back(watched->progressDone());
            },
            1 << 12);
        watched = &sink;
        c.exporter.write(g, sink);
        sink.flush();
        // Fewer chunks would say too little about the order and the spread checked below.
        ASSERT_GE(done.size(), 4u);
        // Equal values in a row are fine, as one column fills many chunks; going backwards is not.
        EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
        // The value is the index of the row or column in progress, so the closing bytes still
        // report 2999 or 3 and not the total.
        EXPECT_EQ(done.back(), c.total - 1);  // the last row or column is being written
        // The first chunk has to come in the first half: before row 1500, or before column 2.
        // Output gathered up and handed over at the end would fail here.
        EXPECT_LT(done.front(), c.total / 2);
    }
}

// A cancelled export stops at a chunk: the old file stays and nothing is left beside it.
TEST(ExportProgress, ACancelledExportLeavesTheOldFile) {
    Grid g;
    g.setColCount(2);
    // Large enough that the export reaches a checkpoint before it is finished.
    g.setRowCount(200000);
    for (int r = 0; r < g.rowCount(); ++r) g.setCell(0, r, QStringLiteral("cell %1").arg(r));
    QTemporaryDir dir;
    const QString path = dir.filePath("out.html");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    qg::JobControl job;
    // Mid-export the new bytes are in a temporary file (one without a name, where the file
    // system has them), never in the target.
    bool oldKeptWhileWriting = false;
    // Called from within the running export. It looks at the target at that moment and then asks
    // for the cancel, so the test needs no second thread and no timing.
    job.firstCheckpoint = [&] {
        oldKeptWhileWriting = readFile(path) == "old";
        job.requestCancel();
    };
    // A cancel is reported with its own exception type, so callers can tell it from a failed
    // export.
    EXPECT_THROW(qg::exportToFile(qg::HtmlExporter(qg::HtmlPageValues()), g, path, &job),
                 qg::JobCancelled);
    // The flag starts as false, so this also shows that the checkpoint was reached at all.
    EXPECT_TRUE(oldKeptWhileWriting);
    EXPECT_EQ(readFile(path), "old");
    // Hidden files are listed too, since a temporary file might have a name starting with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.html"});
}
