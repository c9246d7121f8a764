// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextLines.h"

namespace qg {

// Each break closes the line that began at start, even an empty one: "a\r\n\nb" gives "a", "" and
// "b". An empty text gives an empty list.
QStringList splitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    // After a final break start equals n, so nothing more is added.
    if (start < n) lines << text.mid(start);
    return lines;
}

}  // namespace qg
