// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

namespace qg {

// Ascending puts A before B; descending puts B before A. Either way rows with equal keys keep
// their order.
enum class SortDirection { Ascending, Descending };

// How a key's cells compare. Text: as texts, case-insensitive and in the user's locale; an empty
// cell first, and "10" before "9".
enum class SortKind { Text };

struct SortKey {
    int column = 0;
    SortDirection direction = SortDirection::Ascending;
    SortKind kind = SortKind::Text;
};

// One sort request: its keys, the first deciding and each further one ordering the rows the keys
// before it leave equal, and the rows it moves.
struct SortSpec {
    std::vector<SortKey> keys;
    // The rows below the heading that move, ascending; each takes the place of one of them and
    // the others stay (the rows a filtered view shows). Without it, every row below the heading.
    std::optional<std::vector<int>> rows;

    static SortSpec byColumn(int column, SortDirection direction = SortDirection::Ascending) {
        SortSpec request;
        request.keys.push_back({column, direction, SortKind::Text});
        return request;
    }
};

}  // namespace qg
