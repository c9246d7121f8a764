// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/ShownRows.h"

#include <algorithm>

namespace qg {

// Keeps an ascending list of shown row positions in step with changes to the grid. Lookups are
// binary searches, and each change rewrites the list without sorting, so inserted and removed rows
// must come in ascending order too. While the filter is off, changes are ignored.
void ShownRows::show(std::vector<int> rows) {
    rows_ = std::move(rows);
    active_ = true;
}

void ShownRows::clear() {
    rows_.clear();
    rows_.shrink_to_fit();
    active_ = false;
}

int ShownRows::indexOf(int row) const {
    const auto it = std::lower_bound(rows_.begin(), rows_.end(), row);
    return it != rows_.end() && *it == row ? static_cast<int>(it - rows_.begin()) : -1;
}

int ShownRows::countBefore(int row) const {
    return static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), row) - rows_.begin());
}

// Both lists are ascending, so one merge pass shifts the old rows and adds the new ones.
void ShownRows::rowsInserted(const std::vector<int>& rows) {
    if (!active_ || rows.empty()) return;
    std::vector<int> out;
    out.reserve(rows_.size() + rows.size());
    std::size_t i = 0, k = 0;
    int shift = 0;  // inserted rows above the old row looked at
    while (i < rows_.size() || k < rows.size()) {
        // Old row x lands at x + shift, where shift counts the new rows placed before it.
        if (k < rows.size() && (i == rows_.size() || rows[k] <= rows_[i] + shift)) {
            // New rows are given at their final positions: with 2 and 5 shown, inserting 3 and 4
            // gives 2, 3, 4, 7.
            out.push_back(rows[k++]);
            ++shift;
        } else {
            out.push_back(rows_[i++] + shift);
        }
    }
    rows_ = std::move(out);
}

void ShownRows::rowsRemoved(const std::vector<int>& rows) {
    if (!active_ || rows.empty()) return;
    std::size_t write = 0, k = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int x = rows_[i];
        while (k < rows.size() && rows[k] < x) ++k;
        if (k < rows.size() && rows[k] == x) continue;
        // Here k counts the removed rows above x: with 1, 4, 6 shown, removing 2 and 4 leaves 1
        // and 4. Writing in place works because write never passes i.
        rows_[write++] = x - static_cast<int>(k);
    }
    rows_.resize(write);
}

void ShownRows::rowsPermuted(int first, const std::vector<int>& order) {
    if (!active_ || order.empty()) return;
    const int n = static_cast<int>(order.size());
    std::vector<char> shownOld(order.size(), 0);
    const auto from = std::lower_bound(rows_.begin(), rows_.end(), first);
    const auto to = std::lower_bound(from, rows_.end(), first + n);
    // Flags are kept by old offset, since order[i] is the old offset of the row now at first + i:
    // with first 10 and order 2, 0, 1, shown row 12 moves to 10.
    for (auto it = from; it != to; ++it) shownOld[static_cast<std::size_t>(*it - first)] = 1;
    std::vector<int> moved;
    moved.reserve(static_cast<std::size_t>(to - from));
    for (int i = 0; i < n; ++i)
        if (shownOld[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])])
            moved.push_back(first + i);
    // A permutation keeps the number of shown rows, so moved exactly fills the old range, already
    // ascending.
    std::copy(moved.begin(), moved.end(), from);
}

}  // namespace qg
