// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/MarkupText.h"

#include "core/CellStore.h"

#include <QString>

namespace qg {

// Escapes text for the XML and HTML exports. markupText rebuilds the text one UTF-16 unit at a
// time, while cellMarkup first tries to hand out a cell's own bytes and falls back to markupText
// when isPlainMarkup finds something that might change. The two must agree: a new replacement in
// markupText needs a matching test in isPlainMarkup.
QByteArray markupText(QStringView text, bool quote) {
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = text[i].unicode();
        switch (ch) {
            case u'&':
                out += QLatin1String("&amp;");
                continue;
            case u'<':
                out += QLatin1String("&lt;");
                continue;
            case u'>':
                out += QLatin1String("&gt;");
                continue;
            case u'\r':
                if (i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
                out += QLatin1String("\r\n");
                continue;
            case u'\n':
                out += QLatin1String("\r\n");
                continue;
            case u'\t':
                // Tab is kept here, ahead of the test below that replaces control characters.
                out += QChar(ch);
                continue;
            default:
                break;
        }
        if (ch == u'"' && quote) {
            out += QLatin1String("&quot;");
        } else if (ch < 0x20 || ch == 0xFFFE || ch == 0xFFFF) {
            out += QChar(0xFFFD);
        } else if (QChar::isHighSurrogate(ch)) {
            if (i + 1 < n && text[i + 1].isLowSurrogate()) {
                out += QChar(ch);
                // Steps past the low half too, so a low surrogate that reaches the branch below
                // has no partner.
                out += text[++i];
            } else {
                out += QChar(0xFFFD);
            }
        } else if (QChar::isLowSurrogate(ch)) {
            out += QChar(0xFFFD);
        } else {
            out += QChar(ch);
        }
    }
    return out.toUtf8();
}

namespace {

// True when markupText would give these UTF-8 bytes back unchanged: no markup characters, no
// control characters, and no 0xEF lead byte (U+FFFE and U+FFFF start with it).
bool isPlainMarkup(QByteArrayView bytes) {
    // The test may refuse too much but not too little: a tab or a full-width letter (lead byte
    // 0xEF) just takes the slower path. Quotes need no test, as cellMarkup leaves them unescaped.
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == '&' || b == '<' || b == '>' || b == 0xEF) return false;
    }
    return true;
}

}  // namespace

// The view may point into scratch, so it is good only until scratch is next changed.
QByteArrayView cellMarkup(const CellRef& cell, QByteArray& scratch) {
    QByteArrayView bytes;
    if (cell.utf8(bytes, scratch) && isPlainMarkup(bytes)) return bytes;
    scratch = markupText(cell.text());
    return scratch;
}

}  // namespace qg
