// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/IcuCollator.h"

#include <unicode/ucoleitr.h>

namespace qg {

// Opens an ICU collator that ignores case but not accents, and breaks a text into the weights it
// compares. openIcuCollator sets the strength to the second level; collationUnits keeps the
// weights of those two levels and drops the third.
UCollator* openIcuCollator(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name =
        locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    UCollator* collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) return nullptr;
    // ICU calls do nothing once status holds a failure, so one check after all four is enough.
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

std::vector<CollationUnit> collationUnits(const UCollator* collator, const UChar* text,
                                          int32_t size) {
    std::vector<CollationUnit> out;
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements* it = ucol_openElements(collator, text, size, &status);
    if (U_FAILURE(status)) return out;
    CollationUnit unit;
    bool open = false;
    for (;;) {
        const qint32 ce = ucol_next(it, &status);
        if (ce == UCOL_NULLORDER || U_FAILURE(status)) break;
        const auto bits = static_cast<quint32>(ce);
        // For example, 0x2A3B05C0 adds 0x2A3B to the primary weight and 0x05 to the secondary one
        // of the unit begun before it.
        if (open && (bits & 0xC0) == 0xC0) {  // continuation: the low halves of the weights
            unit.primary |= bits >> 16;
            unit.secondary |= (bits >> 8) & 0xFF;
            continue;
        }
        // A unit is stored only when the next one begins or the text ends, since continuations may
        // still add to it.
        if (open && (unit.primary || unit.secondary)) out.push_back(unit);
        unit = CollationUnit{bits & 0xFFFF0000u, bits & 0xFF00u};
        open = true;
    }
    if (open && (unit.primary || unit.secondary)) out.push_back(unit);
    ucol_closeElements(it);
    return out;
}

}  // namespace qg
