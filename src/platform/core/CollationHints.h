// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/Find.h"

namespace qg {

// Hints for finding text with the user's comparison (userCollator), worked out from the
// collation rules of its locale: which leading ASCII characters rule a cell out, and
// which cells of printable ASCII can equal the text. Where the rules are not plain enough to
// reason about, the hints know nothing and every cell is compared.
FindHints collationFindHints(const QString& text);

}  // namespace qg
