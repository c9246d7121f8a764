// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Error.h"

namespace qg {

// Text ending in a letter gains a stop; empty text or a final ")" stays unchanged.
QString withFullStop(const QString& text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) return text + QLatin1Char('.');
    return text;
}

}  // namespace qg
