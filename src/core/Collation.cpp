// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Collation.h"

#include <QLocale>

namespace qg {

// The locale is settled before the collator is built, because QCollator takes its comparison rules
// from the locale given.
QCollator userCollator() {
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

}  // namespace qg
