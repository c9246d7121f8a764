// SPDX-License-Identifier: GPL-3.0-or-later
// The profile of a column: counts, kind, the figures of its kind and its most frequent values.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "core/Grid.h"
#include "core/Job.h"
#include "core/values/ColumnProfile.h"

namespace {

// Lists the rows from first to the last in ascending order; a first past the end gives an empty
// list.
std::vector<int> rowsOf(const qg::Grid& g, int first = 0) {
    std::vector<int> rows;
    for (int r = first; r < g.rowCount(); ++r) rows.push_back(r);
    return rows;
}

// Puts the cells in column 1 and leaves column 0 empty, so that reading the wrong column would
// show.
qg::ColumnProfile profileOf(const QStringList& cells, std::size_t top = 20) {
    qg::Grid g;
    g.setColCount(2);
    // A new grid already has rows of its own; without this they would count as empty cells.
    g.setRowCount(static_cast<int>(cells.size()));
    for (int r = 0; r < cells.size(); ++r) g.setCell(1, r, cells[r]);
    return qg::profileColumn(g.store(), 1, rowsOf(g), {}, top);
}

QStringList topValues(const qg::ColumnProfile& p) {
    QStringList out;
    for (const qg::ValueCount& v : p.top) out << v.value + "=" + QString::number(v.count);
    return out;
}

TEST(ColumnProfile, CountsAndTheFiguresOfEachKind) {
    const struct {
        const char* name;
        QStringList cells;
        qg::ValueKind kind;
        qint64 empty, distinct;
        // Empty cells stay out of the figures: 3, 1, 2, 3 give the sum 9, the mean 9/4 = 2.25 and
        // the median (2+3)/2 = 2.5.
        std::vector<double> figures;  // numbers: min, max, sum, mean, median
        QStringList firstLast;        // dates
        // Lengths count characters, not UTF-8 bytes, and skip empty cells: "Å" makes the shortest
        // 1.
        std::vector<qint64> lengths;  // text: shortest, longest
    } cases[] = {
        {"whole numbers, odd count",
         {"3", "1", "", "2", "3"},
         qg::ValueKind::WholeNumber,
         1,
         3,
         {1, 3, 9, 2.25, 2.5},
         {},
         {1, 1}},
        {"decimals, median of the middle two",
         {"1.5", "-2", "10", "0.5"},
         qg::ValueKind::DecimalNumber,
         0,
         4,
         {-2, 10, 10, 2.5, 1},
         {},
         {2, 3}},
        {"dates, first and last as written",
         {"2024-03-01", "", "2023-12-31", "2024-01-15"},
         qg::ValueKind::Date,
         1,
         3,
         {},
         {"2023-12-31", "2024-03-01"},
         {10, 10}},
        {"text with letters beyond ASCII",
         {"Zoë", "Lyon", "", "Lyon", "\u00C5"},
         qg::ValueKind::Text,
         1,
         3,
         {},
         {},
         {1, 4}},
        {"nothing but empty cells", {"", ""}, qg::ValueKind::Empty, 2, 0, {}, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        const qg::ColumnProfile p = profileOf(c.cells);
        EXPECT_EQ(p.rows, c.cells.size()) << c.name;
        EXPECT_EQ(p.empty, c.empty) << c.name;
        EXPECT_EQ(p.distinct, c.distinct) << c.name;
        EXPECT_EQ(p.reading.kind, c.kind) << c.name;
        if (!c.figures.empty()) {
            // Exact comparison works because the expected figures, such as 2.25, have exact binary
            // forms; a new case with 0.1 might need a tolerance.
            const std::vector<double> got = {p.min, p.max, p.sum, p.mean, p.median};
            EXPECT_EQ(got, c.figures) << c.name;
        } else {
            EXPECT_EQ(p.numbers, 0) << c.name;
        }
        // Columns of other kinds must leave both dates empty; a null QString compares equal to "".
        const QStringList noDates = {"", ""};
        EXPECT_EQ((QStringList{p.firstDate, p.lastDate}),
                  (c.firstLast.isEmpty() ? noDates : c.firstLast))
            << c.name;
        EXPECT_EQ((std::vector<qint64>{p.shortest, p.longest}), c.lengths) << c.name;
    }
}

TEST(ColumnProfile, TheMostFrequentValuesFirstTiesInTheOrderTheyAppear) {
    // The three empty cells would tie with "a" but are not listed. "c" and "d" both occur once;
    // "c" comes first in the column and takes the last of the three places.
    const qg::ColumnProfile p = profileOf({"b", "a", "c", "a", "", "b", "d", "a", "", ""}, 3);
    EXPECT_EQ(topValues(p), (QStringList{"a=3", "b=2", "c=1"}));
    // The limit shortens only the list: "d" is still counted as distinct.
    EXPECT_EQ(p.distinct, 4);
    // Cases and spaces make values of their own.
    EXPECT_EQ(topValues(profileOf({"x", "X", "x ", "x"})), (QStringList{"x=2", "X=1", "x =1"}));
}

TEST(ColumnProfile, OnlyTheRowsGivenCount) {
    qg::Grid g;
    g.setColCount(1);
    g.setRowCount(5);
    const QStringList cells = {"amount", "5", "7", "x", "9"};
    for (int r = 0; r < 5; ++r) g.setCell(0, r, cells[r]);
    // Leaves out the heading in row 0 and the "x" in row 3, so the column reads as whole numbers:
    // 5 + 7 + 9 = 21.
    const qg::ColumnProfile p = qg::profileColumn(g.store(), 0, {1, 2, 4}, {});
    EXPECT_EQ(p.rows, 3);
    EXPECT_EQ(p.reading.kind, qg::ValueKind::WholeNumber);
    EXPECT_EQ(p.sum, 21);
    EXPECT_EQ(p.median, 7);
    qg::JobControl job;
    // The cancel is requested before the call, so even a profile of two rows must look at the job
    // and throw instead of returning a result.
    job.requestCancel();
    EXPECT_THROW(qg::profileColumn(g.store(), 0, {1, 2}, {}, 20, &job), qg::JobCancelled);
}

}  // namespace
