// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Find.h"

#include "core/Grid.h"
#include "core/search/Search.h"

namespace qg {

QPoint findCell(const Grid& grid, const QString& text, const FindHints& hints) {
    SearchAids aids;
    aids.hints = hints;
    SearchQuery query;
    query.text = text;  // whole cells, case ignored, every column: Find's rule
    const SearchHit hit = Search(grid, query, std::move(aids)).first();
    return hit.found() ? QPoint(hit.col, hit.row) : QPoint(-1, -1);
}

}  // namespace qg
