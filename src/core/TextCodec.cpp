// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TextCodec.h"

#include <QStringDecoder>
#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qg {
namespace {

// Bytes 0x80..0x9F of Windows-1252; the unassigned ones keep their C1 control code point.
constexpr std::array<char16_t, 32> kHighTable{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Gives the byte for one UTF-16 unit, or -1 when the code page has none. The index where the unit
// is found is the byte's offset from 0x80: U+20AC stands at index 0 and gives 0x80, U+0178 stands
// at index 31 and gives 0x9F. U+0080 is not in the table, so it gives -1.
int windows1252Byte(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kHighTable[static_cast<std::size_t>(i)] == u) return 0x80 + i;
    return -1;
}

}  // namespace

// At the top of the outer loop i stands at the start of a character, and each pass skips ASCII or
// checks one whole sequence. Empty input is valid.
bool isValidUtf8(const char* data, qsizetype size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        // Skip ASCII sixteen, then eight bytes at a time.
#ifdef __SSE2__
        while (i + 16 <= size &&
               _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) == 0)
            i += 16;
#endif
        // The mask tests the high bit of eight bytes at once, so byte order does not matter, and
        // memcpy reads from any alignment. On a hit i stays at the start of the block; the ASCII
        // bytes before the hit are then taken singly below.
        while (i + 8 <= size) {
            quint64 block;
            std::memcpy(&block, p + i, 8);
            if (block & 0x8080808080808080ull) break;
            i += 8;
        }
        // The skipping loops can end exactly at size, where p[i] would lie past the data.
        if (i >= size) break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        quint32 cp;
        // C0 and C1 could only start overlong forms of ASCII, 80 to BF are continuation bytes, and
        // F5 upwards would pass U+10FFFF, so none of them may lead a sequence.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte. With only E2 82 left, extra is 2 and
        // the third byte is not there.
        if (i + extra >= size) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char cc = p[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The bits alone do not rule out a bad code point: E0 80 80 gives 0 (overlong), ED A0 80
        // gives 0xD800 (a surrogate) and F4 90 80 80 gives 0x110000 (too high). E2 82 AC gives
        // 0x20AC and passes.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

QString fromWindows1252(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = src[i];
        dst[i] = (b >= 0x80 && b < 0xA0) ? kHighTable[b - 0x80] : char16_t(b);
    }
    return out;
}

// Replaces what out held. Surrogates have no byte, so a character above U+FFFF makes this return
// false.
bool toWindows1252(QStringView text, QByteArray& out) {
    out.resize(text.size());
    char* dst = out.data();
    const char16_t* src = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = windows1252Byte(src[i]);
        if (b < 0) return false;
        dst[i] = static_cast<char>(b);
    }
    return true;
}

QByteArray toWindows1252Lossy(QStringView text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    const char16_t* src = text.utf16();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character: one "?".
        if (QChar::isHighSurrogate(src[i]) && i + 1 < text.size() &&
            QChar::isLowSurrogate(src[i + 1]))
            ++i;
        // After a pair was skipped, src[i] is its low surrogate, which has no byte, so the pair
        // gives its "?" here. n then lags behind i, which is why out is cut to n at the end.
        const int b = windows1252Byte(src[i]);
        out[n++] = b < 0 ? '?' : static_cast<char>(b);
    }
    out.truncate(n);
    return out;
}

QString decodeUtf8(const char* data, qsizetype size) {
    // Counts all leading marks, not just one: after a single one was taken off, fromUtf8 would
    // drop the next. EF BB BF EF BB BF 61 gives marks = 2 and the text U+FEFF U+FEFF "a".
    qsizetype marks = 0;
    while (size - 3 * marks >= 3 && std::memcmp(data + 3 * marks, "\xEF\xBB\xBF", 3) == 0) ++marks;
    if (marks == 0) return QString::fromUtf8(data, size);
    QString out(marks, QChar(0xFEFF));
    out += QString::fromUtf8(data + 3 * marks, size - 3 * marks);
    return out;
}

// The units are checked before the conversion, and out is assigned only on success, so it keeps
// its old contents when this returns false.
bool utf16ToUtf8(const char* data, qsizetype size, bool bigEndian, QByteArray& out) {
    if (size % 2 != 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const qsizetype n = size / 2;
    QString text(n, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < n; ++i)
        dst[i] = bigEndian ? char16_t(p[2 * i] << 8 | p[2 * i + 1])
                           : char16_t(p[2 * i + 1] << 8 | p[2 * i]);
    for (qsizetype i = 0; i < n; ++i) {
        // A high surrogate must be followed at once by a low one. The extra step passes over that
        // partner, so a low surrogate met by the other branch has no partner.
        if (QChar::isHighSurrogate(dst[i])) {
            if (i + 1 >= n || !QChar::isLowSurrogate(dst[i + 1])) return false;
            ++i;
        } else if (QChar::isLowSurrogate(dst[i])) {
            return false;
        }
    }
    out = text.toUtf8();
    return true;
}

void appendUtf8AsUtf16(const char* data, qsizetype size, bool bigEndian, QByteArray& out) {
    const QString text = decodeUtf8(data, size);
    const qsizetype at = out.size();
    // Each UTF-16 unit takes two bytes; a character above U+FFFF is already two units in text and
    // so takes four. The write pointer is fetched after the resize, which may move the buffer.
    out.resize(at + 2 * text.size());
    char* dst = out.data() + at;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        *dst++ = bigEndian ? hi : lo;
        *dst++ = bigEndian ? lo : hi;
    }
}

DecodedText decodeText(const QByteArray& bytes) {
    qsizetype size = bytes.size();
    if (const void* nul = std::memchr(bytes.constData(), 0, static_cast<std::size_t>(size)))
        size = static_cast<const char*>(nul) - bytes.constData();
    const char* data = bytes.constData();
    DecodedText out;
    const bool bom = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    const char* body = bom ? data + 3 : data;
    const qsizetype bodySize = bom ? size - 3 : size;
    // Only the bytes before the first NUL and after the mark are judged, so invalid bytes behind a
    // NUL do not turn the text into Windows-1252.
    if (isValidUtf8(body, bodySize)) {
        out.text = decodeUtf8(body, bodySize);
        out.encoding = bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    } else {
        // Reads from data, not body: if the bytes after a mark are not valid UTF-8, the mark's
        // three bytes become ordinary characters, and encoding the text as Windows-1252 gives them
        // back.
        out.text = fromWindows1252(data, size);
        out.encoding = TextEncoding::Windows1252;
    }
    return out;
}

QByteArray encodeText(const QString& text, TextEncoding& encoding) {
    if (encoding == TextEncoding::Windows1252) {
        QByteArray out;
        if (toWindows1252(text, out)) return out;
        // The partly filled out is dropped, and the whole text goes on to the plain UTF-8 return
        // below, without a mark.
        encoding = TextEncoding::Utf8;
    }
    QByteArray utf8 = text.toUtf8();
    if (isUtf16(encoding)) {
        const bool big = encoding == TextEncoding::Utf16Be;
        // The mark goes in first because appendUtf8AsUtf16 adds behind what is there and writes no
        // mark itself.
        QByteArray out(big ? "\xFE\xFF" : "\xFF\xFE");
        appendUtf8AsUtf16(utf8.constData(), utf8.size(), big, out);
        return out;
    }
    if (encoding == TextEncoding::Utf8Bom) utf8.prepend("\xEF\xBB\xBF");
    return utf8;
}

}  // namespace qg
