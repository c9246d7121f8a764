#include "core/csv/CsvScanner.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qg {

CsvScanner::CsvScanner(const char* data, qsizetype size, char separator)
    : data_(data), size_(size), sep_(separator), blank_(separator == ';' ? ' ' : '"') {}

qsizetype CsvScanner::findStop(qsizetype pos, bool& needsQuotes, bool& unprintable) const {
    const char* d = data_;
    const char blank = blank_;
#ifdef __SSE2__
    const __m128i vsep = _mm_set1_epi8(sep_), vcr = _mm_set1_epi8('\r'), vlf = _mm_set1_epi8('\n'),
                  vquote = _mm_set1_epi8('"'), vblank = _mm_set1_epi8(blank),
                  vspace = _mm_set1_epi8(0x20), vdel = _mm_set1_epi8(0x7F);
    while (pos + 16 <= size_) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + pos));
        const int stops = _mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, vsep), _mm_cmpeq_epi8(v, vcr)), _mm_cmpeq_epi8(v, vlf)));
        const int specials =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, vquote), _mm_cmpeq_epi8(v, vblank)));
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
        if (ch == '"' || ch == blank) needsQuotes = true;
        if (static_cast<unsigned char>(ch) - 0x20u >= 0x5Fu) unprintable = true;
    }
    return pos;
}

// Each successful search ends where the scan goes on, and after a failed one every later opening
// quote finds its end (the quotes after it all come in pairs), so a scan stays linear.
qsizetype findClosingQuote(const char* data, qsizetype size, qsizetype open) {
    qsizetype i = open + 1;
    while (i < size) {
        const void* hit = std::memchr(data + i, '"', static_cast<size_t>(size - i));
        if (!hit) return -1;
        i = static_cast<const char*>(hit) - data;
        if (i + 1 < size && data[i + 1] == '"') {
            i += 2;
            continue;
        }
        return i;
    }
    return -1;
}

bool fieldNeedsQuotes(const char* text, qsizetype size, char separator) {
    for (qsizetype i = 0; i < size; ++i) {
        const char ch = text[i];
        if (ch == separator || ch == '"' || ch == '\r' || ch == '\n') return true;
        // Semicolon files have always quoted cells with blanks; readers of them expect it.
        if (separator == ';' && ch == ' ') return true;
    }
    return false;
}

}  // namespace qg
