// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/PlainNumber.h"

#include <charconv>

namespace qg {

namespace {

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

}  // namespace

std::optional<double> plainNumber(QByteArrayView text) {
    constexpr int kMaxDigits = 15;
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (i < n && text[i] == '-') ++i;
    const qsizetype intStart = i;
    while (i < n && isDigit(text[i])) ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) return std::nullopt;
    int significant = text[intStart] == '0' ? 0 : static_cast<int>(intDigits);
    if (i < n && text[i] == '.') {
        const qsizetype fracStart = ++i;
        while (i < n && isDigit(text[i])) ++i;
        if (i == fracStart || text[i - 1] == '0') return std::nullopt;
        qsizetype first = fracStart;
        // "0.001": the zeros after the point are not significant when nothing came before.
        if (significant == 0)
            while (first < i && text[first] == '0') ++first;
        significant += static_cast<int>(i - first);
    }
    if (i != n || significant > kMaxDigits) return std::nullopt;
    // "-0" is shown as 0.
    if (text[0] == '-' && significant == 0) return std::nullopt;
    // Whatever the C locale's decimal character is.
    double value = 0;
    std::from_chars(text.data(), text.data() + n, value);
    return value;
}

}  // namespace qg
