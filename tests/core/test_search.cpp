// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <memory>
#include <optional>
#include <set>

#include "LocaleScope.h"
#include "core/Collation.h"
#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/csv/CsvReader.h"
#include "core/search/Search.h"
#include "platform/core/CollationSearch.h"

namespace {

using qg::SearchMode;
using qg::SearchScope;

// A heading row, an accented city in two cases, a cell with CR LF inside, a quoted cell with the
// separator, compatibility forms (full-width letters, a ligature) and an empty cell.
const QString kFixture = QString::fromUtf8(
    "Name,City,Note\r\n"
    "Apple,Paris,red apple\r\n"
    "apple pie,M\u00fcnchen,\"line one\r\nline TWO\"\r\n"
    "Crab Apple,m\u00fcnchen,caf\u00e9 au lait\r\n"
    "PEAR,Z\u00fcrich,na\u00efve\r\n"
    ",\"Paris, France\",CAFE\r\n"
    "Stra\u00dfe,\uff23\uff41\uff46\uff45,\ufb01ne\r\n");

// The column counts only for the Column scope and the selection only for the Selection scope, so
// the defaults do for searches over all columns.
qg::SearchQuery query(const QString& text, SearchMode mode, bool matchCase = false,
                      SearchScope scope = SearchScope::AllColumns, int column = 0,
                      qg::CellRange selection = {}) {
    qg::SearchQuery q;
    q.text = text;
    q.mode = mode;
    q.matchCase = matchCase;
    q.scope = scope;
    q.column = column;
    q.selection = selection;
    return q;
}

// The collation aids are made from the same query as the search. Building both here keeps a test
// from pairing a search with the aids of another query.
qg::Search searchIn(const qg::Grid& g, const qg::SearchQuery& q) {
    return qg::Search(g, q, qg::collationSearchAids(q));
}

// The fixture as read from the file, or with every row edited (cells held as texts).
void loadFixture(qg::Grid& g, bool edited) {
    // A failed ASSERT leaves only this helper, not the test that called it, which then goes on
    // with whatever the grid holds.
    ASSERT_TRUE(qg::LoadCsv(g, kFixture, ','));
    if (edited)
        for (int r = 0; r < g.rowCount(); ++r) g.setRow(r, g.row(r));
}

// Runs every query twice, over cells as loaded and over cells set again, and expects the same rows
// and the same first hit from both.
TEST(Search, ModesCaseAndScopeFindTheirRows) {
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* name;
        qg::SearchQuery q;
        std::vector<int> rows;
        // Column and row of the first hit, x being the column; (-1, -1) stands for no hit. Hits
        // are ordered down each column before going on to the next: "cafe" matches in rows 5 and
        // 6, yet the first hit is (1, 6), because column 1 comes before column 2, where row 5 has
        // its match.
        QPoint first;
    } cases[] = {
        {"whole cell ignoring case", query("apple", SearchMode::WholeCell), {1}, {0, 1}},
        {"whole cell with case", query("apple", SearchMode::WholeCell, true), {}, {-1, -1}},
        {"contains ignoring case", query("apple", SearchMode::Contains), {1, 2, 3}, {0, 1}},
        {"contains with case", query("Apple", SearchMode::Contains, true), {1, 3}, {0, 1}},
        {"starts with", query("APPLE", SearchMode::StartsWith), {1, 2}, {0, 1}},
        {"starts with, with case", query("apple", SearchMode::StartsWith, true), {2}, {0, 2}},
        {"accent in other case", query("M\u00dcNCHEN", SearchMode::Contains), {2, 3}, {1, 2}},
        {"accent left out does not match", query("munchen", SearchMode::Contains), {}, {-1, -1}},
        {"accent in the text only", query("caf\u00e9", SearchMode::Contains), {3}, {2, 3}},
        {"full-width letters match", query("cafe", SearchMode::Contains), {5, 6}, {1, 6}},
        {"ligature in the cell", query("FIN", SearchMode::StartsWith), {6}, {2, 6}},
        {"ligature in the text", query("\ufb01", SearchMode::Contains), {6}, {2, 6}},
        {"inside a cell with CR LF", query("two", SearchMode::Contains), {2}, {2, 2}},
        {"across the CR LF", query("one\r\nLINE", SearchMode::Contains), {2}, {2, 2}},
        {"heading row", query("nam", SearchMode::Contains), {0}, {0, 0}},
        {"separator inside a quoted cell", query("paris, f", SearchMode::Contains), {5}, {1, 5}},
        {"regular expression ignoring case",
         query("^(apple|pear)$", SearchMode::RegularExpression),
         {1, 4},
         {0, 1}},
        {"regular expression with case",
         query("^[A-Z]+$", SearchMode::RegularExpression, true),
         {4, 5},
         {0, 4}},
        {"one column",
         query("apple", SearchMode::Contains, false, SearchScope::Column, 2),
         {1},
         {2, 1}},
        {"selection",
         query("apple", SearchMode::Contains, false, SearchScope::Selection, 0, {0, 2, 1, 3}),
         {2, 3},
         {0, 2}},
        {"selection given from its far corner",
         query("apple", SearchMode::Contains, false, SearchScope::Selection, 0, {2, 3, 1, 1}),
         {1},
         {2, 1}},
        {"empty whole cell finds empty cells", query("", SearchMode::WholeCell), {5}, {0, 5}},
        {"absent text", query("kiwi", SearchMode::Contains), {}, {-1, -1}},
    };
    // The queries don't change the grid, so one load serves all cases of a pass.
    for (const bool edited : {false, true}) {
        qg::Grid g;
        loadFixture(g, edited);
        for (const auto& c : cases) {
            const qg::Search s = searchIn(g, c.q);
            EXPECT_TRUE(s.valid()) << c.name;
            EXPECT_EQ(s.matchingRows(), c.rows) << c.name << (edited ? " (edited)" : "");
            const qg::SearchHit hit = s.first();
            EXPECT_EQ(QPoint(hit.col, hit.row), c.first) << c.name << (edited ? " (edited)" : "");
        }
    }
}

// The starting cell need not be a match itself: from (1, 4) forward the next one is (2, 1), since
// the rest of column 1 has none and column 2 follows.
TEST(Search, NextComesRoundInBothDirections) {
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    qg::Grid g;
    loadFixture(g, false);
    // Matches in search order: (0,1), (0,2), (0,3), (2,1).
    const qg::Search s = searchIn(g, query("apple", SearchMode::Contains));
    const auto fwd = qg::SearchDirection::Forward, back = qg::SearchDirection::Backward;
    const struct {
        QPoint from;
        qg::SearchDirection direction;
        QPoint expected;
        // Set when the search had to pass the end, or going backward the beginning, to reach the
        // hit. From (0, 0) backward nothing comes earlier, so (2, 1) is found with this set.
        bool wrapped;
    } cases[] = {
        {{0, 1}, fwd, {0, 2}, false},  {{0, 3}, fwd, {2, 1}, false}, {{2, 1}, fwd, {0, 1}, true},
        {{1, 4}, fwd, {2, 1}, false},  {{2, 6}, fwd, {0, 1}, true},  {{0, 1}, back, {2, 1}, true},
        {{2, 1}, back, {0, 3}, false}, {{0, 0}, back, {2, 1}, true}, {{1, 0}, back, {0, 3}, false},
    };
    for (const auto& c : cases) {
        // The starting cell is left out until the search comes round: from (0, 1) forward the hit
        // is (0, 2).
        const qg::SearchHit hit = s.next(c.from.x(), c.from.y(), c.direction);
        EXPECT_EQ(QPoint(hit.col, hit.row), c.expected) << c.from.x() << "," << c.from.y();
        EXPECT_EQ(hit.wrapped, c.wrapped) << c.from.x() << "," << c.from.y();
    }
    // A single match is found again from itself, coming round.
    const qg::Search pear = searchIn(g, query("pear", SearchMode::WholeCell));
    // Cell (0, 4) is the only match, so the search goes through the whole grid and ends where it
    // began. That must count as a hit, and as wrapped.
    const qg::SearchHit again = pear.next(0, 4, fwd);
    EXPECT_EQ(QPoint(again.col, again.row), QPoint(0, 4));
    EXPECT_TRUE(again.wrapped);
    // With no match at all, coming round must end without a hit instead of going on.
    EXPECT_FALSE(searchIn(g, query("kiwi", SearchMode::Contains)).next(0, 0, back).found());
}

TEST(Search, OnlyTheRowsTakingPartAreSearchedAndReplaced) {
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    qg::Grid g;
    loadFixture(g, false);
    // A filtered view showing the heading and rows 2 and 3 (row 1 holds "apple" twice).
    qg::SearchQuery q = query("apple", SearchMode::Contains);
    // One entry per row, nonzero for a row that takes part. The mask has four entries and the grid
    // seven rows; rows past its end count as left out.
    q.onlyRows = std::make_shared<std::vector<char>>(std::vector<char>{1, 0, 1, 1});
    const qg::Search s = searchIn(g, q);
    EXPECT_EQ(s.matchingRows(), (std::vector<int>{2, 3}));
    EXPECT_EQ(QPoint(s.first().col, s.first().row), QPoint(0, 2));
    // Without the mask the next hit after (0, 3) would be (2, 1). Row 1 is left out, so the search
    // wraps to (0, 2).
    const qg::SearchHit round = s.next(0, 3, qg::SearchDirection::Forward);
    EXPECT_EQ(QPoint(round.col, round.row), QPoint(0, 2));  // (2,1) is hidden
    EXPECT_TRUE(round.wrapped);
    // This cell holds "Apple" and would match, but its row does not take part.
    EXPECT_FALSE(s.matchesCell(0, 1));
    EXPECT_FALSE(s.matchesCell(0, 6));  // beyond the mask
    // Replacing must keep to the mask too, or rows the user can't see would change. Only the rows
    // matter here, so a set is enough.
    std::set<int> rows;
    for (const qg::CellEdit& e : s.replaceAll("x")) rows.insert(e.row);
    EXPECT_EQ(rows, (std::set<int>{2, 3}));
}

// An invalid search is still safe to ask: each query gives an empty result, so callers need no
// check before them. The patterns fail in different ways: an open group, an open class, a range
// with its ends reversed, and a repeat with nothing before it.
TEST(Search, BadRegularExpressionSaysWhyAndMatchesNothing) {
    qg::Grid g;
    loadFixture(g, false);
    for (const char* pattern : {"(apple", "[a-", "a{2,1}", "*"}) {
        const qg::Search s = searchIn(g, query(pattern, SearchMode::RegularExpression));
        EXPECT_FALSE(s.valid()) << pattern;
        EXPECT_FALSE(s.errorText().isEmpty()) << pattern;
        // The offset points into the pattern, so it must not be negative once there is an error.
        EXPECT_GE(s.errorOffset(), 0) << pattern;
        EXPECT_TRUE(s.matchingRows().empty()) << pattern;
        EXPECT_FALSE(s.first().found()) << pattern;
        EXPECT_TRUE(s.replaceAll("x").empty()) << pattern;
    }
}

// Tests replaced on texts passed in directly; the grid stays empty and serves only to build the
// search.
TEST(Search, ReplaceInACell) {
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    qg::Grid g;
    const struct {
        qg::SearchQuery q;
        QString replacement, cell;
        // Empty when the cell would stay as it is, either because nothing matches or because the
        // replacement gives the same text, as with "a" for "a". This lets a caller skip cells that
        // need no edit.
        std::optional<QString> expected;
    } cases[] = {
        {query("apple", SearchMode::Contains), "pear", "Crab Apple, apple", "Crab pear, pear"},
        {query("apple", SearchMode::StartsWith), "X", "Apple apple", "X apple"},
        {query("apple", SearchMode::WholeCell), "pear", "APPLE", "pear"},
        {query("apple", SearchMode::WholeCell), "pear", "apples", std::nullopt},
        {query("a", SearchMode::Contains, true), "b", "Aa", "Ab"},
        {query("a", SearchMode::Contains, true), "a", "Aa", std::nullopt},  // no change
        {query("caf\u00e9", SearchMode::Contains), "tea", "CAF\u00c9 au lait", "tea au lait"},
        {query("two", SearchMode::Contains), "2", "line one\r\nline TWO", "line one\r\nline 2"},
        {query("(\\w+)@(\\w+)", SearchMode::RegularExpression), "\\2 at \\1", "me@host",
         "host at me"},
        {query("x", SearchMode::Contains), "y", "abc", std::nullopt},
        {query("", SearchMode::Contains), "y", "abc", std::nullopt},
    };
    for (const auto& c : cases) {
        const qg::Search s = searchIn(g, c.q);
        // Contains replaces each match in the cell, while StartsWith replaces only the one at the
        // start: "Apple apple" becomes "X apple". For a regular expression, \1 and \2 in the
        // replacement stand for the captured groups, so "me@host" becomes "host at me".
        EXPECT_EQ(s.replaced(c.cell, c.replacement), c.expected) << c.q.text.toStdString();
    }
}

TEST(Search, ReplaceAllIsOneStepThatUndoes) {
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    qg::Grid g;
    loadFixture(g, false);
    // Taken before the edits, to compare with after the undo.
    const QStringList before = {g.cell(0, 1), g.cell(2, 1), g.cell(0, 2), g.cell(0, 3)};
    // The search only reads the grid and hands back a list of edits. Nothing changes until the
    // step made from them is run by redo.
    std::vector<qg::CellEdit> edits =
        searchIn(g, query("apple", SearchMode::Contains)).replaceAll("pear");
    // The count and the membership check below belong together: either one alone would let a
    // missing or a stray cell through.
    ASSERT_EQ(edits.size(), 4u);
    const std::set<std::pair<int, int>> cells = {{0, 1}, {2, 1}, {0, 2}, {0, 3}};
    for (const qg::CellEdit& e : edits) EXPECT_TRUE(cells.count({e.col, e.row}));
    auto step = qg::setCellsStep(g, std::move(edits));
    // The step may come back null, so this has to hold before it is used.
    ASSERT_TRUE(step);
    step->redo(g);
    EXPECT_EQ(g.cell(0, 3), "Crab pear");
    EXPECT_EQ(g.cell(2, 1), "red pear");
    // A new search is built, so the grid is read again after the edits.
    EXPECT_TRUE(searchIn(g, query("apple", SearchMode::Contains)).matchingRows().empty());
    step->undo(g);
    EXPECT_EQ((QStringList{g.cell(0, 1), g.cell(2, 1), g.cell(0, 2), g.cell(0, 3)}), before);
    // Without edits there is no step, so a replace that found nothing leaves nothing to undo.
    EXPECT_FALSE(qg::setCellsStep(g, {}));
}

// Cells made of the pieces that trip collation up: case, accents composed and not, ligatures,
// full-width letters, characters that weigh nothing, contractions of some languages, Turkish i.
QString randomCell(QRandomGenerator& rng) {
    // Whole pieces are drawn, not single characters, so that sequences such as "e" with a
    // combining accent or CR LF turn up often. Neighbours may also join into new ones, "C" and "h"
    // into "Ch" for example.
    static const QStringList pieces = {
        "a",      "A",      "aa",     "\u00e5", "\u00c5", "e",      "\u00e9", "e\u0301", "E",
        "i",      "I",      "\u0131", "\u0130", "ch",     "C",      "h",      "ss",      "\u00df",
        "\ufb01", "fi",     "\uff21", "\u00ad", "\x01",   " ",      ",",      "\"",      "\u00f8",
        "o",      "\u6771", "1",      "\u00d1", "n",      "\u212a", "k",      "\r\n",    "\u0323"};
    QString s;
    // Gives 0 to 5 pieces, as the bound itself is left out. Empty cells are wanted too.
    const int len = rng.bounded(6);
    for (int i = 0; i < len; ++i) s += pieces[rng.bounded(pieces.size())];
    return s;
}

// Whether some part of cell, not ending before a combining mark, compares equal to text.
bool holdsByCollator(const QString& cell, const QString& text, bool atStart) {
    // Fetched on each call and not kept, because the test changes the locale between rounds.
    const QCollator collator = qg::userCollator();
    // A text that weighs nothing for the collator, a lone soft hyphen for instance, equals the
    // empty string and so is part of every cell. It needs this check of its own, since the loops
    // below try no empty part and do not run at all for an empty cell.
    if (collator.compare(QString(), text) == 0) return true;
    // Tries every start with every end. That is slow but plain, which is what a reference needs,
    // and the cells are short.
    for (qsizetype i = 0; i < cell.size(); ++i) {
        for (qsizetype j = i + 1; j <= cell.size(); ++j) {
            if (j < cell.size() && (cell[j].isLowSurrogate() || cell[j].isMark())) continue;
            if (collator.compare(cell.mid(i, j - i), text) == 0) return true;
        }
        // Only parts beginning at the first character count for StartsWith.
        if (atStart) break;
    }
    return false;
}

// Compares the search with holdsByCollator, the slow reference, over random grids. When they
// differ, the message prints the locale, the needle and the whole grid.
TEST(Search, PartsFoundAreThoseTheCollatorCallsEqual) {
    // Danish and Czech are here for their contractions: Danish sorts "aa" as a letter of its own
    // and Czech does so with "ch".
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Danish, QLocale::Denmark),
                               QLocale(QLocale::Czech, QLocale::CzechRepublic),
                               QLocale(QLocale::German, QLocale::Germany)};
    // The fixed seed gives the same cells on each run, so a failure can be repeated. The locales
    // draw from one generator in turn, so adding or removing one changes the data of those after
    // it.
    QRandomGenerator rng(77);
    for (const QLocale& locale : locales) {
        // Has to stay alive for the whole round, so that the search and the reference compare
        // under the same locale.
        const LocaleScope scope(locale);
        for (int round = 0; round < 30; ++round) {
            QString text;
            // Draws 1 to 5 rows; the number is drawn once and counted down.
            for (int r = rng.bounded(1, 6); r > 0; --r) {
                QStringList fields;
                for (int c = 0; c < 3; ++c) {
                    const QString cell = randomCell(rng);
                    // Each field is quoted and its inner quotes doubled, as the pieces include
                    // separators, quotes and CR LF. The cell a" is written as "a""" and reads back
                    // unchanged.
                    fields << '"' + QString(cell).replace("\"", "\"\"") + '"';
                }
                text += fields.join(',') + "\r\n";
            }
            qg::Grid g;
            ASSERT_TRUE(qg::LoadCsv(g, text, ','));
            for (int i = 0; i < 10; ++i) {
                QString needle = randomCell(rng);
                // Random needles seldom match, so about half are cut from the grid itself.
                if (rng.bounded(2)) {  // a piece of a cell, so that there are matches
                    const QString cell = g.cell(rng.bounded(3), rng.bounded(g.rowCount()));
                    // An empty cell has no position to draw from; 0 then gives an empty needle,
                    // which is replaced below.
                    const qsizetype from = cell.isEmpty() ? 0 : rng.bounded(cell.size());
                    needle = cell.mid(from, rng.bounded(1, 4)).toUpper();
                }
                // The reference would find an empty needle in every cell, so such a draw is
                // replaced by a plain letter.
                if (needle.isEmpty()) needle = "a";
                for (const SearchMode mode : {SearchMode::Contains, SearchMode::StartsWith}) {
                    const qg::Search s = searchIn(g, query(needle, mode));
                    std::vector<int> expected;
                    for (int r = 0; r < g.rowCount(); ++r)
                        for (int c = 0; c < 3; ++c)
                            if (holdsByCollator(g.cell(c, r), needle,
                                                mode == SearchMode::StartsWith)) {
                                // A row is listed once however many of its cells match, and in
                                // rising order, the form matchingRows returns.
                                expected.push_back(r);
                                break;
                            }
                    EXPECT_EQ(s.matchingRows(), expected)
                        << locale.name().toStdString() << " needle " << needle.toStdString()
                        << (mode == SearchMode::StartsWith ? " (start)" : "") << " in\n"
                        << text.toStdString();
                }
            }
        }
    }
}

}  // namespace
