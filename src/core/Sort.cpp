#include "core/Sort.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <numeric>
#include <thread>

#include "core/Collation.h"
#include "core/Grid.h"

namespace qg {

namespace {

constexpr int kParallelRows = 50000;
constexpr qsizetype kKnownKeys = 1 << 16;

// The collation keys of column col for rows first+begin .. first+end-1, into keys[begin..end).
void computeKeys(const Grid& grid, int col, int first, int begin, int end,
                 std::vector<QCollatorSortKey>& keys) {
    const QCollator collator = userCollator();  // one per thread: collators are not shared
    const QCollatorSortKey emptyKey = collator.sortKey(QString());
    // Columns repeat their texts: a key made once is shared by every row with the same text.
    // The table is bounded so that a column of distinct texts costs no extra memory.
    QHash<QString, QCollatorSortKey> known;
    const CellStore& store = grid.store();
    for (int i = begin; i < end; ++i) {
        QString text;
        store.visitRow(first + i, [&](int c, const CellRef& cell) {
            if (c < col) return true;
            text = cell.text();
            return false;
        });
        QCollatorSortKey& key = keys[static_cast<std::size_t>(i)];
        if (text.isEmpty()) {
            key = emptyKey;
            continue;
        }
        const auto hit = known.constFind(text);
        if (hit != known.constEnd()) {
            key = *hit;
            continue;
        }
        key = collator.sortKey(text);
        if (known.size() < kKnownKeys) known.insert(text, key);
    }
}

}  // namespace

std::vector<int> sortOrderByColumn(const Grid& grid, int col) {
    const int first = grid.fixedRows();
    const int count = grid.rowCount() - first;
    std::vector<int> order(static_cast<std::size_t>(std::max(0, count)));
    std::iota(order.begin(), order.end(), 0);
    if (count < 2) return order;

    // One collation key per row, computed once (in two halves at once for big documents);
    // comparing keys is a byte comparison.
    const QCollatorSortKey placeholder = userCollator().sortKey(QString());
    std::vector<QCollatorSortKey> keys(static_cast<std::size_t>(count), placeholder);
    if (count >= kParallelRows) {
        const int half = count / 2;
        std::thread helper([&] { computeKeys(grid, col, first, 0, half, keys); });
        computeKeys(grid, col, first, half, count, keys);
        helper.join();
    } else {
        computeKeys(grid, col, first, 0, count, keys);
    }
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
