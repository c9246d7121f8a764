// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/values/NumberReading.h"

#include <QByteArray>
#include <charconv>
#include <string>

namespace qg {

namespace {

// Spaces around a number or between its groups of digits: plain, no-break, narrow no-break and
// thin ones, as the languages that group with a space write them.
constexpr std::string_view kSpaces[] = {" ", "\t", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"};
// The minus sign of typesetting next to the hyphen.
constexpr std::string_view kMinus = "\xE2\x88\x92";
// Apostrophes that group thousands (Swiss "1'234.50").
constexpr std::string_view kApostrophes[] = {"'", "\xE2\x80\x99"};

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

std::size_t spaceAtFront(std::string_view s) {
    for (const std::string_view sp : kSpaces)
        if (s.substr(0, sp.size()) == sp) return sp.size();
    return 0;
}
std::size_t spaceAtBack(std::string_view s) {
    for (const std::string_view sp : kSpaces)
        if (s.size() >= sp.size() && s.substr(s.size() - sp.size()) == sp) return sp.size();
    return 0;
}
std::string_view trimmed(std::string_view s) {
    while (const std::size_t n = spaceAtFront(s)) s.remove_prefix(n);
    while (const std::size_t n = spaceAtBack(s)) s.remove_suffix(n);
    return s;
}

// The size of a currency sign of n bytes at the front of s, else 0: "$", the cent, pound and yen
// signs (U+00A2-U+00A5) and the signs of the currency block (U+20A0-U+20CF).
std::size_t currencySize(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (!s.empty() && s[0] == '$') return 1;
    if (s.size() >= 2 && b(0) == 0xC2 && b(1) >= 0xA2 && b(1) <= 0xA5) return 2;
    if (s.size() >= 3 && b(0) == 0xE2 &&
        ((b(1) == 0x82 && b(2) >= 0xA0) || (b(1) == 0x83 && b(2) <= 0x8F)))
        return 3;
    return 0;
}
std::size_t currencyAtBack(std::string_view s) {
    for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n)
        if (currencySize(s.substr(s.size() - n)) == n) return n;
    return 0;
}

// Takes a sign off the front: -1 for "-" or the minus sign, 1 for "+" or none.
int takeSign(std::string_view& s, bool& taken) {
    taken = true;
    if (!s.empty() && s[0] == '-') return s.remove_prefix(1), -1;
    if (s.substr(0, kMinus.size()) == kMinus) return s.remove_prefix(kMinus.size()), -1;
    if (!s.empty() && s[0] == '+') return s.remove_prefix(1), 1;
    taken = false;
    return 1;
}

// The group separator at the front when it is one of format's (its own, a space or an
// apostrophe), else empty.
std::string_view groupAtFront(std::string_view s, const NumberFormat& format) {
    if (!s.empty() && s[0] == format.group) return s.substr(0, 1);
    if (const std::size_t n = spaceAtFront(s)) return s.substr(0, n);
    for (const std::string_view a : kApostrophes)
        if (s.substr(0, a.size()) == a) return a;
    return {};
}

// Plain "-123.45e6" for from_chars, on the stack for any number people write.
class Digits {
  public:
    void push(char ch) {
        if (size_ < sizeof(small_)) {
            small_[size_] = ch;
        } else {
            if (large_.empty()) large_.assign(small_, size_);
            large_.push_back(ch);
        }
        ++size_;
    }
    std::optional<double> value() const {
        const char* first = large_.empty() ? small_ : large_.data();
        double v = 0;
        const auto [end, error] = std::from_chars(first, first + size_, v);
        if (error != std::errc() || end != first + size_) return std::nullopt;
        return v;
    }

  private:
    char small_[64];
    std::size_t size_ = 0;
    std::string large_;
};

// Moves the digits at the front of s into out; how many there were.
std::size_t takeDigits(std::string_view& s, Digits& out) {
    std::size_t n = 0;
    while (n < s.size() && isDigit(s[n])) out.push(s[n++]);
    s.remove_prefix(n);
    return n;
}

}  // namespace

NumberFormat preferredNumberFormat(char separator, const QLocale& locale) {
    if (separator == ';') return NumberFormat::decimalComma();
    return locale.decimalPoint() == QStringLiteral(",") ? NumberFormat::decimalComma()
                                                        : NumberFormat::decimalPoint();
}

std::optional<NumberValue> readNumber(std::string_view utf8, const NumberFormat& format) {
    std::string_view s = trimmed(utf8);
    // Before the digits a sign, a currency sign, or both in either order; after them a percent
    // or a currency sign.
    bool signTaken = false, currency = false, percent = false;
    int sign = takeSign(s, signTaken);
    if (const std::size_t n = currencySize(s)) {
        s = trimmed(s.substr(n));
        currency = true;
        if (!signTaken) sign = takeSign(s, signTaken);
    }
    if (!s.empty() && s.back() == '%') {
        s = trimmed(s.substr(0, s.size() - 1));
        percent = true;
    } else if (!currency) {
        if (const std::size_t n = currencyAtBack(s)) s = trimmed(s.substr(0, s.size() - n));
    }
    if (s.empty() || !(isDigit(s[0]) || s[0] == format.decimal)) return std::nullopt;

    Digits digits;
    if (sign < 0) digits.push('-');
    // The whole part: one run of digits, or groups of three after a first of one to three, all
    // parted by the same separator.
    std::size_t count = takeDigits(s, digits);
    if (count >= 1 && count <= 3) {
        std::string_view used;
        for (;;) {
            const std::string_view g = groupAtFront(s, format);
            const std::size_t n = g.size();
            if (n == 0 || s.size() < n + 3 || !isDigit(s[n]) || !isDigit(s[n + 1]) ||
                !isDigit(s[n + 2]) || (s.size() > n + 3 && isDigit(s[n + 3])))
                break;
            if (!used.empty() && g != used) return std::nullopt;
            used = g;
            s.remove_prefix(n);
            count += takeDigits(s, digits);
        }
    }
    NumberValue result;
    if (!s.empty() && s[0] == format.decimal) {
        s.remove_prefix(1);
        digits.push('.');
        count += takeDigits(s, digits);
        result.whole = false;
    }
    if (count == 0) return std::nullopt;
    if (!s.empty() && (s[0] == 'e' || s[0] == 'E')) {
        s.remove_prefix(1);
        digits.push('e');
        if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
            digits.push(s[0]);
            s.remove_prefix(1);
        }
        if (takeDigits(s, digits) == 0) return std::nullopt;
        result.whole = false;
    }
    if (!s.empty()) return std::nullopt;
    const std::optional<double> value = digits.value();
    if (!value) return std::nullopt;  // beyond the range of a double
    result.value = *value;
    if (percent) {
        result.value /= 100;
        result.whole = false;
    }
    return result;
}

std::optional<NumberValue> readNumber(QStringView text, const NumberFormat& format) {
    char ascii[64];
    if (text.size() <= static_cast<qsizetype>(sizeof(ascii))) {
        bool plain = true;
        for (qsizetype i = 0; i < text.size() && plain; ++i) {
            const char16_t ch = text[i].unicode();
            plain = ch < 0x80;
            ascii[i] = static_cast<char>(ch);
        }
        if (plain)
            return readNumber(std::string_view(ascii, static_cast<std::size_t>(text.size())),
                              format);
    }
    const QByteArray utf8 = text.toUtf8();
    return readNumber(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                      format);
}

std::optional<double> recogniseNumber(QStringView text, const NumberFormat& format) {
    const std::optional<NumberValue> number = readNumber(text, format);
    if (!number) return std::nullopt;
    return number->value;
}

}  // namespace qg
