// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QStringView>
#include <optional>
#include <string_view>

namespace qg {

// How the numbers of a column are written: the character before the decimals and the one that
// groups thousands ("1,234.5" or "1.234,5"). Spaces (plain, no-break and narrow no-break) and
// the apostrophe group thousands in either way too.
struct NumberFormat {
    char decimal = '.';
    char group = ',';

    static constexpr NumberFormat decimalPoint() { return {'.', ','}; }
    static constexpr NumberFormat decimalComma() { return {',', '.'}; }
    // The other way of the two.
    constexpr NumberFormat other() const { return {group, decimal}; }
    bool operator==(const NumberFormat& o) const {
        return decimal == o.decimal && group == o.group;
    }
};

// The way a file's numbers are most likely written: with a decimal comma when its cells are
// separated by ";" (the comma is taken) or when the user's locale writes one.
NumberFormat preferredNumberFormat(char separator, const QLocale& locale = QLocale());

// A number read from a cell.
struct NumberValue {
    double value = 0;
    // No decimals, no exponent and no percent: a whole number.
    bool whole = true;
};

// Reads a cell as a number the way people write one: a sign, digits grouped in thousands,
// decimals, an exponent ("1.5e-3"), a currency sign before or after ("$ 12", "-€5", "12,50 €")
// or a percent after it ("12 %" is 0.12), with spaces around. Anything else (also "inf", "0x1F",
// a date or a group of other than three digits) is no number.
std::optional<NumberValue> readNumber(std::string_view utf8, const NumberFormat& format);
std::optional<NumberValue> readNumber(QStringView text, const NumberFormat& format);

// The value of text read as a number, or nothing when it is none.
std::optional<double> recogniseNumber(QStringView text, const NumberFormat& format);

}  // namespace qg
