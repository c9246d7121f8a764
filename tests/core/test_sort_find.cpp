// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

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
        qg::SortGridByColumn(g, 0);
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
            qg::SortGridByColumn(g, 0, k, qg::SortDirection::Descending);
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
    qg::SortGridByColumn(g, 1);
    QStringList rows;
    for (int r = 0; r < g.rowCount(); ++r) rows << g.row(r).join('|');
    EXPECT_EQ(rows, (QStringList{"b||3", "a||2", "c|x|1"}));
    qg::SortGridByColumn(g, 1, nullptr, qg::SortDirection::Descending);
    EXPECT_EQ(g.row(0).join('|'), "c|x|1");
}

TEST(Sort, NewDocumentWithAFewFilledRowsPutsEmptyRowsFirst) {
    qg::Grid g;
    g.setCell(0, 0, "b");
    g.setCell(0, 1, "a");
    qg::SortGridByColumn(g, 0);
    EXPECT_TRUE(g.cell(0, 21).isEmpty());
    EXPECT_EQ(g.cell(0, 22), "a");
    EXPECT_EQ(g.cell(0, 23), "b");
}

TEST(Sort, CurrentCellStaysAtItsPosition) {
    qg::Grid g;
    fillColumn(g, {"b", "a"});
    g.setRow(1);
    qg::SortGridByColumn(g, 0);
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.cell(0, 1), "b");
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
