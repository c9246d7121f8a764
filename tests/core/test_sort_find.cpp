// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/Find.h"
#include "core/Grid.h"
#include "core/Sort.h"
#include "core/csv/CsvReader.h"
#include "platform/core/UserCollationKeys.h"

namespace {

void fillColumn(qg::Grid& g, const QStringList& keys) {
    g.setColCount(2);
    g.setRowCount(static_cast<int>(keys.size()));
    for (int r = 0; r < keys.size(); ++r) {
        g.setCell(0, r, keys[r]);
        g.setCell(1, r, QString::number(r));
    }
}

QStringList tags(const qg::Grid& g) {
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r) out << g.cell(1, r);
    return out;
}

struct SortCase {
    const char* name;
    QStringList keys;
    int fixedRows;
    QStringList expectedTags;
};

TEST(Sort, OrdersAscendingCaseInsensitiveStable) {
    const std::vector<SortCase> cases{
        {"equal keys keep their order", {"B", "b", "A"}, 0, {"2", "0", "1"}},
        {"empty first, text order for numbers", {"9", "", "10", "x"}, 0, {"1", "2", "0", "3"}},
        {"heading row stays", {"zz", "b", "a"}, 1, {"0", "2", "1"}},
        {"accents sort by the locale, not by code", {"é", "f", "e"}, 0, {"2", "0", "1"}},
        {"a single row is unchanged", {"x"}, 0, {"0"}},
        {"an empty column changes nothing", {"", "", ""}, 0, {"0", "1", "2"}},
    };
    for (const SortCase& c : cases) {
        qg::Grid g;
        fillColumn(g, c.keys);
        if (c.fixedRows) g.setFixedRows(c.fixedRows);
        qg::sortGrid(g, qg::SortSpec::byColumn(0));
        EXPECT_EQ(tags(g), c.expectedTags) << c.name;
    }
}

// Descending turns the order of keys round, not the rows: equal keys keep their order, so it is
// not the ascending result read backwards. Both ways of comparing must agree.
TEST(Sort, DescendingReversesKeysAndKeepsTiesInOrder) {
    const std::vector<SortCase> cases{
        {"equal keys keep their order", {"B", "b", "A"}, 0, {"0", "1", "2"}},
        {"ties among others", {"a", "c", "A", "b", "C", "a"}, 0, {"1", "4", "3", "0", "2", "5"}},
        {"empty last, text order for numbers", {"9", "", "10", "x"}, 0, {"3", "0", "2", "1"}},
        {"heading row stays", {"zz", "a", "b"}, 1, {"0", "2", "1"}},
        {"an empty column changes nothing", {"", "", ""}, 0, {"0", "1", "2"}},
    };
    const auto keys = qg::userCollationKeys();
    for (const SortCase& c : cases)
        for (const qg::CollationKeys* k :
             std::vector<const qg::CollationKeys*>{nullptr, keys.get()}) {
            qg::Grid g;
            fillColumn(g, c.keys);
            if (c.fixedRows) g.setFixedRows(c.fixedRows);
            qg::sortGrid(g, qg::SortSpec::byColumn(0, qg::SortDirection::Descending), k);
            EXPECT_EQ(tags(g), c.expectedTags) << c.name << (k ? " with keys" : " by collator");
        }
}

// A column inserted into a document read from a file has no field in its lines: sorting by it
// sees its edited cells and takes the others as empty, not as the next field along.
TEST(Sort, ByAColumnInsertedIntoAFile) {
    auto parsed = qg::parseCsv(qg::prepareCsvBytes("b,3\r\na,2\r\nc,1\r\n"), QLatin1Char(','), 100);
    ASSERT_TRUE(parsed);
    qg::Grid g;
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    g.insertColumn(1);
    g.setCell(1, 2, "x");
    qg::sortGrid(g, qg::SortSpec::byColumn(1));
    QStringList rows;
    for (int r = 0; r < g.rowCount(); ++r) rows << g.row(r).join('|');
    EXPECT_EQ(rows, (QStringList{"b||3", "a||2", "c|x|1"}));
    qg::sortGrid(g, qg::SortSpec::byColumn(1, qg::SortDirection::Descending));
    EXPECT_EQ(g.row(0).join('|'), "c|x|1");
}

TEST(Sort, NewDocumentWithAFewFilledRowsPutsEmptyRowsFirst) {
    qg::Grid g;
    g.setCell(0, 0, "b");
    g.setCell(0, 1, "a");
    qg::sortGrid(g, qg::SortSpec::byColumn(0));
    EXPECT_TRUE(g.cell(0, 21).isEmpty());
    EXPECT_EQ(g.cell(0, 22), "a");
    EXPECT_EQ(g.cell(0, 23), "b");
}

TEST(Sort, CurrentCellStaysAtItsPosition) {
    qg::Grid g;
    fillColumn(g, {"b", "a"});
    g.setRow(1);
    qg::sortGrid(g, qg::SortSpec::byColumn(0));
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.cell(0, 1), "b");
}

// Several keys: the first decides, each further one orders the rows the ones before leave equal;
// each key has its own direction, and rows equal on every key keep their order. The rows of a
// request move among their own places only.
TEST(Sort, ASpecOfSeveralKeysAndRows) {
    using D = qg::SortDirection;
    // Columns: city, name, tag (the row's old position).
    const QStringList rows[] = {{"Oslo", "b"}, {"bern", "z"}, {"Oslo", "a"},
                                {"Bern", "z"}, {"oslo", "A"}, {"Bern", "c"}};
    struct Case {
        const char* name;
        std::vector<qg::SortKey> keys;
        std::optional<std::vector<int>> rows;
        QStringList expectedTags;
    } cases[] = {
        {"city, then name",
         {{0, D::Ascending}, {1, D::Ascending}},
         {},
         {"5", "1", "3", "2", "4", "0"}},
        {"city, then name descending",
         {{0, D::Ascending}, {1, D::Descending}},
         {},
         {"1", "3", "5", "0", "2", "4"}},
        {"city descending, then name",
         {{0, D::Descending}, {1, D::Ascending}},
         {},
         {"2", "4", "0", "5", "1", "3"}},
        {"name, then city",
         {{1, D::Ascending}, {0, D::Ascending}},
         {},
         {"2", "4", "0", "5", "1", "3"}},
        {"no keys change nothing", {}, {}, {"0", "1", "2", "3", "4", "5"}},
        {"only rows 0, 2 and 5 move",
         {{1, D::Ascending}},
         std::vector<int>{0, 2, 5},
         {"2", "1", "0", "3", "4", "5"}},
    };
    const auto keys = qg::userCollationKeys();
    for (const Case& c : cases)
        for (const qg::CollationKeys* k :
             std::vector<const qg::CollationKeys*>{nullptr, keys.get()}) {
            qg::Grid g;
            g.setColCount(3);
            g.setRowCount(6);
            for (int r = 0; r < 6; ++r) {
                g.setCell(0, r, rows[r][0]);
                g.setCell(1, r, rows[r][1]);
                g.setCell(2, r, QString::number(r));
            }
            qg::SortSpec request;
            request.keys = c.keys;
            request.rows = c.rows;
            qg::sortGrid(g, request, k);
            QStringList tags;
            for (int r = 0; r < g.rowCount(); ++r) tags << g.cell(2, r);
            EXPECT_EQ(tags, c.expectedTags) << c.name << (k ? " with keys" : " by collator");
        }
}

TEST(Find, WholeTextIgnoringCaseColumnByColumn) {
    qg::Grid g;
    g.setCell(1, 0, "apple");
    g.setCell(0, 10, "APPLE");
    g.setCell(0, 2, "apples");
    g.setCell(0, 3, " apple");
    EXPECT_EQ(qg::findCell(g, "Apple"), QPoint(0, 10));
    EXPECT_EQ(qg::findCell(g, "pear"), QPoint(-1, -1));
    g.setCell(0, 10, "ÄPFEL");
    EXPECT_EQ(qg::findCell(g, "äpfel"), QPoint(0, 10));
}

TEST(Find, LargeDocumentsFindTheSameCellInFileAndEditedCells) {
    // Big enough to be searched in two halves; matches sit in the file's bytes (plain, quoted,
    // non-ASCII) and in edited cells, on both sides of the middle.
    QString text;
    for (int r = 0; r < 200000; ++r) text += QString("n%1,x,\"q,%1\",\u00e9t\u00e9%1\n").arg(r);
    const struct {
        const char* name;
        QString needle;
        std::function<void(qg::Grid&)> edit;
        QPoint expected;
    } cases[] = {
        {"plain cell in the lower half", "N150000", {}, {0, 150000}},
        {"quoted cell with a separator", "Q,42", {}, {2, 42}},
        {"non-ASCII cell ignoring case", "\u00c9T\u00c97", {}, {3, 7}},
        {"earlier column in the lower half wins",
         "x",
         [](qg::Grid& g) { g.setCell(1, 180000, "y"); },
         {1, 0}},
        {"edited cell in an earlier column",
         "found",
         [](qg::Grid& g) {
             g.setCell(2, 10, "found");
             g.setCell(1, 190000, "FOUND");
         },
         {1, 190000}},
        {"absent text", "nothing", {}, {-1, -1}},
    };
    for (const auto& c : cases) {
        qg::Grid g;
        ASSERT_TRUE(qg::LoadCsv(g, text, ','));
        if (c.edit) c.edit(g);
        EXPECT_EQ(qg::findCell(g, c.needle), c.expected) << c.name;
    }
}

}  // namespace
