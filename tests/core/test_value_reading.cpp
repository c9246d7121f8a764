// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include "LocaleScope.h"
#include "core/values/NumberReading.h"

namespace {

constexpr qg::NumberFormat kPoint = qg::NumberFormat::decimalPoint();
constexpr qg::NumberFormat kComma = qg::NumberFormat::decimalComma();

struct NumberCase {
    const char* text;
    qg::NumberFormat format;
    std::optional<double> value;  // none: not a number
    bool whole = false;
};

TEST(NumberReading, ReadsNumbersAsPeopleWriteThem) {
    const NumberCase cases[] = {
        {"42", kPoint, 42, true},
        {"-42", kPoint, -42, true},
        {"+7", kPoint, 7, true},
        {"\xE2\x88\x92"
         "3",
         kPoint, -3, true},  // the typeset minus sign
        {"  12  ", kPoint, 12, true},
        {"007", kPoint, 7, true},
        {"3.25", kPoint, 3.25, false},
        {".5", kPoint, 0.5, false},
        {"1,234", kPoint, 1234, true},
        {"1,234,567.5", kPoint, 1234567.5, false},
        {"1 234 567", kPoint, 1234567, true},
        {"1'234.50", kPoint, 1234.5, false},
        {"1e3", kPoint, 1000, false},
        {"-1.5E-3", kPoint, -0.0015, false},
        {"2.5e+2", kPoint, 250, false},
        {"$12", kPoint, 12, true},
        {"-$1,200.50", kPoint, -1200.5, false},
        {"$ -3", kPoint, -3, true},
        {"\xE2\x82\xAC"
         "5",
         kPoint, 5, true},  // €5
        {"\xC2\xA3"
         "9.99",
         kPoint, 9.99, false},  // £9.99
        {"12 %", kPoint, 0.12, false},
        {"50%", kPoint, 0.5, false},
        // Decimal comma: "." groups, "," parts the decimals.
        {"3,25", kComma, 3.25, false},
        {"1.234", kComma, 1234, true},
        {"1.234.567,89", kComma, 1234567.89, false},
        {"1\xC2\xA0"
         "234,5",
         kComma, 1234.5, false},  // no-break space
        {"1\xE2\x80\xAF"
         "234,5",
         kComma, 1234.5, false},                      // narrow no-break space (French)
        {"12,50 \xE2\x82\xAC", kComma, 12.5, false},  // 12,50 €
        {"-12,5 %", kComma, -0.125, false},
        {"1,5e3", kComma, 1500, false},
        // No numbers.
        {"", kPoint, std::nullopt},
        {"   ", kPoint, std::nullopt},
        {"abc", kPoint, std::nullopt},
        {"12abc", kPoint, std::nullopt},
        {"1,5", kPoint, std::nullopt},  // a group must hold three digits
        {"1,2345", kPoint, std::nullopt},
        {"1234,567", kPoint, std::nullopt},   // a first group of more than three
        {"1,234 567", kPoint, std::nullopt},  // two kinds of separator
        {"1.234.567", kPoint, std::nullopt},
        {"3.25", kComma, std::nullopt},  // the other way's decimals
        {".", kPoint, std::nullopt},
        {"-", kPoint, std::nullopt},
        {"$", kPoint, std::nullopt},
        {"%", kPoint, std::nullopt},
        {"1e", kPoint, std::nullopt},
        {"1e999", kPoint, std::nullopt},  // beyond a double
        {"inf", kPoint, std::nullopt},
        {"nan", kPoint, std::nullopt},
        {"0x1F", kPoint, std::nullopt},
        {"--5", kPoint, std::nullopt},
        {"5-", kPoint, std::nullopt},
        {"2024-01-02", kPoint, std::nullopt},
        {"01/02/2024", kPoint, std::nullopt},
        {"1.2.3", kComma, std::nullopt},
        {"$5 \xE2\x82\xAC", kPoint, std::nullopt},  // two currency signs
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const std::optional<qg::NumberValue> got = qg::readNumber(text, c.format);
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (!got) continue;
        EXPECT_DOUBLE_EQ(got->value, *c.value);
        EXPECT_EQ(got->whole, c.whole);
        // The bytes give what the text gives.
        const std::optional<qg::NumberValue> fromBytes =
            qg::readNumber(std::string_view(c.text), c.format);
        ASSERT_TRUE(fromBytes);
        EXPECT_DOUBLE_EQ(fromBytes->value, got->value);
        EXPECT_EQ(qg::recogniseNumber(text, c.format), got->value);
    }
}

TEST(NumberReading, TheDecimalCommaOfSemicolonFilesAndOfLocalesThatWriteOne) {
    struct Case {
        QLocale locale;
        char separator;
        qg::NumberFormat expected;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), ',', kPoint},
        {QLocale(QLocale::English, QLocale::UnitedStates), ';', kComma},
        {QLocale(QLocale::English, QLocale::UnitedStates), '\t', kPoint},
        {QLocale(QLocale::German, QLocale::Germany), ',', kComma},
        {QLocale(QLocale::German, QLocale::Germany), '\t', kComma},
        {QLocale(QLocale::French, QLocale::France), ',', kComma},
        {QLocale(QLocale::French, QLocale::France), ';', kComma},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.separator);
        EXPECT_EQ(qg::preferredNumberFormat(c.separator, c.locale), c.expected);
        LocaleScope scope(c.locale);
        EXPECT_EQ(qg::preferredNumberFormat(c.separator), c.expected);
    }
}

}  // namespace
