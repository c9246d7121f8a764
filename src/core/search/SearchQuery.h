// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "core/Grid.h"

namespace qg {

// How a cell's text must stand to the query's text to match.
enum class SearchMode {
    WholeCell,          // the whole text equals it (Find's rule)
    Contains,           // some part of the text equals it
    StartsWith,         // the text begins with it
    RegularExpression,  // QRegularExpression finds a match somewhere in the text
};

// Which cells take part.
enum class SearchScope {
    AllColumns,
    Column,     // SearchQuery::column only
    Selection,  // the rectangle SearchQuery::selection only
};

enum class SearchDirection { Forward, Backward };

// What Find, Replace and the row filter look for. With matchCase off, texts are compared the
// user's locale-aware way ignoring case (as Find always has); with it on, character by
// character. A regular expression with matchCase off ignores case by Unicode case folding.
struct SearchQuery {
    QString text;
    SearchMode mode = SearchMode::WholeCell;
    bool matchCase = false;
    SearchScope scope = SearchScope::AllColumns;
    int column = 0;
    CellRange selection;
    // When set, only the rows marked non-zero take part (the rows a filtered view shows); rows
    // beyond its end do not.
    std::shared_ptr<const std::vector<char>> onlyRows;

    bool rowTakesPart(int row) const {
        return !onlyRows || (row >= 0 && static_cast<std::size_t>(row) < onlyRows->size() &&
                             (*onlyRows)[static_cast<std::size_t>(row)]);
    }
};

}  // namespace qg
