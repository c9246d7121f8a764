// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/ReadingCharsets.h"

#include <unicode/ucnv.h>

#include <QSet>
#include <algorithm>

#include "core/Charset.h"

namespace qg {

namespace {

// The name people know an ICU converter by.
QString knownName(const char* converter) {
    for (const char* standard : {"MIME", "IANA", "WINDOWS"}) {
        // ICU does nothing when handed a failed status, so error starts afresh for each standard.
        // A converter with no MIME name but an IANA one is answered in the second round.
        UErrorCode error = U_ZERO_ERROR;
        const char* name = ucnv_getStandardName(converter, standard, &error);
        if (U_SUCCESS(error) && name && *name) return QString::fromLatin1(name);
    }
    return QString::fromLatin1(converter);
}

}  // namespace

QStringList readingCharsetNames() {
    QStringList names;
    QSet<QString> seen;  // by the charset each name stands for
    const auto add = [&](const QString& name) {
        const std::optional<Charset> charset = Charset::named(name);
        if (!charset) return;
        // Aliases of one charset share this lower-cased name, so the first spelling added wins and
        // later ones are dropped; running the common names first keeps theirs.
        if (seen.contains(charset->name().toLower())) return;
        seen.insert(charset->name().toLower());
        names << name;
    };
    for (const QString& name : commonCharsetNames()) add(name);
    QStringList others;
    const int32_t count = ucnv_countAvailable();
    for (int32_t i = 0; i < count; ++i) others << knownName(ucnv_getAvailableName(i));
    // Sorted before adding, since add keeps the order of arrival.
    std::sort(others.begin(), others.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : others) add(name);
    return names;
}

}  // namespace qg
