// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qg {

// One field of a CSV line as it stands in the bytes. A quoted field's body lies between its quotes
// (doubled quotes still doubled); text after the closing quote, up to the next separator, is kept
// as its tail.
struct FieldSpan {
    const char* body = nullptr;
    qsizetype bodySize = 0;
    const char* tail = nullptr;
    qsizetype tailSize = 0;
    bool quoted = false;
    // The field is plain and all its bytes are printable ASCII.
    bool printableAscii = false;
    // For a quoted field with nothing after its closing quote: its text must be quoted.
    bool bodyNeedsQuotes = false;
};

// The quote closing the quoted field opened at open, or -1 when it is still open at the end.
qsizetype findClosingQuote(const char* data, qsizetype size, qsizetype open);

// The first separator at or after pos, or size. Bytes up to readable (at least size) may be read
// though they lie past size, which spares a slow loop at the end of every line.
inline qsizetype findSeparator(const char* data, qsizetype size, qsizetype pos, char separator,
                               qsizetype readable) {
#ifdef __SSE2__
    const __m128i vsep = _mm_set1_epi8(separator);
    for (; pos < size && pos + 16 <= readable; pos += 16) {
        const int hits = _mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos)), vsep));
        if (hits) return std::min(size, pos + __builtin_ctz(static_cast<unsigned>(hits)));
    }
#endif
    for (; pos < size; ++pos)
        if (data[pos] == separator) return pos;
    return size;
}

// Where one line of the text lies, and what it holds.
struct LineSpan {
    qsizetype start = 0;
    qsizetype size = 0;  // without the line break
    qsizetype next = 0;  // where the next line starts
    int fields = 0;
    // Writing the line's fields back gives exactly these bytes: every quote where the writer puts
    // one and nowhere else.
    bool canonical = true;
};

// Splits CSV bytes into lines and fields. Separators, quotes and line breaks are ASCII, so the
// same scan serves UTF-8 and Windows-1252 bytes. A quoted field runs to its closing quote (a
// doubled quote inside it is one quote); one still open at the end of the text is read as
// unquoted from its quote on. A separator at the end of a line gives an empty last field.
class CsvScanner {
  public:
    CsvScanner(const char* data, qsizetype size, char separator);

    // Scans the line starting at pos, calling onField(index, span) for each field. An onField
    // that returns bool stops the scan by returning false (the line's span is then incomplete).
    template <typename OnField>
    LineSpan scanLine(qsizetype pos, OnField&& onField) const;

    char separator() const { return sep_; }

  private:
    qsizetype closingQuote(qsizetype open) const { return findClosingQuote(data_, size_, open); }
    // The first separator or line break at or after pos (or the end); needsQuotes tells whether
    // the bytes before it hold a quote, or a blank in a semicolon file; unprintable whether they
    // hold a byte outside printable ASCII.
    qsizetype findStop(qsizetype pos, bool& needsQuotes, bool& unprintable) const;

    const char* data_;
    qsizetype size_;
    char sep_;
    // The bytes besides the quote that make a field need quotes: the separators a file may have
    // other than its own (none with tab; else the quote again), and the blank in a semicolon file
    // (else the quote again).
    char others_[4];
    char blank_;
};

// The separators a file may have; recognition chooses among them.
inline bool isSeparatorCandidate(char16_t ch) {
    return ch == u',' || ch == u';' || ch == u'\t' || ch == u'|';
}

// The one quoting rule of the writer: a cell is quoted when it holds one such character. Comma
// and semicolon files quote every separator, not only their own, so that recognition, which
// skips quoted text, finds the file's own separator again (a decimal comma in a semicolon
// file, say). Tab-separated text keeps commas and semicolons bare, as its readers expect;
// recognition prefers a tab that fits. Semicolon files have always quoted cells with blanks;
// readers of them expect it.
inline bool forcesQuotes(char16_t ch, char16_t separator) {
    return ch == separator || ch == u'"' || ch == u'\r' || ch == u'\n' ||
           (separator != u'\t' && isSeparatorCandidate(ch)) || (separator == u';' && ch == u' ');
}

// True when a field must be quoted to be read back as it is.
bool fieldNeedsQuotes(const char* text, qsizetype size, char separator);

inline qsizetype CsvScanner::findStop(qsizetype pos, bool& needsQuotes, bool& unprintable) const {
    const char* d = data_;
    const char blank = blank_;
#ifdef __SSE2__
    const __m128i vsep = _mm_set1_epi8(sep_), vcr = _mm_set1_epi8('\r'), vlf = _mm_set1_epi8('\n'),
                  vquote = _mm_set1_epi8('"'), vblank = _mm_set1_epi8(blank),
                  vo0 = _mm_set1_epi8(others_[0]), vo1 = _mm_set1_epi8(others_[1]),
                  vo2 = _mm_set1_epi8(others_[2]), vo3 = _mm_set1_epi8(others_[3]),
                  vspace = _mm_set1_epi8(0x20), vdel = _mm_set1_epi8(0x7F);
    while (pos + 16 <= size_) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + pos));
        const int stops = _mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, vsep), _mm_cmpeq_epi8(v, vcr)), _mm_cmpeq_epi8(v, vlf)));
        const int specials = _mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, vquote), _mm_cmpeq_epi8(v, vblank)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, vo0), _mm_cmpeq_epi8(v, vo3)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, vo1), _mm_cmpeq_epi8(v, vo2)))));
        // Signed: bytes from 0x80 up count as below 0x20 too.
        const int odd =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, vspace), _mm_cmpeq_epi8(v, vdel)));
        if (stops) {
            const int at = __builtin_ctz(static_cast<unsigned>(stops));
            const int before = (1 << at) - 1;
            if (specials & before) needsQuotes = true;
            if (odd & before) unprintable = true;
            return pos + at;
        }
        if (specials) needsQuotes = true;
        if (odd) unprintable = true;
        pos += 16;
    }
#endif
    for (; pos < size_; ++pos) {
        const char ch = d[pos];
        if (ch == sep_ || ch == '\r' || ch == '\n') return pos;
        if (ch == '"' || ch == blank || ch == others_[0] || ch == others_[1] || ch == others_[2] ||
            ch == others_[3])
            needsQuotes = true;
        if (static_cast<unsigned char>(ch) - 0x20u >= 0x5Fu) unprintable = true;
    }
    return pos;
}

namespace detail {
template <typename F>
bool callField(F& f, int index, const FieldSpan& span) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&, int, const FieldSpan&>>) {
        f(index, span);
        return true;
    } else {
        return f(index, span);
    }
}
}  // namespace detail

template <typename OnField>
LineSpan CsvScanner::scanLine(qsizetype pos, OnField&& onField) const {
    LineSpan line;
    line.start = pos;
    const char* d = data_;
    const auto lineBreakEnd = [&](qsizetype at) {
        if (d[at] == '\r' && at + 1 < size_ && d[at + 1] == '\n') return at + 2;
        return at + 1;
    };
    if (pos < size_ && (d[pos] == '\r' || d[pos] == '\n')) {  // an empty line has no fields
        line.next = lineBreakEnd(pos);
        return line;
    }
    for (;;) {
        FieldSpan field;
        if (d[pos] == '"') {
            const qsizetype close = closingQuote(pos);
            if (close >= 0) {
                field.quoted = true;
                field.body = d + pos + 1;
                field.bodySize = close - pos - 1;
                pos = close + 1;
            }
        }
        const qsizetype plainStart = pos;
        bool needsQuotes = false, unprintable = false;
        pos = findStop(pos, needsQuotes, unprintable);
        if (field.quoted) {
            field.tail = d + plainStart;
            field.tailSize = pos - plainStart;
            field.bodyNeedsQuotes =
                field.tailSize == 0 && fieldNeedsQuotes(field.body, field.bodySize, sep_);
            if (!field.bodyNeedsQuotes) line.canonical = false;
        } else {
            field.body = d + plainStart;
            field.bodySize = pos - plainStart;
            field.printableAscii = !unprintable;
            if (needsQuotes) line.canonical = false;
        }
        if (!detail::callField(onField, line.fields++, field)) return line;
        if (pos >= size_) break;
        if (d[pos] == sep_) {
            ++pos;
            if (pos >= size_ || d[pos] == '\r' || d[pos] == '\n') {
                detail::callField(onField, line.fields++, FieldSpan{d + pos, 0, nullptr, 0, false});
                break;
            }
            continue;
        }
        break;  // a line break
    }
    line.size = pos - line.start;
    line.next = pos < size_ ? lineBreakEnd(pos) : pos;
    return line;
}

}  // namespace qg
