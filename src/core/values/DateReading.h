// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QStringView>
#include <optional>
#include <string_view>

namespace qg {

// Which comes first in a date written "01/02/2024": the day (most of the world) or the month
// (the United States).
enum class DateOrder { DayFirst, MonthFirst };

// The order of the user's locale, as its short date format writes it.
DateOrder preferredDateOrder(const QLocale& locale = QLocale());

// A date, or a date and time, read from a cell.
struct DateValue {
    // Days since 1970-01-01, the time of day as a fraction of one; a time with an offset from
    // UTC ("Z", "+02:00") is counted in UTC.
    double days = 0;
    bool hasTime = false;
    // Written with its year first (ISO 8601 "2024-02-01"): read the same in any order.
    bool yearFirst = false;
};

// The parts of a date before any order is chosen: "01.02.2024 13:45" holds 1, 2 and 2024 and a
// time.
struct DateParts {
    int first = 0, second = 0, year = 0;
    bool yearFirst = false;  // then first is the month and second the day
    bool hasTime = false;
    double dayFraction = 0;  // the time of day (UTC when an offset was given), may leave 0..1
    // The date read in order; nothing when it names no day of the calendar.
    std::optional<DateValue> value(DateOrder order) const;
};

// Reads a cell's date: ISO 8601 ("2024-02-01", "2024-02-01T13:45:00Z", "2024-02-01 13:45"),
// or day, month and year parted by ".", "/" or "-" ("1.2.2024", "01/02/24"), with a time after
// it ("13:45", "1:45:30 PM"). Two-digit years are 1970-2069.
std::optional<DateParts> readDateParts(std::string_view utf8);
std::optional<DateValue> readDate(std::string_view utf8, DateOrder order);
std::optional<DateValue> readDate(QStringView text, DateOrder order);

}  // namespace qg
