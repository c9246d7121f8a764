// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include <QDate>

#include "LocaleScope.h"
#include "core/Grid.h"
#include "core/Job.h"
#include "core/values/ColumnReading.h"
#include "core/values/DateReading.h"
#include "core/values/NumberReading.h"

namespace {

// Feeds tables of texts to the number, date and column readers and compares each result with an
// expected value or an expected refusal. The first tests call the readers on single texts with an
// explicit format or date order. The column tests fill a small grid, put a locale in force with a
// LocaleScope, take the conventions for a separator and let recogniseColumn choose the kind and
// the format. Those conventions depend on the locale in force, so the scope has to be set up
// before they are asked for.
constexpr qg::NumberFormat kPoint = qg::NumberFormat::decimalPoint();
constexpr qg::NumberFormat kComma = qg::NumberFormat::decimalComma();

// The whole flag tells how the number was written, not whether its value is integral: "1e3" is
// 1000 and "2.5e+2" is 250, yet both expect false. It is compared only where a value is expected.
struct NumberCase {
    const char* text;
    qg::NumberFormat format;
    std::optional<double> value;  // none: not a number
    bool whole = false;
};

// Each row is one text under one format, so the same text can be a number in one and be refused in
// the other: "3.25" is 3.25 with the decimal point, but with the decimal comma its "." would open
// a group of two digits.
TEST(NumberReading, ReadsNumbersAsPeopleWriteThem) {
    // Some literals are split in two because a hex escape in C++ takes in every hex digit that
    // follows; without the split, the digit 3 after the minus sign would become part of the
    // escape. A percent sign divides by 100, so "-12,5 %" gives -0.125, and such a value is not
    // whole even when its digits are.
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
        // ASSERT leaves the whole test at the first mismatch, which keeps the dereferences below
        // from touching an empty optional; the cases after it are then not run.
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (!got) continue;
        EXPECT_DOUBLE_EQ(got->value, *c.value);
        EXPECT_EQ(got->whole, c.whole);
        // The bytes give what the text gives.
        const std::optional<qg::NumberValue> fromBytes =
            qg::readNumber(std::string_view(c.text), c.format);
        // Only texts that were accepted get here, so the byte overload has to accept them too
        // before its value can be read.
        ASSERT_TRUE(fromBytes);
        EXPECT_DOUBLE_EQ(fromBytes->value, got->value);
        // This comparison is exact, while EXPECT_DOUBLE_EQ above tolerates a few units in the last
        // place.
        EXPECT_EQ(qg::recogniseNumber(text, c.format), got->value);
    }
}

// A semicolon selects the decimal comma even in a US locale, since such files keep the comma free
// for decimals. With a comma or a tab as separator the locale decides: tab gives the point for the
// US and the comma for Germany.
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
        // The call without a locale has to reach the same answer from the locale in force. The
        // scope is declared inside the loop body, so it ends before the next case begins.
        LocaleScope scope(c.locale);
        EXPECT_EQ(qg::preferredNumberFormat(c.separator), c.expected);
    }
}

// The two orders disagree on a text such as "01/02/2024": 1 February with the day first, 2 January
// with the month first.
constexpr auto kDay = qg::DateOrder::DayFirst;
constexpr auto kMonth = qg::DateOrder::MonthFirst;

// Gives the expected day count as a difference of Julian days, so 1970-01-01 is 0, the day after
// it is 1 and 1969-12-31 is -1. The arguments must form a real calendar date, as QDate has no
// meaningful Julian day for others.
double daysOf(int y, int m, int d) {
    return static_cast<double>(QDate(y, m, d).toJulianDay() - QDate(1970, 1, 1).toJulianDay());
}

// The days value carries the time of day as a fraction. hasTime is separate because midnight adds
// nothing: "1/2/2024 12:00 am" equals the bare date in days but still has a time.
struct DateCase {
    const char* text;
    qg::DateOrder order;
    std::optional<double> days;  // none: not a date
    bool hasTime = false;
};

TEST(DateReading, ReadsIsoDatesAndDayMonthYearInTheOrderGiven) {
    // One day is 1.0, so 13:30 adds 13.5 / 24 = 0.5625.
    const double hour = 1.0 / 24;
    // A zone offset is taken off to reach UTC: 13:30 at +02:00 is 11:30, hence 11.5 hours, and
    // 13:30 at -0500 is 18:30, hence 18.5. Years of two digits fall in different centuries, 24 in
    // 2024 and 85 in 1985, while a year of three digits is refused.
    const DateCase cases[] = {
        {"2024-02-01", kDay, daysOf(2024, 2, 1)},
        {"2024-02-01", kMonth, daysOf(2024, 2, 1)},  // year first reads alike in either order
        {"2024/2/1", kMonth, daysOf(2024, 2, 1)},
        {"1970-01-01", kDay, 0},
        {"1969-12-31", kDay, -1},
        {"2024-02-01T13:30", kDay, daysOf(2024, 2, 1) + 13.5 * hour, true},
        {"2024-02-01T13:30:00Z", kDay, daysOf(2024, 2, 1) + 13.5 * hour, true},
        {"2024-02-01T13:30:00+02:00", kDay, daysOf(2024, 2, 1) + 11.5 * hour, true},
        {"2024-02-01T13:30:00-0500", kDay, daysOf(2024, 2, 1) + 18.5 * hour, true},
        {"2024-02-01 06:00:00.5", kDay, daysOf(2024, 2, 1) + 0.25 + 0.5 / 86400, true},
        {"01.02.2024", kDay, daysOf(2024, 2, 1)},
        {"1.2.2024", kDay, daysOf(2024, 2, 1)},
        {"01/02/2024", kDay, daysOf(2024, 2, 1)},
        {"01/02/2024", kMonth, daysOf(2024, 1, 2)},
        {"13-02-2024", kDay, daysOf(2024, 2, 13)},
        {"02/13/2024", kMonth, daysOf(2024, 2, 13)},
        {"01.02.24", kDay, daysOf(2024, 2, 1)},
        {"01.02.85", kDay, daysOf(1985, 2, 1)},
        {"29.02.2024", kDay, daysOf(2024, 2, 29)},
        {"31.12.1999 23:59", kDay, daysOf(1999, 12, 31) + (23 * 60 + 59) / 1440.0, true},
        {"1/2/2024 1:30 PM", kMonth, daysOf(2024, 1, 2) + 13.5 * hour, true},
        {"1/2/2024 12:00 am", kMonth, daysOf(2024, 1, 2), true},
        {" 2024-02-01 ", kDay, daysOf(2024, 2, 1)},
        // No dates.
        {"13/02/2024", kMonth, std::nullopt},  // no month 13
        {"02/13/2024", kDay, std::nullopt},
        {"29.02.2023", kDay, std::nullopt},  // not a leap year
        {"31.04.2024", kDay, std::nullopt},
        {"2024-13-01", kDay, std::nullopt},
        {"2024-02-00", kDay, std::nullopt},
        {"01.02/2024", kDay, std::nullopt},  // two kinds of separator
        {"01.02.024", kDay, std::nullopt},
        {"1.2", kDay, std::nullopt},
        {"2024", kDay, std::nullopt},
        {"20240201", kDay, std::nullopt},
        {"01.02.2024T10:00", kDay, std::nullopt},  // "T" only after ISO dates
        {"2024-02-01 25:00", kDay, std::nullopt},
        {"2024-02-01 10:60", kDay, std::nullopt},
        {"2024-02-01 13:00 PM", kDay, std::nullopt},
        {"2024-02-01 soon", kDay, std::nullopt},
        {"Feb 1, 2024", kDay, std::nullopt},
        {"1.234,5", kDay, std::nullopt},
        {"", kDay, std::nullopt},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<qg::DateValue> got = qg::readDate(QString::fromUtf8(c.text), c.order);
        // As with the numbers, a mismatch ends the test here, before either optional is
        // dereferenced.
        ASSERT_EQ(got.has_value(), c.days.has_value());
        if (!got) continue;
        // Fractions such as 1/24 have no exact double, so the sums may differ in their last bits.
        // The tolerance of 1e-9 days is under a tenth of a millisecond, far finer than the half
        // second in the table.
        EXPECT_NEAR(got->days, *c.days, 1e-9);
        EXPECT_EQ(got->hasTime, c.hasTime);
    }
}

// The US and UK rows share a language and differ in the answer, so the territory has to count as
// well.
TEST(DateReading, TheLocaleSaysWhetherDayOrMonthComesFirst) {
    EXPECT_EQ(qg::preferredDateOrder(QLocale(QLocale::English, QLocale::UnitedStates)), kMonth);
    EXPECT_EQ(qg::preferredDateOrder(QLocale(QLocale::English, QLocale::UnitedKingdom)), kDay);
    EXPECT_EQ(qg::preferredDateOrder(QLocale(QLocale::German, QLocale::Germany)), kDay);
    EXPECT_EQ(qg::preferredDateOrder(QLocale(QLocale::French, QLocale::France)), kDay);
}

// Puts the cells under test in column 0, one per row, and a plain text in column 1, so a reader
// that strayed into the neighbouring column would meet values that are not numbers. Fixed rows
// count as headings: recognition leaves them out.
void fillColumnOf(qg::Grid& g, const QStringList& cells, int fixedRows = 0) {
    g.setColCount(2);
    g.setRowCount(static_cast<int>(cells.size()));
    for (int r = 0; r < cells.size(); ++r) {
        g.setCell(0, r, cells[r]);
        g.setCell(1, r, QStringLiteral("x"));
    }
    g.setFixedRows(fixedRows);
}

// numbers is compared only when the column reads as a number, dates and ambiguous only when it
// reads as a date. In the other rows these fields merely have to be filled. ambiguous means that
// both day orders read every date, so the locale's preference settled it.
struct ColumnCase {
    const char* name;
    QLocale locale;
    char separator;
    QStringList cells;
    qg::ValueKind kind;
    qg::NumberFormat numbers;
    qg::DateOrder dates;
    bool ambiguous = false;
    int fixedRows = 0;
};

TEST(ColumnReading, RecognisesEachKindInTheLocalesOfItsUsers) {
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale fr(QLocale::French, QLocale::France);
    using K = qg::ValueKind;
    // No part before the year exceeds 12, so each of these reads in either order and the column is
    // expected to be ambiguous.
    const QStringList usDates = {"01/02/2024", "03/04/2024", "12/11/2023"};
    // A few stray texts are tolerated: one in ten keeps a column whole, two in five or a single
    // heading among three cells turn it into text. Empty cells do not count against a kind. One
    // decimal cell makes the column decimal, and one cell with a time makes it a date-time. The
    // preferred format is kept where it fits; "1.5" is no number with the decimal comma, so the
    // "de points" column falls back to the point.
    const ColumnCase cases[] = {
        {"empty", en, ',', {"", "", ""}, K::Empty, kPoint, kMonth},
        {"whole", en, ',', {"1", "-20", "", "1,000"}, K::WholeNumber, kPoint, kMonth},
        {"decimal", en, ',', {"1.5", "2", "3e4"}, K::DecimalNumber, kPoint, kMonth},
        {"currency", en, ',', {"$1.50", "$20", "$1,200.00"}, K::DecimalNumber, kPoint, kMonth},
        {"percent", en, ',', {"5%", "10 %", "12.5%"}, K::DecimalNumber, kPoint, kMonth},
        {"a few texts among numbers",
         en,
         ',',
         {"1", "2", "3", "4", "n/a", "6", "7", "8", "9", "10"},
         K::WholeNumber,
         kPoint,
         kMonth},
        {"too many texts", en, ',', {"1", "2", "n/a", "none", "5"}, K::Text, kPoint, kMonth},
        {"text", en, ',', {"Lyon", "Nantes", "10"}, K::Text, kPoint, kMonth},
        {"the heading left out",
         en,
         ',',
         {"amount", "10", "20"},
         K::WholeNumber,
         kPoint,
         kMonth,
         false,
         1},
        {"the heading counted", en, ',', {"amount", "10", "20"}, K::Text, kPoint, kMonth},
        // German: the decimal comma, "." groups thousands.
        {"de decimal comma", de, ',', {"1,5", "2,25", "1.000,5"}, K::DecimalNumber, kComma, kDay},
        {"de groups", de, ',', {"1.000", "25.000", "7"}, K::WholeNumber, kComma, kDay},
        // A machine-written column in a German locale: only the decimal point reads it.
        {"de points", de, ',', {"1.5", "2.25", "3.75"}, K::DecimalNumber, kPoint, kDay},
        // A ";" file in an English locale prefers the comma; "1.000" then is a thousand.
        {"semicolon file", en, ';', {"1.000", "2,5", "3"}, K::DecimalNumber, kComma, kMonth},
        {"fr spaces", fr, ',', {"1\u202F234,5", "12 000", "3"}, K::DecimalNumber, kComma, kDay},
        {"fr euros",
         fr,
         ';',
         {"12,50 \u20AC", "3 \u20AC", "1\u00A0000,00 \u20AC"},
         K::DecimalNumber,
         kComma,
         kDay},
        // Dates.
        {"iso dates", en, ',', {"2024-02-01", "2023-12-31", ""}, K::Date, kPoint, kMonth},
        {"iso date-times", de, ',', {"2024-02-01T10:00", "2024-02-02"}, K::DateTime, kComma, kDay},
        {"us dates ambiguous", en, ',', usDates, K::Date, kPoint, kMonth, true},
        {"de dates ambiguous", de, ',', {"01.02.2024", "03.04.2024"}, K::Date, kComma, kDay, true},
        {"fr dates ambiguous", fr, ',', {"01/02/2024", "03/04/2024"}, K::Date, kComma, kDay, true},
        {"a day above 12 decides", en, ',', {"01/02/2024", "25/04/2024"}, K::Date, kPoint, kDay},
        {"a month above 12 decides",
         de,
         ',',
         {"01/02/2024", "04/25/2024"},
         K::Date,
         kComma,
         kMonth},
        {"dates and times",
         fr,
         ',',
         {"31/12/2023 23:59", "01/01/2024 00:00"},
         K::DateTime,
         kComma,
         kDay},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must stand before the conventions are built below, because forFile is given only the
        // separator and takes the rest from the locale in force.
        LocaleScope scope(c.locale);
        qg::Grid g;
        fillColumnOf(g, c.cells, c.fixedRows);
        const qg::ColumnReading r =
            qg::recogniseColumn(g, 0, qg::ValueConventions::forFile(c.separator));
        // Comparing the names instead of the enum values makes a failure print which kind was
        // found.
        EXPECT_STREQ(qg::kindName(r.kind), qg::kindName(c.kind));
        if (r.isNumber()) {
            EXPECT_EQ(r.numbers, c.numbers);
        }
        if (r.isDate()) {
            EXPECT_EQ(r.dates, c.dates);
            EXPECT_EQ(r.datesAmbiguous, c.ambiguous);
        }
        // A sample that takes every cell says the same.
        const qg::ColumnReading sampled =
            qg::recogniseColumn(g, 0, qg::ValueConventions::forFile(c.separator),
                                static_cast<std::size_t>(c.cells.size()));
        EXPECT_EQ(sampled.kind, r.kind);
    }
}

TEST(ColumnReading, ASampleSeesAFewRowsAndTheWholeColumnConfirms) {
    // Numbers, with texts in a stretch the sample does not reach.
    QStringList cells;
    // Rows 510 to 899 hold the text, 390 of 1000, which is too many for a number column once every
    // row is read.
    for (int i = 0; i < 1000; ++i)
        cells << (i >= 510 && i < 900 ? QStringLiteral("n/a") : QString::number(i));
    qg::Grid g;
    fillColumnOf(g, cells);
    const qg::ValueConventions prefer;
    // A sample of rows 0, 250, 500 and 750 holds one text in four, one of rows 0 and 500 none.
    EXPECT_EQ(qg::recogniseColumn(g, 0, prefer, 4).kind, qg::ValueKind::Text);
    // Both sampled rows are numbers, so the sample reports a kind that the full reading on the
    // next line overturns. A sampled kind is therefore provisional.
    EXPECT_EQ(qg::recogniseColumn(g, 0, prefer, 2).kind, qg::ValueKind::WholeNumber);
    EXPECT_EQ(qg::recogniseColumn(g, 0, prefer).kind, qg::ValueKind::Text);
    // A cancel stops the whole column at a checkpoint.
    qg::JobControl job;
    // The cancel is requested before the call, so the outcome does not depend on timing and no
    // second thread is needed. The 0 passed below stands for no sample, that is, the whole column.
    job.requestCancel();
    EXPECT_THROW(qg::recogniseColumn(g, 0, prefer, 0, &job), qg::JobCancelled);
}

// Builds the readings by hand, without a grid or a locale, to show that value() depends on the
// kind and the matching format alone.
TEST(ColumnReading, ValuesReadAsTheColumnReadsThem) {
    qg::ColumnReading numbers;
    numbers.kind = qg::ValueKind::DecimalNumber;
    numbers.numbers = kComma;
    EXPECT_EQ(numbers.value("1.234,5"), 1234.5);
    EXPECT_EQ(numbers.value("abc"), std::nullopt);
    EXPECT_EQ(numbers.value(""), std::nullopt);
    qg::ColumnReading dates;
    dates.kind = qg::ValueKind::Date;
    dates.dates = kMonth;
    // With the month first this is 2 January 1970, one day after the epoch; with the day first it
    // would be 1 February, 31 days after it.
    EXPECT_EQ(dates.value("01/02/1970"), 1.0);
    qg::ColumnReading text;
    text.kind = qg::ValueKind::Text;
    // The kind rules over the content: in a text column even a text that is a number yields no
    // value.
    EXPECT_EQ(text.value("12"), std::nullopt);
}

}  // namespace
