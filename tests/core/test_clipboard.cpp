// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include "core/CellBlock.h"
#include "core/Grid.h"
#include "core/clipboard/CellsMime.h"
#include "core/clipboard/ClipboardData.h"
#include "core/clipboard/TabText.h"
#include "core/export/MarkupText.h"
#include "support/SourceDir.h"

namespace {

using Rows = std::vector<QStringList>;

// Rows are compared as text so that a failure prints them readably, "[a|b][c|d]" for two rows of
// two. A cell holding "|" would look like two cells, so cells compared this way should not contain
// one; randomCell never makes one.
std::string show(const Rows& rows) {
    std::string out;
    for (const QStringList& r : rows) out += "[" + r.join("|").toStdString() + "]";
    return out;
}

// The file is opened without QIODevice::Text, so its line ends arrive as they were copied. EXPECT
// is used because ASSERT cannot stand in a function that returns a value; if opening fails, the
// text is empty and the caller's comparison fails too.
QString fixture(const char* name) {
    QFile f(testSourceDir() + "/tests/core/data/clipboard/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

QString randomCell(QRandomGenerator& rng) {
    // The pieces are those that could upset quoting or splitting: tabs, each kind of line break,
    // single and doubled quotes, NUL and the byte-order mark. Semicolon and comma are there
    // because they must have no meaning in tab text.
    static const QStringList pieces = {"a",
                                       "\t",
                                       "\n",
                                       "\r",
                                       "\r\n",
                                       "\"",
                                       "\"\"",
                                       " ",
                                       "é",
                                       QString(QChar(0)),
                                       QString(QChar(0xFEFF)),
                                       ";",
                                       ","};
    QString s;
    // The upper bound is exclusive, so a cell has 0 to 5 pieces and empty cells come up often.
    for (int i = rng.bounded(6); i > 0; --i) s += pieces[rng.bounded(pieces.size())];
    return s;
}

qg::CellBlock randomBlock(QRandomGenerator& rng) {
    // One to four rows, never none: a block without rows has no text that would read back as the
    // same block.
    Rows rows(static_cast<std::size_t>(rng.bounded(1, 5)));
    // Drawn once for the whole block, so that all rows have the same length.
    const int cols = rng.bounded(1, 5);
    for (QStringList& r : rows)
        for (int c = 0; c < cols; ++c) r << randomCell(rng);
    return qg::CellBlock::fromRows(rows);
}

TEST(TabText, WritesRowsTheWaySpreadsheetsDo) {
    const struct {
        const char* name;
        Rows cells;
        // A quoted cell doubles its inner quotes and gains one at each end, so a cell that is a
        // single quote is written as four.
        QString text;
    } cases[] = {
        {"plain cells, every row ended", {{"a", "b"}, {"c", "d"}}, "a\tb\nc\td\n"},
        {"empty cells are nothing", {{"", "x", ""}}, "\tx\t\n"},
        {"tab quoted", {{"a\tb", "c"}}, "\"a\tb\"\tc\n"},
        {"line breaks quoted as they are",
         {{"1\r\n2", "3\n4", "5\r6"}},
         "\"1\r\n2\"\t\"3\n4\"\t\"5\r6\"\n"},
        {"quotes doubled", {{"say \"hi\""}, {"\""}}, "\"say \"\"hi\"\"\"\n\"\"\"\"\n"},
        {"blanks, commas and semicolons stay bare", {{" a, b; "}}, " a, b; \n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qg::toTabText(qg::CellBlock::fromRows(c.cells)), c.text) << c.name;
}

TEST(TabText, ReadsBlocksWithQuotesLineEndsAndRaggedRows) {
    // A quote has meaning only at the start of a cell, and only if it is closed later. In "ab"cd
    // the quoted part ends after b and cd is added to it, giving abcd; in "ab with no closing
    // quote, the quote stays as a character and the next tab splits as usual.
    const struct {
        const char* name;
        QString text;
        Rows cells;
    } cases[] = {
        {"LF rows, final break ignored", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        {"CR LF rows", "a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
        {"CR rows", "a\rb\r", {{"a"}, {"b"}}},
        {"only one final break is ignored", "a\n\n", {{"a"}, {""}}},
        {"no final break", "a\tb", {{"a", "b"}}},
        {"short rows padded", "a\tb\tc\nd\n", {{"a", "b", "c"}, {"d", "", ""}}},
        {"empty cells", "\t\n\tx", {{"", ""}, {"", "x"}}},
        {"quoted tab and line breaks", "\"a\tb\"\t\"1\r\n2\"\n", {{"a\tb", "1\r\n2"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\"\tx\n", {{"say \"hi\"", "x"}}},
        {"quote inside a bare cell stays", "5\" pipe\tsay \"hi\"\n", {{"5\" pipe", "say \"hi\""}}},
        {"text after the closing quote is kept", "\"ab\"cd\te\n", {{"abcd", "e"}}},
        {"a quote that never closes is plain text", "\"ab\tc\nd\n", {{"\"ab", "c"}, {"d", ""}}},
        {"a final break inside quotes is a cell's", "\"a\n\"\n", {{"a\n"}}},
        {"a lone line break", "\n", {{""}}},
    };
    for (const auto& c : cases) {
        const qg::CellBlock block = qg::parseTabText(c.text);
        EXPECT_EQ(show(block.rows), show(c.cells)) << c.name;
        // Short rows must really be padded to the width of the block. The text from show cannot
        // prove it, since a row without cells and a row with one empty cell both print as "[]".
        for (const QStringList& r : block.rows) EXPECT_EQ(r.size(), block.cols) << c.name;
    }
}

TEST(TabText, BlockTextIsTextWithATabOrALineBreak) {
    for (const QString& t : {QString("a\tb"), QString("a\n"), QString("\r"), QString("x\r\ny")})
        EXPECT_TRUE(qg::isBlockText(t)) << t.toStdString();
    // Vertical tab and form feed do not count as line breaks, and quotes, commas and semicolons do
    // not make a block either.
    for (const QString& t : {QString(), QString("a b, c; \"d\""), QString("\v\f")})
        EXPECT_FALSE(qg::isBlockText(t)) << t.toStdString();
}

TEST(TabText, WrittenBlocksReadBackExactly) {
    // A fixed seed gives the same blocks on each run, so a failure can be repeated.
    QRandomGenerator rng(15);
    for (int i = 0; i < 2000; ++i) {
        const qg::CellBlock block = randomBlock(rng);
        // This ties the writer's quoting to the reader's rules: a change to one alone fails here.
        // Even a single empty cell survives, written as a lone line break and read as one row with
        // one empty cell.
        const qg::CellBlock back = qg::parseTabText(qg::toTabText(block));
        ASSERT_EQ(show(back.rows), show(block.rows));
    }
}

// What LibreOffice Calc and Gnumeric put on the clipboard for a 3x3 block (see data/clipboard).
TEST(TabText, ReadsWhatSpreadsheetsCopy) {
    // The line end that closes a copied block must not add a fourth row, and a tab or line break
    // inside quotes must not split its cell.
    EXPECT_EQ(show(qg::parseTabText(fixture("calc-3x3.txt")).rows),
              show({{"a", "tab\there", "c"}, {"line\nbreak", "", "say \"hi\""}, {"1", "2", "3"}}));
    EXPECT_EQ(show(qg::parseTabText(fixture("gnumeric-3x3.txt")).rows),
              show({{"a", "b", "c"}, {"say \"hi\"", "", "x"}, {"1", "2", "3"}}));
}

// Any text gives cells, quickly: a text full of quotes that never close is read in one pass.
TEST(TabText, AnyTextGivesCells) {
    QRandomGenerator rng(7);
    // Decoded from UTF-8 so that the last two bytes become one character, é, and the loop below
    // picks whole characters.
    const QString alphabet = QString::fromUtf8("\"\t\r\na \xC3\xA9");
    for (int i = 0; i < 3000; ++i) {
        QString t;
        for (int n = rng.bounded(30); n > 0; --n) t += alphabet[rng.bounded(alphabet.size())];
        const qg::CellBlock b = qg::parseTabText(t);
        // The loop also makes the empty text, so even that must give a block of at least one cell.
        ASSERT_GE(b.cols, 1);
        ASSERT_GE(b.rowCount(), 1);
    }
    // Each pair of quotes is an empty quoted cell ended by its tab, and the last quote never
    // closes, so "x is plain text: 200000 + 1 columns. A reader that went back over the text for
    // each quote would take far too long here.
    const QString quotes = QString("\"\"\t").repeated(200000) + "\"x";
    const qg::CellBlock b = qg::parseTabText(quotes);
    EXPECT_EQ(b.cols, 200001);
}

TEST(CellsMime, KeepsEveryTextExactly) {
    // NUL, a byte-order mark inside the text, and half of a surrogate pair: the last has no valid
    // UTF-8 form, so it survives only if the cells are stored as UTF-16 units.
    const QString odd = QString("a") + QChar(0) + QChar(0xFEFF) + "\r\n" + QChar(0xD800) + "\t\"";
    const qg::CellBlock block = qg::CellBlock::fromRows({{odd, ""}, {"x", QString(QChar(0))}});
    QString why;
    const auto back = qg::decodeCells(qg::encodeCells(block), &why);
    ASSERT_TRUE(back) << why.toStdString();
    EXPECT_EQ(back->cols, 2);
    // Compared directly and not through show, whose conversion to UTF-8 would replace the lone
    // surrogate and hide a change to it.
    EXPECT_EQ(back->rows, block.rows);
}

TEST(CellsMime, RefusesAnythingElseWithAReason) {
    const QByteArray good = qg::encodeCells(qg::CellBlock::fromRows({{"ab", "c"}, {"", "d"}}));
    // Builds a well-formed header, the 8-byte mark and two 4-byte counts, so that the refusals
    // below come from the counts or the cells and not from the mark.
    const auto withCounts = [](quint32 cols, quint32 rows) {
        QByteArray b("QGCELLS1");
        b.append(reinterpret_cast<const char*>(&cols), 4);  // the test machine is little-endian
        b.append(reinterpret_cast<const char*>(&rows), 4);
        return b;
    };
    const struct {
        const char* name;
        // Counts and lengths must be checked against the bytes present before they are used. Two
        // counts of 0xFFFFFFFF multiply to 1 in 32 bits, which would seem to fit the 64 bytes that
        // follow; FF FF FF 7F claims a text of 2147483647 units with none behind it.
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"plain text", "a\tb\n"},
        {"header only", "QGCELLS1"},
        {"no cells", withCounts(0, 5)},
        {"counts the data cannot hold", withCounts(0xFFFFFFFF, 0xFFFFFFFF) + QByteArray(64, 0)},
        {"a text longer than the data", withCounts(1, 1) + QByteArray("\xFF\xFF\xFF\x7F", 4)},
        {"bytes after the cells", good + "x"},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_FALSE(qg::decodeCells(c.data, &why)) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }
    // The valid data is 40 bytes long: 16 of header, then 8, 6, 4 and 6 for the cells. Each
    // shorter start of it, from 0 to 39 bytes, must be refused, also when the caller asks for no
    // reason.
    for (int n = 0; n < good.size(); ++n) EXPECT_FALSE(qg::decodeCells(good.left(n))) << n;
}

TEST(CellsMime, AnyBytesGiveCellsOrARefusal) {
    QRandomGenerator rng(3);
    const QByteArray good = qg::encodeCells(randomBlock(rng));
    for (int i = 0; i < 20000; ++i) {
        QByteArray b = good;
        // Overwrites one to three bytes of a fresh copy of the valid data, so damage does not add
        // up from round to round.
        for (int k = rng.bounded(1, 4); k > 0; --k)
            b[rng.bounded(b.size())] = static_cast<char>(rng.bounded(256));
        // Decoding may still succeed, for instance when only a letter of a cell changed. What is
        // required then is a block whose rows all have the stated width.
        if (const auto block = qg::decodeCells(b)) {
            for (const QStringList& r : block->rows) ASSERT_EQ(r.size(), block->cols);
        }
    }
}

TEST(ClipboardData, HtmlTableEscapesTextsAndBreaksLines) {
    const QByteArray html =
        qg::toHtmlTable(qg::CellBlock::fromRows({{"<b>&", "1\r\n2"}, {"\xC3\xA9", ""}}));
    // The bytes are UTF-8, so the HTML has to say so for the é below to be read correctly.
    EXPECT_TRUE(html.contains("charset=utf-8"));
    // The CR LF inside the cell becomes one <br>, not two.
    EXPECT_TRUE(html.contains("<tr><td>&lt;b&gt;&amp;</td><td>1<br>2</td></tr>"));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<tr><td>\xC3\xA9</td><td></td></tr>").toUtf8()));
    EXPECT_EQ(html.count("<tr>"), 2);
}

TEST(CellsMime, WritesTheDocumentedLayout) {
    // "QGCELLS1", 2 columns, 1 row, then each cell's length and UTF-16 units, little-endian.
    const QByteArray expected(
        "QGCELLS1\x02\0\0\0\x01\0\0\0"
        "\x02\0\0\0a\0\xAC\x20"
        "\0\0\0\0",
        8 + 8 + 8 + 4);
    // The length counts UTF-16 units, not bytes: "a€" is 2, followed by 61 00 and AC 20. The empty
    // cell is just its length, 0, which brings the total to 28 bytes.
    EXPECT_EQ(qg::encodeCells(qg::CellBlock::fromRows({{QString::fromUtf8("a\xE2\x82\xAC"), ""}})),
              expected);
}

TEST(ClipboardData, HtmlCellsReadTheSameWhetherPlainOrEscaped) {
    // Every cell goes in exactly as markupText writes it, line breaks as <br>.
    const QStringList cells = {"plain",
                               "",
                               "a&b",
                               "x<y>z",
                               "tab\there",
                               "cr\rlf\n",
                               "say \"hi\"",
                               QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"),
                               QString::fromUtf8("\xF0\x9F\x98\x80"),
                               QString(QChar(0xD800)) + "lone",
                               QString(QChar(0xFFFE)),
                               QString(QChar(0x01))};
    for (const QString& cell : cells) {
        const QByteArray html = qg::toHtmlTable(qg::CellBlock::fromRows({{cell}}));
        // The expected cell is built with markupText instead of being spelled out, so a change to
        // its escaping must show up in the HTML table as well. Breaks are looked for as CR LF, the
        // form in which markupText has to give them.
        const QByteArray td = "<td>" + qg::markupText(cell).replace("\r\n", "<br>") + "</td>";
        // The row tags are part of the search, so nothing extra before or after the cell's text
        // can pass.
        EXPECT_TRUE(html.contains("<tr>" + td + "</tr>\r\n"))
            << cell.toStdString() << " in " << html.toStdString();
    }
}

TEST(ClipboardData, CsvUsesTheDocumentSeparatorAndItsQuoting) {
    const qg::CellBlock block = qg::CellBlock::fromRows({{"a b", "c,d"}, {"q\"", ""}});
    // The cell q" is quoted and its quote doubled, giving "q""" in all. The empty cell after it
    // leaves just the separator before the CR LF.
    EXPECT_EQ(qg::toClipboardCsv(block, ','), "a b,\"c,d\"\r\n\"q\"\"\",\r\n");
    // A ";" file also quotes a cell holding ",", so that recognition finds ";" again.
    EXPECT_EQ(qg::toClipboardCsv(block, ';'), "\"a b\";\"c,d\"\r\n\"q\"\"\";\r\n");
}

TEST(ClipboardData, OneCellCopiesItsTextARangeEveryFormat) {
    qg::Grid g;
    // Column comes before row and both count from 0, so these two cells are neighbours in the
    // second row.
    g.setCell(1, 1, "x\ty");
    g.setCell(2, 1, "z");
    // The range is first column, first row, last column, last row, with both ends included; this
    // one is a single cell.
    const qg::ClipboardData one = qg::copyData(g, {1, 1, 1, 1}, ',');
    EXPECT_EQ(one.text, "x\ty");  // as stored: no quoting, no line end
    EXPECT_TRUE(one.csv.isEmpty());
    EXPECT_TRUE(one.html.isEmpty());
    // Our own format is offered even for a single cell, with the tab kept inside the text and not
    // taken as a split.
    EXPECT_EQ(qg::decodeCells(one.cells)->rows, (Rows{{"x\ty"}}));

    // Columns 1 to 2 of rows 0 to 1. The row above the filled cells is empty but still copied, as
    // a lone tab in the text and a lone ";" in the CSV.
    const qg::ClipboardData range = qg::copyData(g, {1, 0, 2, 1}, ';');
    EXPECT_EQ(range.text, "\t\n\"x\ty\"\tz\n");
    EXPECT_EQ(range.csv, ";\r\n\"x\ty\";z\r\n");  // a tab is quoted as well
    EXPECT_TRUE(range.html.contains("<td>x\ty</td><td>z</td>"));
    EXPECT_EQ(qg::decodeCells(range.cells)->rows, (Rows{{"", ""}, {"x\ty", "z"}}));
}

TEST(ClipboardData, PasteTakesOurCellsThenBlocksThenText) {
    const QByteArray cells = qg::encodeCells(qg::CellBlock::fromRows({{"a", "b"}}));
    // The line break belongs to the cell and must survive the paste, unlike the one that ends the
    // plain text "line\n" in the table below.
    const QByteArray one = qg::encodeCells(qg::CellBlock::fromRows({{"only\n"}}));
    // The mark is right but only 4 bytes follow, too few for the two counts, so decoding fails
    // after the format has been recognised.
    const QByteArray broken = "QGCELLS1junk";
    using K = qg::PasteData::Kind;
    const struct {
        const char* name;
        // Null means that the clipboard does not offer our format, which is different from
        // offering data that cannot be decoded.
        const QByteArray* cells;
        // Text with tabs is a block only if its rows have equally many cells: "1\t\n3\t4" has 2
        // and 2, "l1\nl2\tx" has 1 and 2 and stays one text. Without tabs, lines split at a
        // recognised separator only if they split evenly; "a,b\nc\nd,e,f" would give 2, 1 and 3,
        // so it becomes a column of whole lines.
        QString text;
        // Tells no text from empty text: the first gives Nothing, the second a Text that is empty.
        bool hasText;
        K kind;
        // Block and single exclude each other: the one that does not fit the kind is expected to
        // be empty, so leftovers from a rejected reading fail the test.
        Rows block;
        QString single;
    } cases[] = {
        {"nothing offered", nullptr, {}, false, K::Nothing, {}, {}},
        {"our cells win over text", &cells, "x\ty", true, K::Block, {{"a", "b"}}, {}},
        {"one cell of ours is one text", &one, {}, false, K::Text, {}, "only\n"},
        {"broken cells fall back to text", &broken, "p\tq", true, K::Block, {{"p", "q"}}, {}},
        {"broken cells and no text", &broken, {}, false, K::Nothing, {}, {}},
        {"text without tab or break", nullptr, "a, b; \"c\"", true, K::Text, {}, "a, b; \"c\""},
        {"empty text", nullptr, "", true, K::Text, {}, ""},
        {"a block", nullptr, "1\t2\r\n3\t4\r\n", true, K::Block, {{"1", "2"}, {"3", "4"}}, {}},
        {"a line with its break is one text", nullptr, "line\n", true, K::Text, {}, "line"},
        {"lines of one cell each are a column",
         nullptr,
         "a\nb",
         true,
         K::Block,
         {{"a"}, {"b"}},
         {}},
        {"Gnumeric's open last row",
         nullptr,
         "1\t\n3\t4",
         true,
         K::Block,
         {{"1", ""}, {"3", "4"}},
         {}},
        {"rows of different lengths are one text",
         nullptr,
         "l1\nl2\tx",
         true,
         K::Text,
         {},
         "l1\nl2\tx"},
        {"comma lines without tabs are columns, recognised as a file is",
         nullptr,
         "name,amount\n\"Smith, Ann\",3\nBo,4\n",
         true,
         K::Block,
         {{"name", "amount"}, {"Smith, Ann", "3"}, {"Bo", "4"}},
         {}},
        {"semicolon lines with decimal commas",
         nullptr,
         "Apfel;1,50;3\r\nBirne;2,10;4\r\n",
         true,
         K::Block,
         {{"Apfel", "1,50", "3"}, {"Birne", "2,10", "4"}},
         {}},
        {"lines that split differently stay whole lines",
         nullptr,
         "a,b\nc\nd,e,f",
         true,
         K::Block,
         {{"a,b"}, {"c"}, {"d,e,f"}},
         {}},
        {"one line with a comma is one cell's text",
         nullptr,
         "Smith, John\n",
         true,
         K::Text,
         {},
         "Smith, John"},
        {"tabs win over commas",
         nullptr,
         "a,b\tc\nd,e\tf\n",
         true,
         K::Block,
         {{"a,b", "c"}, {"d,e", "f"}},
         {}},
        {"cells are counted after quotes are read",
         nullptr,
         "\"a\tb\"\tc\nd\te",
         true,
         K::Block,
         {{"a\tb", "c"}, {"d", "e"}},
         {}},
    };
    for (const auto& c : cases) {
        // Both formats go in as pointers, null when not offered, so the table can describe any mix
        // of the two.
        const qg::PasteData p = qg::pasteData(c.cells, c.hasText ? &c.text : nullptr);
        EXPECT_EQ(p.kind, c.kind) << c.name;
        EXPECT_EQ(show(p.block.rows), show(c.block)) << c.name;
        EXPECT_EQ(p.text, c.single) << c.name;
    }
    // With no text to fall back on, the paste gives nothing, so the result has to carry a reason
    // to show.
    EXPECT_FALSE(qg::pasteData(&broken, nullptr).problem.isEmpty());
}

}  // namespace
