// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace qg {

// The rows a filtered view shows, as grid positions in ascending order, following the rows when
// they are inserted, removed or reordered: a shown row stays shown wherever it moves, and a row
// inserted while the filter is on is shown (the user put it there to see it; rows put back by
// undo come back in sight the same way).
class ShownRows {
  public:
    bool active() const { return active_; }
    void show(std::vector<int> rows);  // ascending, no repeats; turns the filter on
    void clear();

    int count() const { return static_cast<int>(rows_.size()); }
    int at(int index) const { return rows_[static_cast<std::size_t>(index)]; }
    // The place of a grid row among the shown ones; -1 when it is hidden.
    int indexOf(int row) const;
    // How many shown rows lie above row.
    int countBefore(int row) const;
    const std::vector<int>& rows() const { return rows_; }

    void rowsInserted(const std::vector<int>& rows);
    void rowsRemoved(const std::vector<int>& rows);
    void rowsPermuted(int first, const std::vector<int>& order);

  private:
    bool active_ = false;
    std::vector<int> rows_;
};

}  // namespace qg
