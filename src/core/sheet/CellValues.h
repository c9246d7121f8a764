// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringView>
#include <optional>

namespace qg {

// How a spreadsheet cell's number is turned into the text a person sees: numbers in their
// shortest exact form, dates and times in ISO 8601 form with the parts the cell's format shows.

// The shortest text that reads back as the same double, written as JavaScript writes numbers:
// plain decimals ("0.1", "1234567.25", "100000") from 1e-7 up to 1e21, an exponent beyond.
QByteArray shortestNumber(double value);
// A number written in a spreadsheet part ("1.1000000000000001", "1E+20") in its shortest form;
// nothing when the text is no finite number.
std::optional<QByteArray> numberText(QStringView written);

// What a date or time format shows.
struct DateShape {
    bool date = false;     // year, month, day
    bool time = false;     // hours and minutes
    bool seconds = false;  // and seconds
    int decimals = 0;      // digits of a fraction of a second
    bool elapsed = false;  // hours counted past 24 ("[h]:mm"): a duration, no date
    char joiner = ' ';     // between date and time: "T" when the format puts one there
    bool any() const { return date || time; }
};

// The shape of an Excel number format code ("yyyy-mm-dd", "m/d/yyyy h:mm AM/PM", "[h]:mm:ss");
// nothing shown for a format that is no date or time ("0.00", "General", "@").
DateShape excelDateShape(QStringView formatCode);
// The shape of Excel's built-in formats by their id (14 to 22, 45 to 47 and the East Asian
// dates); nothing shown for the others.
DateShape builtinDateShape(int numFmtId);

// Where day 0 of a serial date number lies.
enum class DateSystem {
    Excel1900,  // 1900-01-01 is day 1, with the fictitious 1900-02-29 as day 60
    Excel1904,  // 1904-01-01 is day 0
    Days1899,   // 1899-12-30 is day 0 (OpenDocument)
};

// A serial date (days, with the time of day as a fraction) as ISO 8601 text of the shape's parts:
// "2024-01-05", "10:30", "2024-01-05 10:30:00", "36:00" for an elapsed time. Nothing when it
// lies outside the years 1 to 9999.
std::optional<QByteArray> serialDateText(double serial, const DateShape& shape, DateSystem system);

// An OpenDocument date value ("2024-01-05", "2024-01-05T10:30:00.5") or time value
// ("PT12H45M00S", "P1DT2H") as a serial date of DateSystem::Days1899.
std::optional<double> isoDateSerial(QStringView value);
std::optional<double> isoDurationDays(QStringView value);

}  // namespace qg
