// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QObject>
#include <functional>
#include <memory>

#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/search/ShownRows.h"

namespace {

// A grid of one column whose cells name their rows ("r0", "r1", ...), and a ShownRows that
// follows the grid's row reports as a filtered view does.
struct Followed {
    qg::Grid grid;
    qg::ShownRows shown;

    // Fills the grid before connecting, so the set-up itself is not reported to shown.
    explicit Followed(int rows) {
        grid.setColCount(1);
        grid.setRowCount(rows);
        for (int r = 0; r < rows; ++r) grid.setCell(0, r, QStringLiteral("r%1").arg(r));
        // The lambdas hold this, so the object has to stay where it was built for as long as the
        // grid can send reports.
        QObject::connect(&grid, &qg::Grid::rowsInserted,
                         [this](const std::vector<int>& rows) { shown.rowsInserted(rows); });
        QObject::connect(&grid, &qg::Grid::rowsRemoved,
                         [this](const std::vector<int>& rows) { shown.rowsRemoved(rows); });
        QObject::connect(
            &grid, &qg::Grid::rowsPermuted,
            [this](int first, const std::vector<int>& order) { shown.rowsPermuted(first, order); });
        // New content has no relation to the old row numbers, so there is nothing to follow and
        // the filter ends.
        QObject::connect(&grid, &qg::Grid::rowsReplaced, [this] { shown.clear(); });
    }
    // The texts of the shown rows, top to bottom ("" for a new row).
    QStringList texts() const {
        QStringList out;
        for (const int r : shown.rows()) out << grid.cell(0, r);
        return out;
    }
};

TEST(ShownRows, FollowTheirRowsThroughEveryChangeOfRows) {
    using Change = std::function<void(qg::Grid&)>;
    // Each case starts with r0 to r5, of which r1, r3 and r4 are shown. The texts move with their
    // rows, so the expected lists tell which rows are shown and not just how many.
    const struct {
        const char* name;
        Change change;
        QStringList expected;
    } cases[] = {
        {"nothing", [](qg::Grid&) {}, {"r1", "r3", "r4"}},
        {"a hidden row removed above", [](qg::Grid& g) { g.removeRow(0); }, {"r1", "r3", "r4"}},
        {"a shown row removed", [](qg::Grid& g) { g.removeRow(3); }, {"r1", "r4"}},
        {"several removed",
         [](qg::Grid& g) {
             // Only r1 of these three was shown; r3 and r4 stay shown and move up to rows 0 and 1.
             g.removeRows({0, 1, 2});
         },
         {"r3", "r4"}},
        {"a row inserted is shown",
         [](qg::Grid& g) { g.insertRows(2, 1); },
         {"r1", "", "r3", "r4"}},
        {"rows inserted at the top",
         [](qg::Grid& g) { g.insertRows(0, 2); },
         {"", "", "r1", "r3", "r4"}},
        {"a row with texts inserted",
         [](qg::Grid& g) { g.insertRow(4, {"new"}); },
         {"r1", "r3", "new", "r4"}},
        {"rows added at the end", [](qg::Grid& g) { g.setRowCount(7); }, {"r1", "r3", "r4", ""}},
        {"rows cut at the end", [](qg::Grid& g) { g.setRowCount(4); }, {"r1", "r3"}},
        {"rows reversed",
         [](qg::Grid& g) {
             g.permuteRows(0, {5, 4, 3, 2, 1, 0});
         },
         {"r4", "r3", "r1"}},
        {"rows below a heading reordered",
         [](qg::Grid& g) {
             // The five entries count from row 1, so 0 stands for that row, and r0 above them is
             // not part of the move.
             g.permuteRows(1, {3, 0, 4, 2, 1});
         },
         {"r4", "r1", "r3"}},
        {"removed and put back",
         [](qg::Grid& g) {
             // The inner call runs first, and its result is what restoreRows needs to put the rows
             // back. Meanwhile r4 moves up to row 2 and then returns to row 4.
             g.restoreRows(g.removeRows({1, 3}));
         },
         {"r1", "r3", "r4"}},
        // Rows put back are shown, hidden ones too: better seen than lost from sight.
        {"every row removed, then put back",
         [](qg::Grid& g) {
             g.restoreRows(g.removeRows({0, 1, 2, 3, 4, 5}));
         },
         {"r0", "r1", "r2", "r3", "r4", "r5"}},
        {"a new content ends the filter",
         [](qg::Grid& g) { g.replaceContent(qg::CellStore(1, 3), {}); },
         {}},
    };
    for (const auto& c : cases) {
        Followed f(6);
        f.shown.show({1, 3, 4});
        c.change(f.grid);
        EXPECT_EQ(f.texts(), c.expected) << c.name;
        // Checks that indexOf undoes at for each shown row, so the two directions still agree
        // after the change.
        for (int i = 0; i < f.shown.count(); ++i)
            EXPECT_EQ(f.shown.indexOf(f.shown.at(i)), i) << c.name;
    }
}

TEST(ShownRows, UndoOfStepsBringsTheSameRowsBack) {
    // One grid serves all the steps, so whatever an undo failed to bring back would also upset the
    // steps after it.
    Followed f(6);
    f.shown.show({1, 3, 4});
    using MakeStep = std::function<std::unique_ptr<qg::GridStep>(const qg::Grid&)>;
    // Row 3 is a shown row: a hidden one would come back shown after the undo, and the lists would
    // differ.
    const MakeStep makers[] = {
        [](const qg::Grid& g) { return qg::removeRowsStep(g, {3}); },
        [](const qg::Grid& g) { return qg::insertRowsStep(g, 2, 2); },
        [](const qg::Grid& g) {
            // Descending turns r0 to r5 round completely, so redo really moves rows and undo has
            // something to put back.
            return qg::sortStep(g, qg::SortSpec::byColumn(0, qg::SortDirection::Descending));
        },
    };
    for (const MakeStep& make : makers) {
        const auto step = make(f.grid);
        // A maker can answer with no step, as sortStep does when the rows are already in order, so
        // this is checked before the step is used.
        ASSERT_TRUE(step);
        // Making a step leaves the grid as it was; redo is also what applies it the first time.
        step->redo(f.grid);
        step->undo(f.grid);
        EXPECT_EQ(f.texts(), (QStringList{"r1", "r3", "r4"}));
    }
}

TEST(ShownRows, InactiveIgnoresChangesAndAnswersHidden) {
    qg::ShownRows shown;
    // Before show there is no filter, and reports of row changes must not start one.
    shown.rowsInserted({0, 1});
    shown.rowsRemoved({0});
    EXPECT_FALSE(shown.active());
    EXPECT_EQ(shown.count(), 0);
    shown.show({2, 5});
    // Gives the place among the shown rows: of 2 and 5, row 5 is at 1. A hidden row gives -1.
    EXPECT_EQ(shown.indexOf(5), 1);
    EXPECT_EQ(shown.indexOf(3), -1);
    // Takes a hidden row as well: only row 2 lies above row 3, so the count is 1.
    EXPECT_EQ(shown.countBefore(3), 1);
    shown.clear();
    EXPECT_FALSE(shown.active());
}

TEST(SortRowsStep, SortsTheChosenRowsInTheirOwnPlaces) {
    qg::Grid g;
    g.setColCount(1);
    const QStringList cells = {"head", "d", "hidden-z", "b", "hidden-a", "c", "a"};
    g.setRowCount(static_cast<int>(cells.size()));
    for (int r = 0; r < cells.size(); ++r) g.setCell(0, r, cells[r]);
    g.setFixedRows(1);
    // Rows 1, 3, 5 and 6 hold d, b, c and a; sorted, a, b, c and d go back into those same four
    // places. The rows at 2 and 4 would sort elsewhere if they took part, so their staying put
    // shows they are left out.
    auto step = qg::sortStep(g, qg::SortSpec{{qg::SortKey{0}}, std::vector<int>{1, 3, 5, 6}});
    ASSERT_TRUE(step);
    step->redo(g);
    QStringList after;
    for (int r = 0; r < g.rowCount(); ++r) after << g.cell(0, r);
    EXPECT_EQ(after, (QStringList{"head", "a", "hidden-z", "b", "hidden-a", "c", "d"}));
    // Undo has to return each text to its own row, again without touching the rows in between.
    step->undo(g);
    QStringList back;
    for (int r = 0; r < g.rowCount(); ++r) back << g.cell(0, r);
    EXPECT_EQ(back, cells);
    // Already in order among themselves: no step.
    EXPECT_FALSE(qg::sortStep(g, qg::SortSpec{{qg::SortKey{0}}, std::vector<int>{3, 5}}));
}

}  // namespace
