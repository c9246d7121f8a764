// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv/CsvScanner.h"

#include <cstring>

namespace qg {

CsvScanner::CsvScanner(const char* data, qsizetype size, char separator)
    : data_(data), size_(size), sep_(separator), blank_(separator == ';' ? ' ' : '"') {
    int n = 0;
    if (separator != '\t')
        for (const char candidate : {',', ';', '\t', '|'})
            if (candidate != separator) others_[n++] = candidate;
    while (n < 4) others_[n++] = '"';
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

namespace {

// Per separator, the bytes that force quotes: a look-up per byte instead of a chain of tests.
struct QuoteTable {
    bool forces[256][256];
    QuoteTable() {
        for (int sep = 0; sep < 256; ++sep)
            for (int b = 0; b < 256; ++b)
                forces[sep][b] = forcesQuotes(static_cast<char16_t>(b), static_cast<char16_t>(sep));
    }
};

}  // namespace

bool fieldNeedsQuotes(const char* text, qsizetype size, char separator) {
    static const QuoteTable table;
    const bool* forces = table.forces[static_cast<unsigned char>(separator)];
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (qsizetype i = 0; i < size; ++i)
        if (forces[p[i]]) return true;
    return false;
}

}  // namespace qg
