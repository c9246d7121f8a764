// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Grid.h"
#include "core/TextCodec.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "core/csv/SeparatorRecognition.h"

using qg::Grid;

namespace {

// The grid's cells as rows of '|'-joined texts, for compact expectations.
QStringList dump(const Grid& g) {
    QStringList rows;
    for (int r = 0; r < g.rowCount(); ++r) rows << g.row(r).join('|');
    return rows;
}

QStringList loaded(const QString& text, QChar sep) {
    Grid g;
    qg::LoadCsv(g, text, sep);
    return dump(g);
}

}  // namespace

struct ReadCase {
    const char* name;
    QString text;
    QChar sep;
    QStringList rows;  // '|' joins the cells of a row
};

TEST(CsvReader, ReadsCellsAndCounts) {
    const ReadCase cases[] = {
        {"trailing separator gives empty last field", "a,b,", ',', {"a|b|"}},
        {"empty middle field", "a,,b", ',', {"a||b"}},
        {"single line break", "\n", ',', {""}},
        {"quoted separator", "\"x, y\",z", ',', {"x, y|z"}},
        {"doubled quote", "\"say \"\"hi\"\"\",b", ',', {"say \"hi\"|b"}},
        {"line break inside quotes", "\"one\r\ntwo\",b\r\nc,d", ',', {"one\r\ntwo|b", "c|d"}},
        {"quote inside unquoted field", "ab\"c,d", ',', {"ab\"c|d"}},
        {"stray open quote stays a character", "a,\"b,c\nd,e", ',', {"a|\"b|c", "d|e|"}},
        {"commas only with semicolon", "a,b\nc", ';', {"a,b", "c"}},
        {"ragged lines", "a;b\r\nc;d;e;f;g\r\nh;i;j", ';', {"a|b|||", "c|d|e|f|g", "h|i|j||"}},
        {"lone CR, LF CR is two ends", "a\rb\n\rc", ',', {"a", "b", "", "c"}},
        {"NUL is a character",
         QString("a,b\nc") + QChar(0) + "d\ne",
         ',',
         {"a|b", QString("c") + QChar(0) + "d|", "e|"}},
        {"spaces kept", " a , b ", ',', {" a | b "}},
        {"text after closing quote kept", "\"a\"b,c", ',', {"ab|c"}},
        {"empty line has no fields", "a,b\n\nc", ',', {"a|b", "|", "c|"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(loaded(c.text, c.sep), c.rows) << c.name;
    }
}

TEST(CsvReader, EmptyTextLeavesGridAsItWas) {
    Grid g;
    g.setCell(2, 3, "keep");
    g.setColWidth(1, 42);
    EXPECT_FALSE(qg::LoadCsv(g, QString(), ','));
    EXPECT_EQ(g.cell(2, 3), "keep");
    EXPECT_EQ(g.colCount(), 6);
    EXPECT_EQ(g.rowCount(), 24);
    EXPECT_EQ(g.colWidth(1), 42);
}

TEST(CsvReader, WidensColumnsOnlyByCharacters) {
    Grid g;
    g.setColWidth(0, 300);
    g.setColWidth(1, 250);  // forgotten: columns other than the first start again at 100
    const QString f18(18, 'x'), f19(19, 'x');
    // Four astral characters are eight UTF-16 units but four characters.
    const QString astral = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(4);
    qg::LoadCsv(g, "a," + f18 + "," + f19 + "," + astral + QString(30, 'y'), ',');
    EXPECT_EQ(g.colWidth(0), 300);
    EXPECT_EQ(g.colWidth(1), 100);
    EXPECT_EQ(g.colWidth(2), 105);
    EXPECT_EQ(g.colWidth(3), 5 * (34 + 1) + 5);
}

TEST(CsvReader, OneRowDropsHeadingRow) {
    Grid g;
    g.setFixedRows(1);
    qg::LoadCsv(g, u"a,b\r\n", ',');
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.fixedRows(), 0);
}

TEST(CsvReader, StrayQuoteSwallowsNothing) {
    // The first quote never closes; a later field's quotes still pair up among themselves.
    QString text = "\"a,\"\"b\n";
    for (int i = 0; i < 1000; ++i) text += "c,d\n";
    const auto parsed = qg::parseCsv(text, ',', 100);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->cells.rows(), 1001);
    EXPECT_EQ(parsed->cells.row(0), (QStringList{"\"a", "b"}));
    EXPECT_EQ(parsed->cells.row(1000), (QStringList{"c", "d"}));
}

TEST(CsvReader, DetectsSeparator) {
    const struct {
        QString text;
        QChar expected;
    } cases[] = {
        {"a;b,c", ';'},     {"a,b;c", ','},       {"abc", ';'},          {"a,b,c", ','},
        {"\"x,y\";z", ';'}, {"\"x;y\",z", ','},   {"\"open,still", ','}, {"a\n\"b;c\",d", ','},
        {QString(), ';'},   {"ab\"c;d\",e", ';'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qg::DetectSeparator(c.text), c.expected) << c.text.toStdString();
}

// When "," and ";" both split every line alike, the split whose fields look like data wins: a
// semicolon file of decimal numbers is not read as fragments such as "5;2". Files where both
// look alike keep the rule of the first separator.
TEST(CsvReader, RecognisesTheSeparatorWhoseFieldsLookLikeData) {
    const struct {
        const char* text;
        char expected;
    } cases[] = {
        // Semicolon files of decimal numbers.
        {"1,5;2,25\n3,75;4,5\n", ';'},
        {"1,5;2,25\n", ';'},
        {"x;y\n1,5;2,25\n-0,5;10,0\n", ';'},
        {"price;amount\n1.234,50;2\n12,00;3\n", ';'},
        {"1,5;2,25;3\n4,5;6,75;7\n", ';'},
        // Comma files with a semicolon in a cell of each line.
        {"a,b;c,d\ne,f;g,h\n", ','},
        {"1;2,3\n4;5,6\n", ';'},  // a decimal comma, as the old rule also read it
        // Alike: whichever separates first, as before.
        {"a;b,c\n", ';'},
        {"a,b;c\n", ','},
        {"1,a;b\n2,c;d\n", ','},
        // Only one fits, or none.
        {"a,b,c\nd,e,f\n", ','},
        {"a;b\nc;d\n", ';'},
        {"a\tb,c\nd\te,f\n", '\t'},
        {"a|b\nc|d\n", '|'},
        {"1,5\n", ','},
    };
    for (const auto& c : cases) {
        const QByteArray text(c.text);
        EXPECT_EQ(qg::recogniseSeparator(text.constData(), text.size(), false), c.expected)
            << c.text;
    }
}

// A quoted multi-line cell longer than the recognition sample: its lines are the cell's text,
// not lines of the file, so they neither fit nor break a separator.
TEST(CsvReader, RecognisesTheSeparatorAroundACellLongerThanTheSample) {
    QByteArray longCell = "\"";
    for (int i = 0; i < 20000; ++i) longCell += "x,y\n";
    longCell += "\"";
    const struct {
        const char* name;
        QByteArray bytes;
        char expected;
        int rows;
    } cases[] = {
        {"notes.txt", "id\tnote\n1\t" + longCell + "\n2\tend\n", '\t', 3},
        {"notes.csv", "id\tnote\n1\t" + longCell + "\n2\tend\n", '\t', 3},
        {"notes.txt", "id|note\n1|" + longCell + "\n2|end\n", '|', 3},
        {"notes.txt", "id;note\n1;" + longCell + "\n2;end\n", ';', 3},
        {"notes.csv", "id,note\n1," + longCell + "\n2,end\n", ',', 3},
        {"notes.tsv", longCell + "\tnote\n2\tend\n", '\t', 2},
        // Short files are read whole: a quote that never closes is text, as before.
        {"short.csv", "id,note\n1,\"x;y\n2,z\n", ',', 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.left(12).toStdString() + " " + c.name);
        const qg::CsvBytes bytes = qg::prepareCsvBytes(c.bytes);
        const QChar separator = qg::DetectSeparator(bytes, QString::fromLatin1(c.name));
        EXPECT_EQ(separator, QLatin1Char(c.expected));
        const auto parsed = qg::parseCsv(bytes, separator, 100);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->cells.rows(), c.rows);
    }
}

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
    const struct {
        QString cell;
        QChar sep;
        QString written;
    } cases[] = {
        {"a b", ';', "\"a b\""},
        {"ab", ';', "ab"},
        {"a b", ',', "a b"},
        {"a,b", ',', "\"a,b\""},
        {"a,b", ';', "\"a,b\""},
        {"a;b", ',', "\"a;b\""},
        {"a\tb", ',', "\"a\tb\""},
        {"a|b", ';', "\"a|b\""},
        {"a,b;c|d e", '\t', "a,b;c|d e"},
        {"a\tb", '\t', "\"a\tb\""},
        {"a;b", ';', "\"a;b\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"l1\nl2", ',', "\"l1\nl2\""},
        {"cr\r", ';', "\"cr\r\""},
        {"", ',', ""},
    };
    for (const auto& c : cases) {
        QString line;
        qg::appendCsvField(line, c.cell, c.sep);
        EXPECT_EQ(line, c.written) << c.cell.toStdString();
    }
}

TEST(CsvWriter, WritesEveryRowAndColumnWithCrLf) {
    Grid g;
    g.setCell(0, 0, "x");
    const QString out = qg::SaveCsv(g, ',');
    EXPECT_EQ(out, "x,,,,,\r\n" + QString(",,,,,\r\n").repeated(23));
    Grid one;
    one.setColCount(1);
    one.setRowCount(2);
    one.setCell(0, 1, "b");
    EXPECT_EQ(qg::SaveCsv(one, ';'), "\r\nb\r\n");
}

TEST(CsvRoundTrip, SavedGridReadsBackTheSame) {
    Grid g;
    g.setColCount(4);
    g.setRowCount(4);
    const QStringList tricky = {"a,b", "a;b", "say \"hi\"", "l1\r\nl2", "l1\nl2", " pad ",
                                "\"",  "",    "ü€😀",        "end,",     "\"q\"",  "x y"};
    for (int i = 0; i < tricky.size(); ++i) g.setCell(i % 4, i / 4, tricky[i]);
    for (const QChar sep : {QChar(','), QChar(';')}) {
        const QString text = qg::SaveCsv(g, sep);
        if (sep == ',') {
            EXPECT_EQ(qg::DetectSeparator(text), sep);
        }
        Grid back;
        qg::LoadCsv(back, text, sep);
        EXPECT_EQ(dump(back), dump(g)) << sep.toLatin1();
        EXPECT_EQ(qg::SaveCsv(back, sep), text);
    }
}

TEST(CsvRoundTrip, WrittenFileBytesAreStable) {
    // A file this program wrote, opened and saved unchanged, gives the same bytes.
    const QByteArray file = "\xEF\xBB\xBFname;note\r\n\"Ann Lee\";\"a;b\"\r\n;\r\n";
    const qg::DecodedText decoded = qg::decodeText(file);
    Grid g;
    qg::LoadCsv(g, decoded.text, qg::DetectSeparator(decoded.text));
    qg::TextEncoding enc = decoded.encoding;
    EXPECT_EQ(qg::encodeText(qg::SaveCsv(g, ';'), enc), file);
}
