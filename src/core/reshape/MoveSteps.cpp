// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reshape/MoveSteps.h"

#include <QPoint>
#include <algorithm>
#include <numeric>

#include "core/EditSteps.h"
#include "core/Grid.h"

namespace qg {

namespace {

// Builds undoable steps that move columns or rows by reordering them, without storing cell texts.
// A move is held as an order in which slot i names the old index that lands there; applying
// permutes the grid by it and reverting permutes by its inverse. Column moves build that order
// directly. Row moves first work out places within the rows in scope, and stepOfPlaces then turns
// these into an order over a span of grid rows. Requests that are out of range or move nothing
// give a null step.
std::vector<int> inverseOf(const std::vector<int>& order) {
    std::vector<int> inverse(order.size());
    // The order must hold each index from 0 to size - 1 once, as its values are used as indexes
    // here. {2, 0, 1} gives {1, 2, 0}.
    for (std::size_t i = 0; i < order.size(); ++i)
        inverse[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    return inverse;
}

class ColumnOrderStep : public GridStep {
  public:
    ColumnOrderStep(const Grid& grid, std::vector<int> order, int colAfter)
        : GridStep(grid), order_(std::move(order)) {
        // The positions before and after are column and row pairs; only the column can differ, as
        // no row moves.
        setPositions(QPoint(grid.col(), grid.row()), QPoint(colAfter, grid.row()));
    }
    std::size_t memoryBytes() const override {
        return sizeof(*this) + order_.capacity() * sizeof(int);
    }

  protected:
    void apply(Grid& grid) override { grid.permuteColumns(order_); }
    void revert(Grid& grid) override { grid.permuteColumns(inverseOf(order_)); }

  private:
    std::vector<int> order_;
};

// The order covers only a span of rows starting at first_, and its values are offsets from first_.
// Both directions must use the same first_.
class RowOrderStep : public GridStep {
  public:
    RowOrderStep(const Grid& grid, int first, std::vector<int> order, int rowAfter)
        : GridStep(grid), first_(first), order_(std::move(order)) {
        setPositions(QPoint(grid.col(), grid.row()), QPoint(grid.col(), rowAfter));
    }
    std::size_t memoryBytes() const override {
        return sizeof(*this) + order_.capacity() * sizeof(int);
    }

  protected:
    void apply(Grid& grid) override { grid.permuteRows(first_, order_); }
    void revert(Grid& grid) override { grid.permuteRows(first_, inverseOf(order_)); }

  private:
    int first_;
    std::vector<int> order_;
};

// Slot i of the scope takes the row of scope place places[i]; nothing when no row moves.
std::unique_ptr<GridStep> stepOfPlaces(const Grid& grid, const std::vector<int>& scope,
                                       const std::vector<int>& places);

}  // namespace

// The target is the index the leftmost moved column has afterwards, not a gap in the old order.
// With 5 columns, moving 1..2 to 3 gives the order {0, 3, 4, 1, 2}.
std::unique_ptr<GridStep> moveColumnsStep(const Grid& grid, int left, int right, int to) {
    const int n = grid.colCount();
    const int width = right - left + 1;
    if (left < 0 || right >= n || width < 1 || to < 0 || to + width > n || to == left)
        return nullptr;
    std::vector<int> rest;  // the other columns in their order
    for (int c = 0; c < n; ++c)
        if (c < left || c > right) rest.push_back(c);
    // The range check above keeps to at or below the number of other columns, so this iterator
    // stays inside rest.
    std::vector<int> order(rest.begin(), rest.begin() + to);
    for (int c = left; c <= right; ++c) order.push_back(c);
    order.insert(order.end(), rest.begin() + to, rest.end());
    const int current = grid.col();
    // The current column keeps its place within the moved block; any other is looked up at its new
    // slot.
    const int after =
        current >= left && current <= right
            ? current + to - left
            : static_cast<int>(std::find(order.begin(), order.end(), current) - order.begin());
    return std::make_unique<ColumnOrderStep>(grid, std::move(order), after);
}

// Both lists must be ascending: scope is searched by halving, and the first and last picked places
// stand for the ends of the selection.
std::unique_ptr<GridStep> moveRowsStep(const Grid& grid, const std::vector<int>& scope,
                                       const std::vector<int>& selected, int delta) {
    if (selected.empty() || (delta != -1 && delta != 1)) return nullptr;
    // The places in scope the selection and the row it passes take, before and after.
    std::vector<std::size_t> picked;
    for (const int r : selected) {
        const auto it = std::lower_bound(scope.begin(), scope.end(), r);
        // A selected row that is not in scope refuses the whole move. This also catches an empty
        // scope before its back and front are read below.
        if (it == scope.end() || *it != r) return nullptr;
        picked.push_back(static_cast<std::size_t>(it - scope.begin()));
    }
    if (scope.back() >= grid.rowCount() || scope.front() < grid.fixedRows()) return nullptr;
    // A selection touching the edge does not move at all, even if it has other runs with room, so
    // its runs keep their distances.
    if (delta < 0 && picked.front() == 0) return nullptr;
    if (delta > 0 && picked.back() + 1 == scope.size()) return nullptr;
    // Each run of selected places swaps with the unselected place next to it.
    std::vector<int> places(scope.size());
    std::iota(places.begin(), places.end(), 0);  // slot i holds the row of scope place places[i]
    std::vector<bool> isPicked(scope.size(), false);
    for (const std::size_t p : picked) isPicked[p] = true;
    if (delta < 0) {
        for (std::size_t i = 1; i < scope.size(); ++i)
            if (isPicked[i] && !isPicked[i - 1]) {
                std::size_t end = i;
                while (end < scope.size() && isPicked[end]) ++end;
                // With five places and 2 and 3 picked, moving up turns 1, 2, 3 into 2, 3, 1, so
                // the places read {0, 2, 3, 1, 4}.
                std::rotate(places.begin() + static_cast<long>(i - 1),
                            places.begin() + static_cast<long>(i),
                            places.begin() + static_cast<long>(end));
                // The place at end is not picked, so it can be skipped; it still holds its own row
                // for the next run to pass.
                i = end;
            }
    } else {
        // The last place was ruled out above, so the walk starts one before it and i + 1 stays in
        // range.
        for (std::size_t i = scope.size() - 1; i-- > 0;)
            if (isPicked[i] && !isPicked[i + 1]) {
                std::size_t begin = i;
                while (begin > 0 && isPicked[begin - 1]) --begin;
                std::rotate(places.begin() + static_cast<long>(begin),
                            places.begin() + static_cast<long>(i + 1),
                            places.begin() + static_cast<long>(i + 2));
                i = begin;
                if (i == 0) break;
            }
    }
    return stepOfPlaces(grid, scope, places);
}

// The drop slot counts places before the move, with the picked rows still in them; scope.size()
// drops at the end. Picking places 0 and 3 of five and dropping at 2 gives {1, 0, 3, 2, 4}.
std::unique_ptr<GridStep> moveRowsToStep(const Grid& grid, const std::vector<int>& scope,
                                         const std::vector<int>& selected, std::size_t to) {
    if (selected.empty() || scope.empty() || to > scope.size()) return nullptr;
    if (scope.back() >= grid.rowCount() || scope.front() < grid.fixedRows()) return nullptr;
    std::vector<bool> isPicked(scope.size(), false);
    for (const int r : selected) {
        const auto it = std::lower_bound(scope.begin(), scope.end(), r);
        if (it == scope.end() || *it != r) return nullptr;
        isPicked[static_cast<std::size_t>(it - scope.begin())] = true;
    }
    // The places that stay before the drop, the picked ones together, then the rest.
    std::vector<int> places;
    places.reserve(scope.size());
    for (std::size_t i = 0; i < to; ++i)
        if (!isPicked[i]) places.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < scope.size(); ++i)
        if (isPicked[i]) places.push_back(static_cast<int>(i));
    for (std::size_t i = to; i < scope.size(); ++i)
        if (!isPicked[i]) places.push_back(static_cast<int>(i));
    return stepOfPlaces(grid, scope, places);
}

namespace {

std::unique_ptr<GridStep> stepOfPlaces(const Grid& grid, const std::vector<int>& scope,
                                       const std::vector<int>& places) {
    // Over the span of rows that move, rows outside the scope stay where they are.
    std::size_t lo = 0;
    while (lo < places.size() && places[lo] == static_cast<int>(lo)) ++lo;
    std::size_t hi = places.size();
    while (hi > lo && places[hi - 1] == static_cast<int>(hi - 1)) --hi;
    // If every place holds its own row, lo has run to the end and there is nothing to undo, so no
    // step is made.
    if (lo >= hi) return nullptr;
    const int first = scope[lo];
    std::vector<int> order(static_cast<std::size_t>(scope[hi - 1] - first + 1));
    std::iota(order.begin(), order.end(), 0);
    // For scope {2, 4, 7} and places {1, 0, 2}, the span is rows 2..4 and the order becomes {2, 1,
    // 0}: rows 2 and 4 swap while row 3, outside the scope, keeps its slot.
    for (std::size_t i = lo; i < hi; ++i)
        order[static_cast<std::size_t>(scope[i] - first)] =
            scope[static_cast<std::size_t>(places[i])] - first;
    // The current row goes along when it is one of those that move.
    int after = grid.row();
    for (std::size_t i = lo; i < hi; ++i)
        if (scope[static_cast<std::size_t>(places[i])] == grid.row()) after = scope[i];
    return std::make_unique<RowOrderStep>(grid, first, std::move(order), after);
}

}  // namespace

}  // namespace qg
