// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollator>

namespace qg {

// The user's locale-aware, case-insensitive text comparison. Under the C/POSIX locale, which has
// no collation rules of its own, the root rules of English are used so that case is still ignored.
QCollator userCollator();

}  // namespace qg
