// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

#include "core/search/FoldedFinder.h"
#include "core/search/Search.h"

namespace qg {

// A finder of parts of cells that compare equal to text with the user's comparison
// (userCollator), case ignored; null when ICU has no collator for the user's locale.
std::shared_ptr<const FoldedFinder> collationFinder(const QString& text);

// What the collation rules tell the search about a query (see SearchAids).
SearchAids collationSearchAids(const SearchQuery& query);

}  // namespace qg
