// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <numeric>

#include "LocaleScope.h"
#include "core/Collation.h"
#include "core/Grid.h"
#include "core/Sort.h"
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
            EXPECT_EQ(qg::sortOrderByColumn(g, 0, keys.get()), expected)
                << locale.name().toStdString() << "\n"
                << text.toStdString();
            EXPECT_EQ(qg::sortOrderByColumn(g, 0), expected) << locale.name().toStdString();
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
    EXPECT_EQ(qg::sortOrderByColumn(g, 0, keys.get()), collatorOrder(g, 0));
}

}  // namespace
