// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "LocaleScope.h"
#include "core/Grid.h"
#include "core/Sort.h"
#include "platform/core/UserCollationKeys.h"

namespace {

using D = qg::SortDirection;
using K = qg::SortKind;

// Column 0 holds the keys, column 1 each row's old position.
void fillColumn(qg::Grid& g, const QStringList& keys) {
    // Both dimensions are set before the first cell is written. Cells are addressed column first,
    // then row.
    g.setColCount(2);
    g.setRowCount(static_cast<int>(keys.size()));
    for (int r = 0; r < keys.size(); ++r) {
        g.setCell(0, r, keys[r]);
        // Equal keys look alike after a sort; this number shows which row each came from.
        g.setCell(1, r, QString::number(r));
    }
}

// Column 0 gives the keys in their new order, column 1 the old row numbers in that same order.
QStringList sortedKeys(const qg::Grid& g, int col = 0) {
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r) out << g.cell(col, r);
    return out;
}

// Sorted both with collation keys and through the collator: the two must agree.
std::vector<const qg::CollationKeys*> bothWays() {
    // Static, because the returned pointers don't own the keys: the object has to outlive every
    // sort that uses it. The order of the two entries matters, as the big-column test takes the
    // one at index 1.
    static const auto keys = qg::userCollationKeys();
    return {nullptr, keys.get()};
}

// An empty expectedTags means that only the keys are compared, which is enough where no two of
// them look the same.
struct TypedCase {
    const char* name;
    QStringList keys;
    K kind;
    D direction;
    QStringList expected;  // the keys in their new order; ties are told apart by tags below
    QStringList expectedTags = {};
};

TEST(TypedSort, KindsOrderValuesThenOtherTextsThenEmptyCells) {
    // Pins the locale for the whole test, so that "1,000", "$3.50" and "12/31/2023" are read the
    // same way on any machine.
    LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    // Holds all three groups, with two empty cells to show ties. Ascending, the values come from
    // rows 5, 7, 1, 0, 4, then the texts from 6 and 3, then the empty cells from 2 and 8.
    // Descending turns the order round within the values and within the texts, but the groups stay
    // in place and the empty cells remain 2, 8.
    const QStringList numbers = {"10", "9", "", "n/a", "100", "-5", "abc", "2.5", ""};
    // Empty cells come last in these cases except for kind Text, where they sort first as the
    // smallest text. "1.0", "1" and "01" are one value and keep their order even descending, so
    // reversing an ascending result would not do. The exponent case orders -10, 0.35, 200 and
    // 1000, and the date case mixes two notations in one column.
    const TypedCase cases[] = {
        {"numbers ascending",
         numbers,
         K::Number,
         D::Ascending,
         {"-5", "2.5", "9", "10", "100", "abc", "n/a", "", ""},
         {"5", "7", "1", "0", "4", "6", "3", "2", "8"}},
        {"numbers descending: empty cells still last",
         numbers,
         K::Number,
         D::Descending,
         {"100", "10", "9", "2.5", "-5", "n/a", "abc", "", ""},
         {"4", "0", "1", "7", "5", "3", "6", "2", "8"}},
        {"automatic reads a number column as numbers",
         {"10", "9", "", "100", "1,000"},
         K::Auto,
         D::Ascending,
         {"9", "10", "100", "1,000", ""}},
        {"automatic reads a text column as text, empty cells last",
         {"b", "", "A", "c"},
         K::Auto,
         D::Ascending,
         {"A", "b", "c", ""}},
        {"text of a number column in text order",
         {"10", "9", "", "100"},
         K::Text,
         D::Ascending,
         {"", "10", "100", "9"}},
        {"equal values keep their order",
         {"1.0", "1", "01", "0.5"},
         K::Number,
         D::Descending,
         {"1.0", "1", "01", "0.5"}},
        {"currency and percent",
         {"$20", "$3.50", "-$1", "$1,000"},
         K::Auto,
         D::Ascending,
         {"-$1", "$3.50", "$20", "$1,000"}},
        {"exponents",
         {"1e3", "2E2", "3.5e-1", "-1e1"},
         K::Number,
         D::Ascending,
         {"-1e1", "3.5e-1", "2E2", "1e3"}},
        {"dates",
         {"2024-02-01", "12/31/2023", "", "01/15/2024", "soon"},
         K::Date,
         D::Ascending,
         {"12/31/2023", "01/15/2024", "2024-02-01", "soon", ""}},
        {"dates and times descending",
         {"2024-02-01 10:00", "2024-02-01 09:30", "2024-01-31"},
         K::Auto,
         D::Descending,
         {"2024-02-01 10:00", "2024-02-01 09:30", "2024-01-31"}},
        {"natural order",
         {"file10", "file2", "File1", "", "file2b"},
         K::Natural,
         D::Ascending,
         {"File1", "file2", "file2b", "file10", ""}},
        {"natural order descending",
         {"v1.10", "v1.9", "v1.2"},
         K::Natural,
         D::Descending,
         {"v1.10", "v1.9", "v1.2"}},
        {"an empty column changes nothing",
         {"", "", ""},
         K::Number,
         D::Descending,
         {"", "", ""},
         {"0", "1", "2"}},
    };
    for (const TypedCase& c : cases)
        for (const qg::CollationKeys* k : bothWays()) {
            SCOPED_TRACE(std::string(c.name) + (k ? " with keys" : " by collator"));
            qg::Grid g;
            fillColumn(g, c.keys);
            qg::sortGrid(g, qg::SortSpec({qg::SortKey(0, c.direction, c.kind)}), k);
            EXPECT_EQ(sortedKeys(g), c.expected);
            // An empty list stands for "not checked" here, not for a grid without rows.
            if (!c.expectedTags.isEmpty()) {
                EXPECT_EQ(sortedKeys(g, 1), c.expectedTags);
            }
        }
}

// The way numbers and dates are written comes from the document and the locale, and the cells
// have the last word.
TEST(TypedSort, NumbersAndDatesAsTheLocaleAndTheFileWriteThem) {
    // The separator is the one between the fields of the file, and it bears on the decimal sign:
    // in a ';' file under an English locale "2,5" is two and a half and "1.000" a thousand. The
    // cells can overrule the locale as well: German "9.25", "10.5", "100.125" sort as decimals.
    // One date with 13 in front makes the whole column day first, so "01/02/2024" becomes 1
    // February and moves behind 13 January.
    struct Case {
        const char* name;
        QLocale locale;
        char separator;
        QStringList keys;
        QStringList expected;
    } cases[] = {
        {"German decimal comma",
         QLocale(QLocale::German, QLocale::Germany),
         ',',
         {"1.000", "2,5", "100", "-0,5"},
         {"-0,5", "2,5", "100", "1.000"}},
        {"French spaces",
         QLocale(QLocale::French, QLocale::France),
         ';',
         {"1 000,5", "999", "12,5"},
         {"12,5", "999", "1 000,5"}},
        {"a ';' file in English",
         QLocale(QLocale::English, QLocale::UnitedStates),
         ';',
         {"1.000", "2,5", "30"},
         {"2,5", "30", "1.000"}},
        {"machine-written points in German",
         QLocale(QLocale::German, QLocale::Germany),
         ',',
         {"10.5", "9.25", "100.125"},
         {"9.25", "10.5", "100.125"}},
        {"German dates, day first",
         QLocale(QLocale::German, QLocale::Germany),
         ',',
         {"02.01.2024", "01.02.2024", "31.12.2023"},
         {"31.12.2023", "02.01.2024", "01.02.2024"}},
        {"ambiguous dates follow the locale",
         QLocale(QLocale::English, QLocale::UnitedStates),
         ',',
         {"02/01/2024", "01/02/2024"},
         {"01/02/2024", "02/01/2024"}},
        {"a day above 12 overrules the locale",
         QLocale(QLocale::English, QLocale::UnitedStates),
         ',',
         {"02/01/2024", "01/02/2024", "13/01/2024"},
         {"02/01/2024", "13/01/2024", "01/02/2024"}},
    };
    for (const Case& c : cases)
        for (const qg::CollationKeys* k : bothWays()) {
            SCOPED_TRACE(std::string(c.name) + (k ? " with keys" : " by collator"));
            // Has to stand before the conventions are built and the sort runs: forFile() is handed
            // only the separator, so the locale must already be in force.
            LocaleScope scope(c.locale);
            qg::Grid g;
            fillColumn(g, c.keys);
            qg::SortSpec request({qg::SortKey(0, D::Ascending, K::Auto)});
            // Set on the finished request, as the constructor is given just the sort keys.
            request.conventions = qg::ValueConventions::forFile(c.separator);
            qg::sortGrid(g, request, k);
            EXPECT_EQ(sortedKeys(g), c.expected);
        }
}

// Several typed keys: the first decides, the next orders its ties, and rows equal on all keys
// keep their order; the heading row and rows outside the request stay.
TEST(TypedSort, SeveralKeysAreStable) {
    // Columns: country, amount, tag.
    const QStringList rows[] = {{"country", "amount"}, {"France", "100"}, {"germany", "9"},
                                {"France", "20"},      {"Germany", ""},   {"france", "100"},
                                {"Germany", "n/a"},    {"France", "9"}};
    // In the first case "France" and "france" tie, so the amounts decide: 9, 20, 100, 100 from
    // rows 7, 3, 1, 5, the two hundreds in their old order. The Germany rows follow as 2, 6, 4:
    // number, text, empty. Descending amounts give 1, 5, 3, 7 but leave 2, 6, 4 as they are.
    struct Case {
        const char* name;
        std::vector<qg::SortKey> keys;
        // Without a value all rows below the heading take part. The numbers count from the top of
        // the grid, heading included: rows 1, 2, 3 hold 100, 9, 20 and come out as 2, 3, 1, while
        // rows 4 to 7 stay.
        std::optional<std::vector<int>> rows;
        QStringList expectedTags;
    } cases[] = {
        {"country, then amount",
         {{0, D::Ascending, K::Text}, {1, D::Ascending, K::Auto}},
         {},
         {"0", "7", "3", "1", "5", "2", "6", "4"}},
        {"country, then amount descending",
         {{0, D::Ascending, K::Text}, {1, D::Descending, K::Number}},
         {},
         {"0", "1", "5", "3", "7", "2", "6", "4"}},
        {"amount descending, then country descending",
         {{1, D::Descending, K::Number}, {0, D::Descending, K::Text}},
         {},
         {"0", "1", "5", "3", "2", "7", "6", "4"}},
        {"amount only: equal amounts keep their order",
         {{1, D::Ascending, K::Number}},
         {},
         {"0", "2", "7", "3", "1", "5", "6", "4"}},
        {"only rows 1, 2 and 3 move",
         {{1, D::Ascending, K::Number}},
         std::vector<int>{1, 2, 3},
         {"0", "2", "3", "1", "4", "5", "6", "7"}},
    };
    for (const Case& c : cases)
        for (const qg::CollationKeys* k : bothWays()) {
            SCOPED_TRACE(std::string(c.name) + (k ? " with keys" : " by collator"));
            qg::Grid g;
            g.setColCount(3);
            g.setRowCount(8);
            for (int r = 0; r < 8; ++r) {
                g.setCell(0, r, rows[r][0]);
                g.setCell(1, r, rows[r][1]);
                g.setCell(2, r, QString::number(r));
            }
            // Must precede the sort. Otherwise the heading would be sorted as data, and "amount"
            // would land among the texts behind the numbers.
            g.setFixedRows(1);
            qg::sortGrid(g, qg::SortSpec(c.keys, c.rows), k);
            EXPECT_EQ(sortedKeys(g, 2), c.expectedTags);
        }
}

// Big columns go through the sort's two threads; the order must be the one a plain stable sort
// by value gives.
TEST(TypedSort, ABigNumberColumnInTwoHalves) {
    qg::Grid g;
    const int n = 120000;
    g.setColCount(2);
    g.setRowCount(n);
    std::vector<std::pair<double, int>> expected;
    std::vector<int> empty, text;
    for (int r = 0; r < n; ++r) {
        // Spreads the rows over -500 to 499; row 1 gives 919 - 500 = 419. As 7919 shares no factor
        // with 1000, each run of 1000 rows meets every value once, so each value has many ties and
        // a lost order shows. The largest product, about 950 million, still fits a 32-bit int.
        const int v = (r * 7919) % 1000 - 500;
        QString cell = QString::number(v);
        if (r % 97 == 0) cell.clear();
        // Comes after the clearing and so wins where both apply, in rows 0, 8633 and so on.
        if (r % 89 == 0) cell = QStringLiteral("x");
        g.setCell(0, r, cell);
        g.setCell(1, r, QString::number(r));
        // Sorted into groups by the cell's content, not by r, so rows that meet both conditions
        // above are counted once, as text.
        if (cell.isEmpty())
            empty.push_back(r);
        else if (cell == QLatin1String("x"))
            text.push_back(r);
        else
            expected.push_back({-v, r});  // descending by value, ties by row
    }
    // The values were stored negated, so ascending order here is descending order of the cells:
    // 499 is held as -499 and comes first. Only the value is compared; the stable sort keeps the
    // rows of a tie in sequence.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> tags;
    for (const auto& e : expected) tags.push_back(e.second);
    // Texts go before empty cells, the group order that the small cases above expect too. The
    // texts are all "x", so they keep their row order.
    tags.insert(tags.end(), text.begin(), text.end());
    tags.insert(tags.end(), empty.begin(), empty.end());
    // Asks for the order itself instead of sorting the grid: the result lists old row numbers and
    // can be compared with the tags directly.
    const std::vector<int> order =
        qg::sortOrder(g, qg::SortSpec({qg::SortKey(0, D::Descending, K::Number)}), bothWays()[1]);
    EXPECT_EQ(order, tags);
}

}  // namespace
