// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>

#include "LocaleScope.h"
#include "core/Collation.h"
#include "core/Find.h"
#include "core/Grid.h"
#include "core/csv/CsvReader.h"
#include "platform/core/CollationHints.h"

namespace {

using Printable = qg::FindHints::PrintableCells;

// Each case gives a needle and what the hints must say of it. A needle that folds to plain ASCII
// gets that text in lower case, so full-width ABC gives "abc" and the fi ligature gives two
// letters. A needle with an accent gets NoneEqual and an empty text, since no printable ASCII cell
// can equal it.
TEST(CollationHints, WhatTheRulesTellAboutCells) {
    const LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        QString needle;
        Printable printable;
        QByteArray ascii;
        // Each string is a set of single first characters to look up one by one, not a prefix.
        QString leadsThatMayMatch, leadsThatCannot;
    } cases[] = {
        {"no such cell text \u00e9", Printable::NoneEqual, "", "nN\u00f1", "mo\u00e9\u00d8"},
        {"Apple", Printable::EqualIgnoringCase, "apple", "aA\u00e4\u00e5", "bz1 \""},
        {"\uff21\uff22\uff23", Printable::EqualIgnoringCase, "abc", "aA", "bB"},  // full width
        {"\ufb01le", Printable::EqualIgnoringCase, "file", "fF", "i"},            // ligature
        {"e\u0301t\u00e9", Printable::NoneEqual, "", "e\u00e9E", "t"},
        {"\"q,1\"", Printable::EqualIgnoringCase, "\"q,1\"", "\"", "q,1"},
    };
    for (const auto& c : cases) {
        const qg::FindHints hints = qg::collationFindHints(c.needle);
        EXPECT_EQ(hints.printable, c.printable) << c.needle.toStdString();
        EXPECT_EQ(hints.asciiText, c.ascii) << c.needle.toStdString();
        // True promises no match, only that a cell starting this way must still be compared.
        for (const QChar ch : c.leadsThatMayMatch)
            EXPECT_TRUE(hints.leadMayMatch[ch.unicode()])
                << c.needle.toStdString() << " " << ch.unicode();
        // False is the strong claim: a wrong one would make a search pass over an equal cell.
        for (const QChar ch : c.leadsThatCannot)
            EXPECT_FALSE(hints.leadMayMatch[ch.unicode()])
                << c.needle.toStdString() << " " << ch.unicode();
    }
}

TEST(CollationHints, ContractionsOfPlainLettersLeaveThoseCellsToTheCollator) {
    // Danish reads "aa" as one letter, å: the rules of single characters say nothing there.
    const LocaleScope danish(QLocale(QLocale::Danish, QLocale::Denmark));
    // Unknown must be the answer here, because folding letter by letter would treat "aa" as two
    // plain letters.
    const qg::FindHints hints = qg::collationFindHints("aa");
    EXPECT_EQ(hints.printable, Printable::Unknown);
    EXPECT_TRUE(hints.leadMayMatch['a']);
    EXPECT_TRUE(hints.leadMayMatch['A']);
}

// Cells made of the pieces that trip collation up: case, accents composed and not, ligatures,
// full-width letters, characters that weigh nothing, contractions of some languages, Turkish i.
QString randomCell(QRandomGenerator& rng) {
    // Neighbouring pieces also join into new cases: "C" followed by "h" makes the Czech letter
    // "Ch".
    static const QStringList pieces = {
        "a",      "A",      "aa",     "\u00e5", "\u00c5", "e",      "\u00e9", "e\u0301", "E",
        "i",      "I",      "\u0131", "\u0130", "ch",     "C",      "h",      "ss",      "\u00df",
        "\ufb01", "fi",     "\uff21", "\u00ad", "\x01",   " ",      ",",      "\"",      "\u00f8",
        "o",      "\u6771", "1",      "\u00d1", "n",      "\u212a", "k"};
    QString s;
    // The length is 0 to 3 pieces, so empty cells occur too.
    const int len = rng.bounded(4);
    for (int i = 0; i < len; ++i) s += pieces[rng.bounded(pieces.size())];
    return s;
}

// Quotes a cell so that the reader gives back the same text: a" is written as "a""".
QString csvField(const QString& cell) {
    if (!cell.contains(',') && !cell.contains('"') && !cell.contains('\n')) return cell;
    return '"' + QString(cell).replace("\"", "\"\"") + '"';
}

// The first cell column by column that the user's collator calls equal to needle.
QPoint firstEqualCell(const qg::Grid& g, const QString& needle) {
    // The collator follows the locale in force, so call this inside the same LocaleScope as the
    // search it checks.
    const QCollator collator = qg::userCollator();
    // Columns form the outer loop because the position is compared too: with equal cells at column
    // 0, row 5 and column 1, row 0, the first must win.
    for (int c = 0; c < g.colCount(); ++c)
        for (int r = 0; r < g.rowCount(); ++r)
            if (collator.compare(g.cell(c, r), needle) == 0) return {c, r};
    return {-1, -1};
}

// Checks the search with hints against a plain scan that asks the collator about each cell. Hints
// may save comparisons but must not change the cell found.
TEST(CollationHints, FindWithHintsFindsWhatTheCollatorFinds) {
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Danish, QLocale::Denmark),
                               QLocale(QLocale::Turkish, QLocale::Turkey),
                               QLocale(QLocale::Czech, QLocale::CzechRepublic),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::Japanese, QLocale::Japan)};
    // The fixed seed repeats the same grids and needles on each run, so a failure can be
    // reproduced.
    QRandomGenerator rng(2024);
    for (const QLocale& locale : locales) {
        const LocaleScope scope(locale);
        for (int round = 0; round < 40; ++round) {
            QString text;
            const int cols = rng.bounded(1, 4);
            for (int r = rng.bounded(1, 8); r > 0; --r) {
                QStringList fields;
                for (int c = 0; c < cols; ++c) fields << csvField(randomCell(rng));
                // The break after each row keeps the text from being empty even when its only cell
                // is, so the load below must succeed.
                text += fields.join(',') + "\r\n";
            }
            qg::Grid g;
            ASSERT_TRUE(qg::LoadCsv(g, text, ','));
            // Edited cells are held apart from the loaded text, so the search has to read both
            // kinds.
            if (rng.bounded(3) == 0) g.setCell(0, 0, randomCell(rng));  // an edited cell
            for (int i = 0; i < 15; ++i) {
                // Half the time a cell of the grid in other case, so that there is a match.
                QString needle = randomCell(rng);
                if (rng.bounded(2))
                    needle = g.cell(rng.bounded(g.colCount()), rng.bounded(g.rowCount()));
                // QString changes case without regard to the locale: "i" becomes "I" under Turkish
                // too, where the collator tells the two apart.
                if (rng.bounded(2)) needle = rng.bounded(2) ? needle.toUpper() : needle.toLower();
                if (needle.isEmpty()) needle = "a";
                // The hints must come from the final needle, after the case change and the
                // replacement of an empty one.
                EXPECT_EQ(qg::findCell(g, needle, qg::collationFindHints(needle)),
                          firstEqualCell(g, needle))
                    << locale.name().toStdString() << " needle " << needle.toStdString() << " in\n"
                    << text.toStdString();
            }
        }
    }
}

}  // namespace
