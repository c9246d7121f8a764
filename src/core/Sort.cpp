#include "core/Sort.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

#include "core/Collation.h"
#include "core/Grid.h"

namespace qg {

std::vector<int> sortOrderByColumn(const Grid& grid, int col) {
    const int first = grid.fixedRows();
    const int count = grid.rowCount() - first;
    std::vector<int> order(static_cast<std::size_t>(std::max(0, count)));
    std::iota(order.begin(), order.end(), 0);
    if (count < 2) return order;

    const QCollator collator = userCollator();
    // One collation key per row, computed once; comparing keys is a byte comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(order.size());
    for (int i = 0; i < count; ++i) keys.push_back(collator.sortKey(grid.cell(col, first + i)));
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
    });
    return order;
}

void SortGridByColumn(Grid& grid, int col) {
    const std::vector<int> order = sortOrderByColumn(grid, col);
    if (std::is_sorted(order.begin(), order.end())) return;
    grid.permuteRows(grid.fixedRows(), order);
}

}  // namespace qg
