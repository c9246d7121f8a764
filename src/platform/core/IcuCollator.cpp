// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/IcuCollator.h"

namespace qg {

UCollator* openIcuCollator(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name =
        locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    UCollator* collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) return nullptr;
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

}  // namespace qg
