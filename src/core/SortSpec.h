// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "core/values/ColumnReading.h"

namespace qg {

// Ascending puts A before B; descending puts B before A. Either way rows with equal keys keep
// their order.
enum class SortDirection { Ascending, Descending };

// How a key's cells compare.
// Text: as texts, case-insensitive and in the user's locale; "10" before "9", and an empty cell
// first unless the key puts empty cells last.
// Natural: as texts whose runs of digits compare as numbers ("file2" before "file10").
// Number, Date: by the values of the column's numbers or dates; cells of another kind come after
// them, in text order.
// Auto: as the column's recognised kind: numbers, dates, or else text.
// All but Text put empty cells last, in either direction.
enum class SortKind { Text, Auto, Number, Natural, Date };

struct SortKey {
    SortKey(int column_ = 0, SortDirection direction_ = SortDirection::Ascending,
            SortKind kind_ = SortKind::Text, bool emptyLast_ = false)
        : column(column_), direction(direction_), kind(kind_), emptyLast(emptyLast_) {}
    int column = 0;
    SortDirection direction = SortDirection::Ascending;
    SortKind kind = SortKind::Text;
    // Empty cells after all others in either direction (always so for all kinds but Text).
    bool emptyLast = false;
    // How the column reads, when it is known already; otherwise it is recognised when needed.
    std::optional<ColumnReading> reading;
};

// One sort request: its keys, the first deciding and each further one ordering the rows the keys
// before it leave equal, and the rows it moves.
struct SortSpec {
    SortSpec(std::vector<SortKey> keys_ = {}, std::optional<std::vector<int>> rows_ = std::nullopt,
             ValueConventions conventions_ = {})
        : keys(std::move(keys_)), rows(std::move(rows_)), conventions(conventions_) {}
    std::vector<SortKey> keys;
    // The rows below the heading that move, ascending; each takes the place of one of them and
    // the others stay (the rows a filtered view shows). Without it, every row below the heading.
    std::optional<std::vector<int>> rows;
    // How numbers and dates are most likely written, for the keys that read them.
    ValueConventions conventions;

    static SortSpec byColumn(int column, SortDirection direction = SortDirection::Ascending) {
        SortSpec request;
        request.keys.push_back({column, direction, SortKind::Text});
        return request;
    }
};

}  // namespace qg
