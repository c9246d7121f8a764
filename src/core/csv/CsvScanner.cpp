#include "core/csv/CsvScanner.h"

#include <cstring>

namespace qg {

CsvScanner::CsvScanner(const char* data, qsizetype size, char separator)
    : data_(data), size_(size), sep_(separator) {
    stop_[static_cast<unsigned char>(separator)] = true;
    stop_[static_cast<unsigned char>('\r')] = true;
    stop_[static_cast<unsigned char>('\n')] = true;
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

bool CsvScanner::plainNeedsQuotes(const char* text, qsizetype size) const {
    const auto n = static_cast<size_t>(size);
    if (std::memchr(text, '"', n)) return true;
    return sep_ == ';' && std::memchr(text, ' ', n);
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
