// SPDX-License-Identifier: GPL-3.0-or-later
// A spreadsheet cell's number as the text a person sees: the shortest exact form, and dates
// and times in ISO 8601 form with the parts the cell's format shows.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>

#include "core/sheet/CellValues.h"

namespace {

// Checks how spreadsheet values become text: stored numbers, format codes, serial dates, and ISO
// dates and durations. This helper turns an optional result into one string, "(none)" when there
// is no value, so refusals fit in the same tables as results. A format code first gives a
// DateShape; that shape, a serial number and a DateSystem then give the shown text. The ISO
// readers go the other way, from text to a count of days.
QString text(const std::optional<QByteArray>& bytes) {
    return bytes ? QString::fromUtf8(*bytes) : QStringLiteral("(none)");
}

}  // namespace

TEST(SheetValues, NumbersInTheirShortestExactForm) {
    // The shortest digits that give the same double are shown: 1.1000000000000001 is the same
    // double as 1.1, while 0.30000000000000004 is a different one from 0.3 and keeps its digits.
    // Large values are written out up to 1E+20 and take an exponent from 1e21; small ones are
    // plain at 0.000001 and not at 1E-7.
    const struct {
        const char* written;
        const char* shown;
    } cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"1.5", "1.5"},
        {"-3", "-3"},
        {"0.1", "0.1"},
        {"1.1000000000000001", "1.1"},  // Excel's 17 digits
        {"0.30000000000000004", "0.30000000000000004"},
        {"1234567.25", "1234567.25"},
        {"100000", "100000"},
        {"1E+20", "100000000000000000000"},
        {"1e21", "1e+21"},
        {"123456789012", "123456789012"},
        {"0.000001", "0.000001"},
        {"1E-7", "1e-7"},
        {"-2.5E-10", "-2.5e-10"},
        {"+5", "5"},
        {" 42 ", "42"},
        {"1.7976931348623157E+308", "1.7976931348623157e+308"},
        {"abc", "(none)"},
        {"NaN", "(none)"},
        {"inf", "(none)"},
        {"1,5", "(none)"},
        {"", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(qg::numberText(QString::fromUtf8(c.written))), QString::fromUtf8(c.shown))
            << c.written;
    // Every double comes back as itself.
    for (const double v : {0.1, 1.0 / 3, 2.0 / 3 * 1e15, 5e-324, 123.456e100, -987654321.125})
        EXPECT_EQ(qg::shortestNumber(v).toDouble(), v) << v;
}

TEST(SheetValues, DateShapesOfExcelFormatCodes) {
    // Letters in quotes, after a backslash or in a colour's brackets are not format letters, so
    // [Red] is no day. An m means minutes beside hours or seconds and months elsewhere: m/d/yyyy
    // gives D, mm:ss.00 gives TS2.
    const struct {
        const char* code;
        const char* shape;  // D date, T time, S seconds, digits: decimals, E elapsed, J "T" joins
    } cases[] = {
        {"yyyy-mm-dd", "D"},
        {"yyyy\\-mm\\-dd", "D"},
        {"m/d/yyyy", "D"},
        {"mmm-yy", "D"},
        {"[$-409]mmmm d, yyyy", "D"},
        {"dd/mm/yyyy;@", "D"},
        {"\"Date: \"yyyy", "D"},
        {"yyyy\\-mm\\-dd\\Thh:mm:ss", "DTSJ"},
        {"yyyy-mm-dd\"T\"hh:mm", "DTJ"},
        {"yyyy-mmm-dd h:mm:ss", "DTS"},
        {"m/d/yyyy h:mm AM/PM", "DT"},
        {"hh:mm:ss", "TS"},
        {"h:mm", "T"},
        {"h\"h\"mm", "T"},
        {"mm:ss.00", "TS2"},
        {"[h]:mm:ss", "TSE"},
        {"[mm]:ss", "TSE"},
        {"0.00", ""},
        {"General", ""},
        {"@", ""},
        {"#,##0.00 [$\xE2\x82\xAC-407]", ""},
        {"0.00E+00", ""},
        {"[Red]0;[Blue]-0", ""},
        {"0%", ""},
    };
    for (const auto& c : cases) {
        const qg::DateShape s = qg::excelDateShape(QString::fromUtf8(c.code));
        QString got;
        // The parts are appended in a fixed order, and the table has to spell its shapes in that
        // order.
        if (s.date) got += QLatin1Char('D');
        if (s.time) got += QLatin1Char('T');
        if (s.seconds) got += QLatin1Char('S');
        if (s.decimals) got += QString::number(s.decimals);
        if (s.elapsed) got += QLatin1Char('E');
        // Only a T is reported; a date and time joined otherwise add no letter, as in the DTS
        // case.
        if (s.joiner == 'T') got += QLatin1Char('J');
        EXPECT_EQ(got, QString::fromUtf8(c.shape)) << c.code;
    }
    EXPECT_TRUE(qg::builtinDateShape(14).date);
    EXPECT_TRUE(qg::builtinDateShape(22).time);
    EXPECT_TRUE(qg::builtinDateShape(46).elapsed);
    EXPECT_FALSE(qg::builtinDateShape(2).any());   // "0.00"
    EXPECT_FALSE(qg::builtinDateShape(49).any());  // "@"
}

TEST(SheetValues, SerialDatesAsIsoText) {
    // Each shape copies an earlier one and adds to it, so a part set on date before the copies
    // reaches dateTime, dateTimeT and minutes too.
    qg::DateShape date;
    date.date = true;
    qg::DateShape dateTime = date;
    dateTime.time = dateTime.seconds = true;
    qg::DateShape dateTimeT = dateTime;
    dateTimeT.joiner = 'T';
    qg::DateShape minutes = date;
    minutes.time = true;
    qg::DateShape time;
    time.time = time.seconds = true;
    qg::DateShape millis = time;
    millis.decimals = 3;
    qg::DateShape elapsed;
    // Elapsed time does not wrap at 24 hours: 1.5 days show as 36:00.
    elapsed.time = elapsed.elapsed = true;
    using S = qg::DateSystem;
    // The whole part counts days and the fraction is the time of day: 0.4375 of 24 hours is 10:30.
    const struct {
        double serial;
        qg::DateShape shape;
        // Excel1900 starts with day 1 on 1900-01-01 and has the extra day 60, so from 61 on it
        // agrees with Days1899, whose day 0 is 1899-12-30. Excel1904 has its day 0 on 1904-01-01.
        // Only Days1899 is shown here with a date before its start; Excel1900 refuses -1.
        S system;
        const char* shown;
    } cases[] = {
        {45296, date, S::Excel1900, "2024-01-05"},
        {45296.4375, dateTime, S::Excel1900, "2024-01-05 10:30:00"},
        {45296.4375, dateTimeT, S::Excel1900, "2024-01-05T10:30:00"},
        {45296.4375, minutes, S::Excel1900, "2024-01-05 10:30"},
        {45296.4375, date, S::Excel1900, "2024-01-05"},
        {1, date, S::Excel1900, "1900-01-01"},
        {59, date, S::Excel1900, "1900-02-28"},
        {60, date, S::Excel1900, "1900-02-29"},  // Excel's day that never was
        {61, date, S::Excel1900, "1900-03-01"},
        {36525, date, S::Excel1900, "1999-12-31"},
        {0, date, S::Excel1904, "1904-01-01"},
        {43830, date, S::Excel1904, "2024-01-01"},
        {45296, date, S::Days1899, "2024-01-05"},
        {-1, date, S::Days1899, "1899-12-29"},
        {0.53125, time, S::Excel1900, "12:45:00"},
        {45296.53125, time, S::Excel1900, "12:45:00"},
        {0.5000058, millis, S::Excel1900, "12:00:00.501"},
        {45296.9999999, dateTime, S::Excel1900, "2024-01-06 00:00:00"},  // rounds to the second
        {1.5, elapsed, S::Excel1900, "36:00"},
        {-0.25, elapsed, S::Days1899, "-06:00"},
        {-1, date, S::Excel1900, "(none)"},
        {3e6, date, S::Excel1900, "(none)"},  // past the year 9999
        {std::nan(""), date, S::Excel1900, "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(qg::serialDateText(c.serial, c.shape, c.system)), QString::fromUtf8(c.shown))
            << c.serial << " " << c.shown;
}

TEST(SheetValues, OpenDocumentDatesAndDurations) {
    // The count has its zero at 1899-12-30, as in DateSystem::Days1899. A trailing Z is accepted
    // and shifts nothing.
    EXPECT_EQ(qg::isoDateSerial(u"2024-01-05"), 45296.0);
    EXPECT_EQ(qg::isoDateSerial(u"2024-01-05T10:30:00"), 45296.4375);
    EXPECT_EQ(qg::isoDateSerial(u"2024-01-05T10:30:00Z"), 45296.4375);
    EXPECT_EQ(qg::isoDateSerial(u"1899-12-30"), 0.0);
    // Half a second is no exact binary fraction of a day, unlike 10:30, which is 7/16, so this
    // needs a tolerance.
    EXPECT_NEAR(*qg::isoDateSerial(u"2024-01-05T00:00:00.5"), 45296 + 0.5 / 86400, 1e-9);
    // A blank between date and time is refused here, although serialDateText writes one when the
    // joiner is not T.
    for (const char16_t* bad : {u"", u"2024", u"2024-13-01", u"05.01.2024", u"2024-01-05 10:30"})
        EXPECT_FALSE(qg::isoDateSerial(bad)) << QString::fromUtf16(bad).toStdString();
    // 12 hours 45 minutes are 12.75 / 24 = 0.53125 days. A minus goes before the P and applies to
    // the whole duration.
    EXPECT_EQ(qg::isoDurationDays(u"PT12H45M00S"), 0.53125);
    EXPECT_EQ(qg::isoDurationDays(u"P1DT12H"), 1.5);
    EXPECT_EQ(qg::isoDurationDays(u"-PT6H"), -0.25);
    EXPECT_NEAR(*qg::isoDurationDays(u"PT0.5S"), 0.5 / 86400, 1e-12);
    // A year has no fixed number of days, so P1Y has no single answer; a bare P names no part at
    // all.
    for (const char16_t* bad : {u"", u"P", u"P1Y", u"PT5X", u"12:00"})
        EXPECT_FALSE(qg::isoDurationDays(bad)) << QString::fromUtf16(bad).toStdString();
}
