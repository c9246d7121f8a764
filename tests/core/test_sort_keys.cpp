// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <numeric>

#include "LocaleScope.h"
#include "core/Collation.h"
#include "core/Grid.h"
#include "core/Job.h"
#include "core/Sort.h"
#include "core/TextCodec.h"
#include "core/csv/CsvReader.h"
#include "platform/core/UserCollationKeys.h"

namespace {

// The order a plain stable sort with the user's collator gives.
std::vector<int> collatorOrder(const qg::Grid& g, int col) {
    const QCollator collator = qg::userCollator();
    const int first = g.fixedRows();
    std::vector<QCollatorSortKey> keys;
    for (int r = first; r < g.rowCount(); ++r) keys.push_back(collator.sortKey(g.cell(col, r)));
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
    });
    return order;
}

QString randomText(QRandomGenerator& rng) {
    static const QStringList pieces = {
        "a",  "A", "aa",     "\u00e5", "b",      "ch", "c",      "h",      "\u00e9", "e",
        "E",  "i", "I",      "\u0131", "\u0130", "ss", "\u00df", " ",      "-",      "1",
        "10", "2", "\u6771", "\u00f8", "o",      "z",  "Z",      "\ufb01", "fi",     ""};
    QString s;
    for (int i = rng.bounded(5); i > 0; --i) s += pieces[rng.bounded(pieces.size())];
    return s;
}

TEST(SortKeys, SortingByKeysGivesTheCollatorsStableOrder) {
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Danish, QLocale::Denmark),
                               QLocale(QLocale::Turkish, QLocale::Turkey),
                               QLocale(QLocale::Czech, QLocale::CzechRepublic),
                               QLocale(QLocale::Swedish, QLocale::Sweden)};
    QRandomGenerator rng(77);
    for (const QLocale& locale : locales) {
        const LocaleScope scope(locale);
        const auto keys = qg::userCollationKeys();
        ASSERT_TRUE(keys);
        for (int round = 0; round < 20; ++round) {
            QString text;
            for (int r = rng.bounded(1, 60); r > 0; --r)
                text += QString("\"%1\",%2\r\n").arg(randomText(rng), QString::number(r));
            qg::Grid g;
            ASSERT_TRUE(qg::LoadCsv(g, text, ','));
            g.setFixedRows(rng.bounded(2));
            const std::vector<int> expected = collatorOrder(g, 0);
            EXPECT_EQ(qg::sortOrder(g, qg::SortSpec::byColumn(0), keys.get()), expected)
                << locale.name().toStdString() << "\n"
                << text.toStdString();
            EXPECT_EQ(qg::sortOrder(g, qg::SortSpec::byColumn(0)), expected)
                << locale.name().toStdString();
        }
    }
}

TEST(SortKeys, BigColumnsOfRepeatedAndDistinctTexts) {
    // Enough rows to be grouped in two halves and to fill the table of repeated texts.
    const LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    QRandomGenerator rng(5);
    QString text;
    for (int r = 0; r < 90000; ++r) {
        const bool repeated = r < 20000 || rng.bounded(4) == 0;
        const QString cell = repeated ? randomText(rng) : QString("t%1x").arg(rng.bounded(1000000));
        text += QString("\"%1\"\n").arg(rng.bounded(2) ? cell.toUpper() : cell);
    }
    qg::Grid g;
    ASSERT_TRUE(qg::LoadCsv(g, text, ','));
    const auto keys = qg::userCollationKeys();
    EXPECT_EQ(qg::sortOrder(g, qg::SortSpec::byColumn(0), keys.get()), collatorOrder(g, 0));
}

// Keys of printable-ASCII texts made straight from their bytes are ICU's keys byte for byte, so
// they mix with the keys of other texts; a locale whose rules join ASCII letters (Czech "ch",
// Danish "aa") may decline, but never give other bytes.
TEST(SortKeys, AsciiKeysAreTheKeysOfTheText) {
    const QStringList texts = {"",
                               " ",
                               "a",
                               "A",
                               "ab",
                               "Ab c",
                               "ch",
                               "cH",
                               "aa",
                               "Aa",
                               "007",
                               "07",
                               "0070",
                               "~!@#$%^&*",
                               "a-b_c",
                               "x y z",
                               "z.Z,z",
                               "{|}`'\"",
                               "hello world, again and again - and again / still: the same line"};
    const struct {
        QLocale locale;
        bool tableExpected;  // the common case must not fall back to ICU for every text
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), true},
                 {QLocale(QLocale::German, QLocale::Germany), true},
                 {QLocale(QLocale::Turkish, QLocale::Turkey), false},
                 {QLocale(QLocale::Czech, QLocale::CzechRepublic), false},
                 {QLocale(QLocale::Danish, QLocale::Denmark), false},
                 {QLocale(QLocale::Japanese, QLocale::Japan), false}};
    for (const auto& c : cases) {
        const LocaleScope scope(c.locale);
        const auto keys = qg::userCollationKeys();
        ASSERT_TRUE(keys);
        const auto writer = keys->writer();
        ASSERT_TRUE(writer);
        int fromTable = 0;
        for (const QString& text : texts) {
            std::string icu, table;
            writer->append(text, icu);
            const std::string bytes = text.toStdString();
            if (writer->appendAscii(bytes, table)) {
                ++fromTable;
                EXPECT_EQ(table, icu) << c.locale.name().toStdString() << " \"" << bytes << "\"";
            } else {
                EXPECT_TRUE(table.empty());
            }
        }
        if (c.tableExpected) {
            EXPECT_EQ(fromTable, texts.size()) << c.locale.name().toStdString();
        }
    }
}

struct OrderCase {
    const char* name;
    QByteArray file;  // one cell a line, column 0; column 1 numbers the rows
    bool windows1252;
    std::vector<int> expected;  // old positions in sorted order
};

// Columns that mix the two ways keys are made, in UTF-8 and Windows-1252 files: the order is the
// collator's, equal keys keep their order, leading zeros are text.
TEST(SortKeys, MixedColumnsSortAsTheCollatorSorts) {
    const LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::vector<OrderCase> cases{
        {"ASCII and accented",
         "eclair,0\n\xC3\xA9"
         "clair,1\nEclair,2\nezra,3\n\xC3\x89"
         "clair,4\n",
         false,
         {0, 2, 1, 4, 3}},
        {"leading zeros are text", "007,0\n7,1\n07,2\n0070,3\n70,4\n", false, {0, 3, 2, 1, 4}},
        {"empty cells first, equal keys in order",
         "b,0\n,1\nB,2\n\"\",3\nb,4\n",
         false,
         {1, 3, 0, 2, 4}},
        {"quoted with a comma and a break",
         "\"a,b\",0\n\"a\nb\",1\na b,2\na,3\n",
         false,
         {3, 1, 2, 0}},
        {"CJK and ASCII", "\xE6\x9D\xB1,0\nzz,1\n\xE4\xB8\x80,2\naa,3\n", false, {3, 1, 2, 0}},
        {"Windows-1252",
         "eclair,0\n\xE9\x63lair,1\nEclair,2\nezra,3\n\xC9\x63lair,4\n",
         true,
         {0, 2, 1, 4, 3}},
    };
    const auto keys = qg::userCollationKeys();
    ASSERT_TRUE(keys);
    for (const OrderCase& c : cases) {
        const qg::CsvBytes bytes = qg::prepareCsvBytes(c.file);
        EXPECT_EQ(bytes.encoding == qg::TextEncoding::Windows1252, c.windows1252) << c.name;
        auto parsed = qg::parseCsv(bytes, QLatin1Char(','), 100);
        ASSERT_TRUE(parsed) << c.name;
        qg::Grid g;
        g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
        g.setFixedRows(0);
        EXPECT_EQ(collatorOrder(g, 0), c.expected) << c.name << " (the collator itself)";
        EXPECT_EQ(qg::sortOrder(g, qg::SortSpec::byColumn(0), keys.get()), c.expected) << c.name;
        EXPECT_EQ(qg::sortOrder(g, qg::SortSpec::byColumn(0)), c.expected)
            << c.name << " by collator";
    }
}

}  // namespace

// Many keys that share their first bytes: ids with leading zeros (one bucket of the first
// bytes holding nearly all of them), and long texts alike up to their last words, in upper and
// lower case (equal keys from different texts).
TEST(SortKeys, ManyKeysThatShareTheirFirstBytes) {
    const LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    QRandomGenerator rng(23);
    const struct {
        const char* name;
        std::function<QString()> cell;
    } cases[] = {
        {"ids with leading zeros",
         [&rng] { return QString("%1").arg(rng.bounded(3000000), 10, 10, QLatin1Char('0')); }},
        {"long texts alike but at their ends",
         [&rng] {
             const QString end = QString("%1 %2")
                                     .arg(QLatin1String(rng.bounded(2) ? "Fig" : "fig"))
                                     .arg(rng.bounded(50));
             return QString("the very same long beginning, then \u00e9 and ") +
                    (rng.bounded(3) ? end : end.toUpper());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        for (int r = 0; r < 110000; ++r) text += "\"" + c.cell() + "\"\n";
        qg::Grid g;
        ASSERT_TRUE(qg::LoadCsv(g, text, ','));
        const auto keys = qg::userCollationKeys();
        EXPECT_EQ(qg::sortOrder(g, qg::SortSpec::byColumn(0), keys.get()), collatorOrder(g, 0));
    }
}

// A sort tells its progress as it goes and stops at whichever checkpoint it is cancelled, also
// while its second thread runs.
TEST(SortKeys, ProgressRisesAndACancelAtAnyCheckpointStopsTheSort) {
    const LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    // Enough rows for two threads; column 0 few repeated names, column 1 distinct codes.
    QString text;
    QRandomGenerator rng(11);
    const char* const names[] = {"pear", "Fig", "apple", "kiwi", "\u00e9clair"};
    for (int r = 0; r < 70000; ++r)
        text += QString("%1,C%2\n").arg(names[rng.bounded(5)]).arg(rng.bounded(10000000));
    qg::Grid g;
    ASSERT_TRUE(qg::LoadCsv(g, text, ','));
    const auto keys = qg::userCollationKeys();
    const struct {
        const char* name;
        int col;
        bool withKeys;
    } cases[] = {{"names by keys", 0, true},
                 {"codes by keys", 1, true},
                 {"names by collator", 0, false},
                 {"codes by collator", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qg::CollationKeys* k = c.withKeys ? keys.get() : nullptr;
        const std::vector<int> expected = qg::sortOrder(g, qg::SortSpec::byColumn(c.col), k);
        // A run to the end, watched at every checkpoint (the hook moves itself on each time):
        // progress never goes back and ends full.
        qg::JobControl whole;
        std::vector<int> shown;
        whole.firstCheckpoint = [&] {
            shown.push_back(whole.permille());
            whole.hookAt = whole.checkpoints() + 1;
        };
        EXPECT_EQ(qg::sortOrder(g, qg::SortSpec::byColumn(c.col, qg::SortDirection::Ascending), k,
                                &whole),
                  expected);
        shown.push_back(whole.permille());
        const qint64 count = whole.checkpoints();
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        EXPECT_EQ(shown.back(), 1000);
        // Checkpoints inside the work, not only at its ends, and the bar shown in between.
        EXPECT_GE(count, 10);
        EXPECT_TRUE(
            std::any_of(shown.begin(), shown.end(), [](int p) { return p > 0 && p < 600; }));
        EXPECT_TRUE(
            std::any_of(shown.begin(), shown.end(), [](int p) { return p >= 600 && p < 1000; }));
        for (const qint64 at : {qint64(1), qint64(2), count / 3, count / 2, count - 1, count}) {
            SCOPED_TRACE(at);
            qg::JobControl job;
            job.hookAt = at;
            job.firstCheckpoint = [&job] { job.requestCancel(); };
            EXPECT_THROW(
                qg::sortOrder(g, qg::SortSpec::byColumn(c.col, qg::SortDirection::Descending), k,
                              &job),
                qg::JobCancelled);
            EXPECT_EQ(job.checkpoints(), at);  // stopped right there
        }
    }
}
