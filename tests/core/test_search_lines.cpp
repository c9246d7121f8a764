// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLocale>
#include <atomic>
#include <functional>
#include <optional>

#include "LocaleScope.h"
#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/TextCodec.h"
#include "core/csv/CsvReader.h"
#include "core/search/CandidateLines.h"
#include "core/search/Search.h"
#include "platform/core/CollationSearch.h"

namespace {

using qg::SearchMode;

// A grid read from a file's bytes, in the encoding they are in.
void loadBytes(qg::Grid& g, const QByteArray& file) {
    const qg::CsvBytes b = qg::prepareCsvBytes(file);
    auto parsed = qg::parseCsv(b, ',', g.colWidth(0));
    // A failed ASSERT leaves only this function, so the caller goes on with a grid that was not
    // filled; the tests therefore check fileText() before they use it.
    ASSERT_TRUE(parsed);
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
}

// Turns one flag per line into the numbers of the flagged lines, counted from 0, so that a failure
// shows which lines differ.
std::vector<int> marked(const std::vector<quint8>& flags) {
    std::vector<int> out;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) out.push_back(static_cast<int>(i));
    return out;
}

// Goes through UCS-4 so that a character above U+FFFF is added as one code point and not as two
// surrogates.
qg::AnchorChars charsOf(const QString& text) {
    qg::AnchorChars a;
    for (const char32_t ch : text.toUcs4()) a.add(ch);
    return a;
}

TEST(CandidateLines, MarksTheLinesHoldingACharacterOfTheSet) {
    const QByteArray longLine(40, 'a');
    const struct {
        const char* name;
        QByteArray file;
        QString chars;
        std::vector<int> lines;
    } cases[] = {
        {"first and last byte, no line break at the end", "q,a\nb,c\nd,q", "q", {0, 2}},
        {"either side of a 16-byte block's edge",
         longLine.left(15) + "x\n" + longLine.left(16) + "x\n" + longLine.left(17) + "x\n" +
             longLine,
         "x",
         {0, 1, 2}},
        {"a hit beyond a long line counts for its own line",
         longLine + "\n" + longLine + "z",
         "z",
         {1}},
        {"line breaks between lines belong to none", "a\r\nb\r\n\r\nc", "\r\n", {}},
        {"a CR LF inside quotes belongs to its line", "a\r\n\"b\r\nc\",d\r\ne", "\n", {1}},
        {"a doubled quote counts as it stands", "a\n\"say \"\"hi\"\"\"\nb", "\"", {1}},
        {"two-byte characters: only those of the set",
         QString::fromUtf8("caf\u00e8\ncaf\u00e9\n\u00e9").toUtf8(),
         QString::fromUtf8("\u00e9"),
         {1, 2}},
        {"three-byte characters: only those of the set",
         QString::fromUtf8("\u4eac\n\u6771\u4eac\n\u6771").toUtf8(),
         QString::fromUtf8("\u6771"),
         {1, 2}},
        {"a character above U+FFFF always counts",
         QString::fromUtf8("a\n\U0001F600\nb").toUtf8(),
         "b",
         {1, 2}},
        {"Windows-1252 bytes are read as their characters",
         QByteArray("caf\xe9\nna\xefve\n\x80 5"),
         QString::fromUtf8("\u00e9\u20ac"),
         {0, 2}},
        {"Windows-1252 bytes inside long lines",
         longLine + "\xe8" + longLine + "\n" + longLine + "\xe9" + longLine + "\n" + longLine +
             "\x80" + longLine,
         QString::fromUtf8("\u00e9\u20ac"),
         {1, 2}},
        {"UTF-8 characters inside long lines",
         longLine + QString::fromUtf8("\u00e8\u00e9").toUtf8() + longLine + "\n" + longLine +
             QString::fromUtf8("\u00e8\u4eac").toUtf8() + longLine + "\n" + longLine +
             QString::fromUtf8("\U0001F600").toUtf8() + longLine + "\n" + longLine +
             QString::fromUtf8("\u00e8\u6771").toUtf8(),
         QString::fromUtf8("\u00e9\u6771"),
         {0, 2, 3}},
        {"many characters: every byte is looked at",
         "abc\nklm\nuvw\n0,9\n.",
         "acegikmoqsuwy02468",
         {0, 1, 2, 3}},
        {"an empty set marks nothing", "a\nb", "", {}},
    };
    for (const auto& c : cases) {
        qg::Grid g;
        loadBytes(g, c.file);
        const qg::CsvText* text = g.store().fileText();
        ASSERT_TRUE(text) << c.name;
        qg::LineProbe probe;
        // The pair stays empty and no check is set, so the characters alone decide here.
        probe.chars = charsOf(c.chars);
        EXPECT_EQ(marked(qg::candidateLines(*text, probe)), c.lines) << c.name;
    }
}

TEST(CandidateLines, MarksTheLinesHoldingAPairOfBytes) {
    const QByteArray pad(40, 'a');
    // The two strings list the bytes allowed in each place, so "Uu" with "Cc" accepts UC, uC and
    // Uc. After 15 letters "a" the pair lies at offsets 15 and 16, across the edge of a block. A
    // first byte before a quote counts without the second, because the quote may drop out of the
    // cell's text: "su"ch reads as "such". A line passes by the pair or by a character of the set;
    // either is enough.
    const struct {
        const char* name;
        QByteArray file;
        const char* first;
        const char* second;
        const char* chars;
        std::vector<int> lines;
    } cases[] = {
        {"either side of a 16-byte block's edge",
         pad.left(14) + "uc\n" + pad.left(15) + "uc\n" + pad.left(16) + "uc\n" + pad.left(15) +
             "u\n" + pad,
         "u",
         "c",
         "",
         {0, 1, 2}},
        {"the first byte alone or the second first marks nothing",
         "u,c\ncu\nu\nxuc",
         "u",
         "c",
         "",
         {3}},
        {"the pair ends the file", "a\nb\nuc", "u", "c", "", {2}},
        {"both cases of letters", "UC\nuC\nUc\nu C", "Uu", "Cc", "", {0, 1, 2}},
        {"a byte before a quote counts", "\"su\"ch\",x\nsuch", "u", "c", "", {0, 1}},
        {"a character of the set still counts on its own", "q\nuc\nz", "u", "c", "q", {0, 1}},
        {"Windows-1252 bytes beside the pair",
         "caf\xe9 uc\n\xe7uc\n\xe7",
         "u",
         "c",
         "\xc3\xa7",
         {0, 1, 2}},
    };
    for (const auto& c : cases) {
        qg::Grid g;
        loadBytes(g, c.file);
        const qg::CsvText* text = g.store().fileText();
        ASSERT_TRUE(text) << c.name;
        qg::LineProbe probe;
        probe.chars = charsOf(QString::fromUtf8(c.chars));
        // The byte's value is the index into the table. The strings must stay ASCII, since a
        // negative char would turn into a huge index.
        for (const char* b = c.first; *b; ++b)
            probe.pair.first[static_cast<std::size_t>(*b)] = true;
        for (const char* b = c.second; *b; ++b)
            probe.pair.second[static_cast<std::size_t>(*b)] = true;
        EXPECT_EQ(marked(qg::candidateLines(*text, probe)), c.lines) << c.name;
    }
}

TEST(CandidateLines, ACheckRulesOutSomeHitsAndTheNextOneIsTried) {
    qg::Grid g;
    loadBytes(g, "xa,xb\nxa\nxb,xa\n");
    qg::LineProbe probe;
    probe.chars.add(U'x');
    // Atomic, so that the count holds even if checks run on several threads.
    std::atomic<int> checks{0};
    // The probe takes a function that makes checks, not a check itself; all those made here share
    // the one counter.
    probe.makeCheck = [&checks] {
        return qg::AnchorCheck([&checks](QByteArrayView line, qsizetype at) {
            // The check gets the line and the place of the hit in it. An "x" at the end has no
            // byte after it, so the length is tested before the next byte is read.
            ++checks;
            return at + 1 < line.size() && line[at + 1] == 'b';
        });
    };
    EXPECT_EQ(marked(qg::candidateLines(*g.store().fileText(), probe)), (std::vector<int>{0, 2}));
    EXPECT_EQ(checks.load(), 4);  // the first line's second x, the third line's first: enough
}

// What a search must answer, worked out cell by cell without ruling out any line.
struct Expected {
    std::vector<int> rows;
    // Column in x, row in y; (-1, -1) stands for no match, and the tests expect first() to answer
    // the same.
    QPoint first{-1, -1};
    std::vector<qg::CellEdit> edits;
};

// Asks the search about one cell at a time through matchesCell and replaced, so the comparison
// tests how lines are ruled out and not what counts as a match.
Expected cellByCell(const qg::Grid& g, const qg::Search& s) {
    Expected e;
    // The first match goes down a column before moving to the next one, so a match in column 0,
    // row 9 comes before one in column 1, row 1. The inner break leaves the rows, and the test on
    // x ends the columns.
    for (int c = 0; c < g.colCount() && e.first.x() < 0; ++c)
        for (int r = 0; r < g.rowCount(); ++r)
            if (s.matchesCell(c, r)) {
                e.first = QPoint(c, r);
                break;
            }
    // Rows and edits go the other way, across each row from the top. The edits are later compared
    // by index, so this order is part of what replaceAll must keep.
    for (int r = 0; r < g.rowCount(); ++r) {
        bool any = false;
        for (int c = 0; c < g.colCount(); ++c) {
            if (!s.matchesCell(c, r)) continue;
            any = true;
            if (auto after = s.replaced(g.cell(c, r), "#"))
                e.edits.push_back(qg::CellEdit{c, r, g.cell(c, r), *after});
        }
        // A row is listed once, however many of its cells match.
        if (any) e.rows.push_back(r);
    }
    return e;
}

// Matches at the edges of lines and of the file, across a doubled quote, across a CR LF inside a
// cell, across a closing quote with text after it, in compatibility forms and with an ignorable
// character, and near misses split by a separator.
const char* const kLines[] = {
    "id,text,more",
    "1,no such text,x",
    "2,\"say \"\"no such\"\" text\",y",
    "3,\"no such\r\ntext\",z",
    "4,NO SUCH TEXT,",
    "5,\xef\xbd\x8e\xef\xbd\x8f \xef\xbd\x93\xef\xbd\x95\xef\xbd\x83\xef\xbd\x88 text,w",
    "6,no such te\xc2\xadxt,v",
    "7,caf\xc3\xa9 \xc3\x96"
    "deg\xc3\xa4rd,u",
    "8,O\xcc\x88"
    "degard,caf\xc3\xa8",
    "9,no such tex,t",
    "10,\"no su\"ch text,s",
    "no such text,,",
};

QByteArray fixtureFile() {
    QByteArray file;
    for (const char* line : kLines) file += QByteArray(line) + "\r\n";
    file.chop(2);  // the last line ends the file
    return file;
}

TEST(Search, RulingOutLinesLeavesEveryAnswerAsCellByCell) {
    // Which letters count as equal depends on the locale, so it is fixed before any search is
    // built.
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    // What a line of the file says about a row holds only while the row still is that line. These
    // states break that link, or hide rows, after the file was read.
    const struct {
        const char* name;
        std::function<void(qg::Grid&)> change;
        bool filtered;
    } states[] = {
        {"as read", [](qg::Grid&) {}, false},
        {"rows edited",
         [](qg::Grid& g) {
             // Row 1 loses its match although its line in the file still holds the text; row 8
             // gains one that its line does not have.
             g.setCell(1, 1, "nothing here");
             g.setCell(2, 8, "NO such text");
         },
         false},
        {"rows reordered, removed and inserted",
         [](qg::Grid& g) {
             // The eleven numbers rearrange rows 1 to 11 and leave the header, so a row's number
             // no longer tells its line in the file.
             g.permuteRows(1, {9, 3, 0, 10, 5, 1, 8, 2, 7, 6, 4});
             g.removeRow(4);
             g.insertRows(2, 1);
             // This row comes from no line of the file, yet its match must be found.
             g.insertRow(6, {"x", "no such text"});
         },
         false},
        {"a filtered view", [](qg::Grid&) {}, true},
    };
    // Several of these do not stand in the file as typed: the cell text such" text is written
    // there with the quote doubled, and the full-width "t" has to find the plain one. Others cross
    // a CR LF inside a cell, or differ from the file in case or accents.
    const struct {
        QString text;
        SearchMode mode;
        bool matchCase;
    } queries[] = {
        {"no such text", SearchMode::Contains, false},
        {"SUCH", SearchMode::StartsWith, false},
        {"such\r\ntext", SearchMode::Contains, false},
        {"\"no such\"", SearchMode::Contains, false},
        {"such\" text", SearchMode::Contains, true},
        {QString::fromUtf8("\u00f6deg\u00e4rd"), SearchMode::Contains, false},
        {QString::fromUtf8("caf\u00e9"), SearchMode::Contains, false},
        {"t", SearchMode::Contains, false},
        {QString::fromUtf8("\uff54ext"), SearchMode::Contains, false},
        {"no such text", SearchMode::WholeCell, true},
        {"No Such Text", SearchMode::WholeCell, false},
        {"no such\r\ntext", SearchMode::WholeCell, false},
        {"say \"no such\" text", SearchMode::WholeCell, false},
        {QString::fromUtf8("\u00f6degard"), SearchMode::WholeCell, false},
        {"x", SearchMode::WholeCell, false},
        {"text", SearchMode::Contains, true},
        {QString::fromUtf8("\u00e8"), SearchMode::Contains, true},
    };
    for (const bool latin : {false, true}) {
        for (const auto& state : states) {
            qg::Grid g;
            // Windows-1252 holds the Latin letters; the full-width ones become "?".
            const QString text = QString::fromUtf8(fixtureFile());
            loadBytes(g, latin ? qg::toWindows1252Lossy(text) : fixtureFile());
            // Makes sure that the reader took the bytes for the encoding meant, or both rounds
            // would test the same path.
            ASSERT_EQ(g.store().fileText()->utf8, !latin);
            state.change(g);
            for (const auto& q : queries) {
                qg::SearchQuery query;
                query.text = q.text;
                query.mode = q.mode;
                query.matchCase = q.matchCase;
                // One flag for each of the fixture's 12 rows, with rows 2, 4, 7 and 9 left out; it
                // fits only a state that keeps the number of rows.
                if (state.filtered)
                    query.onlyRows = std::make_shared<std::vector<char>>(
                        std::vector<char>{1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1});
                const auto name = [&] {
                    return std::string(latin ? "Windows-1252, " : "UTF-8, ") + state.name + ": " +
                           q.text.toStdString();
                };
                const qg::Search s(g, query, qg::collationSearchAids(query));
                const Expected want = cellByCell(g, s);  // asks nothing that rules lines out
                EXPECT_EQ(s.matchingRows(), want.rows) << name();
                const qg::SearchHit hit = s.first();
                EXPECT_EQ(QPoint(hit.col, hit.row), want.first) << name();
                const std::vector<qg::CellEdit> edits = s.replaceAll("#");
                // The sizes must agree before the loop, which uses one index for both lists.
                ASSERT_EQ(edits.size(), want.edits.size()) << name();
                for (std::size_t i = 0; i < edits.size(); ++i) {
                    EXPECT_EQ(edits[i].col, want.edits[i].col) << name();
                    EXPECT_EQ(edits[i].row, want.edits[i].row) << name();
                    EXPECT_EQ(edits[i].after, want.edits[i].after) << name();
                }
            }
        }
    }
}

// Every way the search may rule lines out, single characters or pairs, keeps each line that
// holds a match: ignorable characters, a closing quote or a character of another form between
// two letters, pairs at any place in a block of bytes, in either encoding.
TEST(Search, EveryWayOfRulingOutLinesKeepsTheMatches) {
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    QByteArray file = "id,text\r\n1,no such text\r\n2,NO SUCH TEXT\r\n3,No SuCh TeXt\r\n";
    // Twenty lengths in a row, more than the 16 bytes of a block, so "such" begins at offsets 13
    // to 32 of its line and its pairs fall at every place in a block, its edge included.
    for (int pad = 10; pad < 30; ++pad) file += "4," + QByteArray(pad, 'a') + " such\r\n";
    // The literals are split after \x01 and \xad because the "c" that follows is a hex digit and
    // would be read as part of the escape.
    file +=
        "5,\"no su\"ch text\r\n"
        "6,no su\x01"
        "ch text\r\n"
        "7,no su\xc2\xad"
        "ch text\r\n"
        "8,no su\xc3\xa7h text\r\n"
        "9,\xef\xbd\x8e\xef\xbd\x8f such text\r\n"
        "10,\"say \"\"no such\"\" text\"\r\n"
        "11,t\r\n"
        "12,x";
    // "t" is too short to have a pair. The last text is longer than any line, so its expected rows
    // are empty and the search must cope with lines that cannot hold it.
    const QString queries[] = {
        "no such text",
        "t",
        "No SuCh",
        "uc",
        "\"no such\"",
        QString::fromUtf8("su\u00e7h"),
        "such text, a text longer than any line of the file, found nowhere at all",
    };
    for (const bool latin : {false, true}) {
        qg::Grid g;
        loadBytes(g, latin ? qg::toWindows1252Lossy(QString::fromUtf8(file)) : file);
        const qg::CsvText* text = g.store().fileText();
        ASSERT_TRUE(text);
        for (const QString& q : queries) {
            qg::SearchQuery query;
            query.text = q;
            query.mode = SearchMode::Contains;
            const auto name = [&] {
                return std::string(latin ? "Windows-1252: " : "UTF-8: ") + q.toStdString();
            };
            const qg::SearchAids aids = qg::collationSearchAids(query);
            // Without a finder there would be no probes to go through, and the loop below reads it
            // unasked.
            ASSERT_TRUE(aids.finder) << name();
            const qg::Search s(g, query, aids);
            const Expected want = cellByCell(g, s);
            EXPECT_EQ(s.matchingRows(), want.rows) << name();
            bool pairs = false;
            // Each probe must keep the matches by itself, whichever of them a search goes by. It
            // is copied, so dropping its check leaves the one in aids as it was.
            for (qg::LineProbe probe : aids.finder->probes()) {
                pairs = pairs || !probe.pair.empty();
                if (q.contains(u'"')) probe.makeCheck = nullptr;  // as the search does
                const std::vector<quint8> lines = qg::candidateLines(*text, probe);
                // The grid was not changed after reading, so row r is line r of the file. Only
                // lost matches fail here: a probe may mark lines without a match, which costs time
                // but no answer.
                for (const int r : want.rows)
                    EXPECT_TRUE(lines[static_cast<std::size_t>(r)]) << name() << ", row " << r;
            }
            // A pair needs two characters, so "t" must be looked for by single characters, while
            // each longer text must offer at least one probe with a pair.
            EXPECT_EQ(pairs, q.size() > 1) << name();
        }
    }
}

}  // namespace
