// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv/CsvScanner.h"

#include <cstring>

namespace qg {

CsvScanner::CsvScanner(const char* data, qsizetype size, char separator)
    : data_(data), size_(size), sep_(separator), blank_(separator == ';' ? ' ' : '"') {
    int n = 0;
    if (separator != '\t')
        for (const char candidate : {',', ';', '\t', '|'})
            if (candidate != separator && n < 3) others_[n++] = candidate;
    while (n < 3) others_[n++] = '"';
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
    for (qsizetype i = 0; i < size; ++i)
        if (forcesQuotes(static_cast<unsigned char>(text[i]),
                         static_cast<unsigned char>(separator)))
            return true;
    return false;
}

}  // namespace qg
