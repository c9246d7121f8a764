// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "core/Sort.h"

namespace qg {

// Collation keys in the order of the user's comparison (userCollator), made by ICU; null when
// ICU has no collator for the locale, and then sorting compares through the collator.
std::unique_ptr<CollationKeys> userCollationKeys();

}  // namespace qg
