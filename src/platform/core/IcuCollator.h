// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unicode/ucol.h>

#include <QLocale>

namespace qg {

// An ICU collator with the settings of the user's comparison (userCollator): the locale's rules,
// case ignored, accents and punctuation not. Null when ICU has no collator for it. The caller
// closes it with ucol_close.
UCollator* openIcuCollator(const QLocale& locale);

}  // namespace qg
