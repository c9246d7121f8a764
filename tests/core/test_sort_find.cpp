#include <gtest/gtest.h>

#include "core/Find.h"
#include "core/Grid.h"
#include "core/Sort.h"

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

}  // namespace
