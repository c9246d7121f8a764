// SPDX-License-Identifier: GPL-3.0-or-later
// Filter conditions: text and value operators, columns read by their kind, all of / any of.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "core/Grid.h"
#include "core/search/RowConditions.h"

namespace {

using Op = qg::ConditionOp;
using Rows = std::vector<int>;

// A heading and five rows: name, amount, date, city.
void fill(qg::Grid& g) {
    // The cells are picked to trip the operators: "Lyon" and "lyon" differ only in case,
    // "1,500.50" carries a thousands separator, one date has a time behind it, and rows 4 and 5
    // hold an empty cell and "n/a" where the column has numbers.
    const QStringList rows[] = {{"name", "amount", "date", "city"},
                                {"Anna", "100", "2024-01-05", "Lyon"},
                                {"bob", "1,500.50", "2024-02-10 13:00", "Nantes"},
                                {"Carl", "99.5", "2023-12-31", "Paris"},
                                {"dora", "", "", "lyon"},
                                {"Eve", "n/a", "", "Nantes"}};
    g.setColCount(4);
    g.setRowCount(6);
    // The table is indexed row first, while setCell takes the column first.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) g.setCell(c, r, rows[r][c]);
    // Row 0 becomes a fixed row. The lists of expected rows count from it, so Anna is row 1.
    g.setFixedRows(1);
}

// The candidates handed to rowsMeeting. The heading row is left out, so it can't turn up in a
// result even where its text would match.
const Rows kAll = {1, 2, 3, 4, 5};

// Runs the conditions over kAll and returns the rows that pass. An unusable condition is reported
// by EXPECT_TRUE, which does not stop the test, so the comparison in the caller still runs
// afterwards.
Rows meeting(const qg::Grid& g, std::vector<qg::RowCondition> conditions,
             qg::ConditionJoin join = qg::ConditionJoin::All,
             const qg::ValueConventions& prefer = {}) {
    const qg::RowConditions rc(g, std::move(conditions), join, prefer);
    EXPECT_TRUE(rc.valid());
    return rc.rowsMeeting(kAll);
}

// Builds one condition with its texts read as UTF-8. Only the Between cases pass upTo. For OneOf
// the caller has to fill in values itself, as there is no parameter for the list.
qg::RowCondition cond(int column, Op op, const char* value = "", const char* upTo = "",
                      bool matchCase = false) {
    qg::RowCondition c;
    c.column = column;
    c.op = op;
    c.value = QString::fromUtf8(value);
    c.upTo = QString::fromUtf8(upTo);
    c.matchCase = matchCase;
    return c;
}

// Each case runs alone as a list of one condition, so how conditions join has no bearing here.
TEST(RowConditions, EachOperatorPicksTheRowsItNames) {
    qg::Grid g;
    fill(g);
    qg::RowCondition oneOf = cond(3, Op::OneOf);
    // OneOf compares exactly although matchCase is left false: "Lyon" takes row 1 and leaves out
    // the "lyon" of row 4.
    oneOf.values = QStringList{"Lyon", "Paris"};
    const struct {
        const char* name;
        qg::RowCondition condition;
        Rows expected;
    } cases[] = {
        {"contains, any case", cond(3, Op::Contains, "AN"), {2, 5}},
        {"does not contain", cond(3, Op::NotContains, "an"), {1, 3, 4}},
        {"equals, any case", cond(3, Op::Equals, "lyon"), {1, 4}},
        {"equals, case matched", cond(3, Op::Equals, "lyon", "", true), {4}},
        {"not equal", cond(3, Op::NotEqual, "Nantes"), {1, 3, 4}},
        {"starts with", cond(0, Op::StartsWith, "d"), {4}},
        {"ends with", cond(0, Op::EndsWith, "E"), {5}},
        {"regular expression", cond(0, Op::Regex, "^[A-C]", "", true), {1, 3}},
        {"is empty", cond(1, Op::IsEmpty), {4}},
        {"is not empty", cond(1, Op::IsNotEmpty), {1, 2, 3, 5}},
        {"one of, exactly", oneOf, {1, 3}},
        {"number greater", cond(1, Op::Greater, "100"), {2}},
        {"number at least", cond(1, Op::GreaterOrEqual, "100"), {1, 2}},
        {"number less: text and empty cells are no numbers", cond(1, Op::Less, "1000"), {1, 3}},
        {"number at most", cond(1, Op::LessOrEqual, "99.5"), {3}},
        {"number equal, written with thousands", cond(1, Op::ValueEqual, "1500.5"), {2}},
        {"number not equal takes the cells without a number",
         cond(1, Op::ValueNotEqual, "100"),
         {2, 3, 4, 5}},
        {"number between, both ends included", cond(1, Op::Between, "99.5", "100"), {1, 3}},
        {"between with its ends swapped", cond(1, Op::Between, "100", "99.5"), {1, 3}},
        {"date before", cond(2, Op::Less, "2024-01-05"), {3}},
        {"date equal to a day takes its times", cond(2, Op::ValueEqual, "2024-02-10"), {2}},
        {"date after a day", cond(2, Op::Greater, "2024-02-09"), {2}},
        {"date between", cond(2, Op::Between, "2024-01-01", "2024-12-31"), {1, 2}},
        {"a number on a text column", cond(0, Op::Greater, "5"), {}},
    };
    // Comparisons go by value, not by text: Less "1000" takes 100 and 99.5, leaves out "1,500.50"
    // as 1500.5, and passes over the empty cell and "n/a". ValueNotEqual is the one number
    // operator here that takes those two cells. The case name tells which entry failed.
    for (const auto& c : cases) EXPECT_EQ(meeting(g, {c.condition}), c.expected) << c.name;
}

TEST(RowConditions, ConditionsJoinByAllOrAny) {
    qg::Grid g;
    fill(g);
    qg::RowCondition city = cond(3, Op::OneOf);
    // Taken alone this picks rows 1, 2 and 5. The amounts above 99.9 are in rows 1 and 2, so
    // joining both by All leaves {1, 2}.
    city.values = QStringList{"Lyon", "Nantes"};
    const struct {
        const char* name;
        std::vector<qg::RowCondition> conditions;
        qg::ConditionJoin join;
        Rows expected;
    } cases[] = {
        {"all of", {city, cond(1, Op::Greater, "99.9")}, qg::ConditionJoin::All, {1, 2}},
        {"any of",
         {cond(1, Op::Greater, "1000"), cond(0, Op::Equals, "dora")},
         qg::ConditionJoin::Any,
         {2, 4}},
        {"all of nothing", {}, qg::ConditionJoin::All, kAll},
        {"any of nothing", {}, qg::ConditionJoin::Any, kAll},
    };
    // With no conditions both joins must give back all candidates. A plain "is any condition met"
    // would give none for Any, so the empty list needs its own rule.
    for (const auto& c : cases) EXPECT_EQ(meeting(g, c.conditions, c.join), c.expected) << c.name;
}

// This grid has no heading, so rows count from 0 and each of them takes part.
TEST(RowConditions, ValuesReadAsTheColumnWritesItsNumbersAndDates) {
    qg::Grid g;
    g.setColCount(2);
    g.setRowCount(4);
    const QStringList amounts = {"1.234,5", "999,99", "-3", "12,5 %"};
    const QStringList days = {"05.01.2024", "10.02.2024", "31.12.2023", "01.02.2024"};
    for (int r = 0; r < 4; ++r) {
        g.setCell(0, r, amounts[r]);
        g.setCell(1, r, days[r]);
    }
    // Decimal comma and day first, the way both columns are written.
    const qg::ValueConventions german{qg::NumberFormat::decimalComma(), qg::DateOrder::DayFirst};
    const Rows all = {0, 1, 2, 3};
    // Stands in for meeting, whose candidates are fixed to rows 1 to 5 and would miss row 0 here.
    const auto rows = [&](qg::RowCondition c, const qg::ValueConventions& prefer) {
        const qg::RowConditions rc(g, {c}, qg::ConditionJoin::All, prefer);
        EXPECT_TRUE(rc.valid());
        return rc.rowsMeeting(all);
    };
    EXPECT_EQ(rows(cond(0, Op::Greater, "999,5"), german), (Rows{0, 1}));
    // The column's cells, not the user's preference, say how they are written.
    EXPECT_EQ(rows(cond(0, Op::Greater, "999,5"), qg::ValueConventions{}), (Rows{0, 1}));
    // "12,5 %" counts as 0.125, not 12.5, so it is below 0,2 together with -3.
    EXPECT_EQ(rows(cond(0, Op::Less, "0,2"), german), (Rows{2, 3}));
    // Read day first, the bound is 1 February 2024: row 3 is that very day and row 1 is 10
    // February.
    EXPECT_EQ(rows(cond(1, Op::GreaterOrEqual, "01.02.2024"), german), (Rows{1, 3}));
    // A bound in ISO form is understood although the column is written with dots. Row 0 is the
    // same day and therefore not before it.
    EXPECT_EQ(rows(cond(1, Op::Less, "2024-01-05"), german), (Rows{2}));
}

TEST(RowConditions, TellsWhichConditionCannotBeUsedAndWhy) {
    qg::Grid g;
    fill(g);
    using P = qg::RowConditions::Problem;
    const struct {
        const char* name;
        std::vector<qg::RowCondition> conditions;
        P problem;
        // Position of the faulty condition in the list, counted from 0. The second case puts a
        // good condition first, so the index has to be 1.
        int index;
    } cases[] = {
        {"a broken pattern", {cond(0, Op::Regex, "(")}, P::BadPattern, 0},
        {"a word for a number",
         {cond(3, Op::Contains, "x"), cond(1, Op::Greater, "abc")},
         P::NotANumberOrDate,
         1},
        {"a broken upper end", {cond(1, Op::Between, "1", "lots")}, P::NotANumberOrDate, 0},
        {"a number for a date", {cond(2, Op::Less, "12")}, P::NotANumberOrDate, 0},
        {"a column beyond the table", {cond(9, Op::IsEmpty)}, P::NoColumn, 0},
    };
    for (const auto& c : cases) {
        // Built directly, because meeting expects the conditions to be valid.
        const qg::RowConditions rc(g, c.conditions, qg::ConditionJoin::All, {});
        EXPECT_FALSE(rc.valid()) << c.name;
        EXPECT_EQ(rc.problem(), c.problem) << c.name;
        EXPECT_EQ(rc.problemIndex(), c.index) << c.name;
    }
    // Checks only that there is some text to show, not its wording.
    EXPECT_FALSE(qg::RowConditions(g, {cond(0, Op::Regex, "(")}, qg::ConditionJoin::All, {})
                     .problemText()
                     .isEmpty());
}

}  // namespace
