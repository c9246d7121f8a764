// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unicode/ucol.h>

#include <QLocale>
#include <vector>

namespace qg {

// An ICU collator with the settings of the user's comparison (userCollator): the locale's rules,
// case ignored, accents and punctuation not. Null when ICU has no collator for it. The caller
// closes it with ucol_close.
UCollator* openIcuCollator(const QLocale& locale);

// One collation element as the comparison sees it with case ignored: its first- and second-level
// weights.
struct CollationUnit {
    quint32 primary = 0;
    quint32 secondary = 0;
    bool operator==(const CollationUnit& o) const {
        return primary == o.primary && secondary == o.secondary;
    }
    bool operator!=(const CollationUnit& o) const { return !(*this == o); }
};

// The units of a text in order, without those that weigh nothing at either level.
std::vector<CollationUnit> collationUnits(const UCollator* collator, const UChar* text,
                                          int32_t size);

}  // namespace qg
