// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/values/DateReading.h"

#include <QByteArray>

namespace qg {

namespace {

// Turns the text of a cell into a day count from 1970-01-01, with the time of day as a fraction.
// Text passes through readDateParts, which splits it into numbers without deciding which is day or
// month, and then through DateParts::value, which applies an order and checks the calendar. The
// small take functions consume the front of a shared view, so each step starts where the last one
// stopped, and reading succeeds only when nothing is left over. Text that does not fit gives an
// empty optional.
bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Takes min..max digits off the front of s as a number; -1 when there are fewer or more.
int takeNumber(std::string_view& s, std::size_t min, std::size_t max) {
    std::size_t n = 0;
    int value = 0;
    while (n < s.size() && isDigit(s[n])) {
        // A digit beyond max fails the whole run instead of splitting it, so "123" is no day. On
        // failure s stays untouched.
        if (n == max) return -1;
        value = value * 10 + (s[n] - '0');
        ++n;
    }
    if (n < min) return -1;
    s.remove_prefix(n);
    return value;
}

// Takes exactly n digits off the front of s, whatever follows; -1 when there are fewer.
int takeFixed(std::string_view& s, std::size_t n) {
    if (s.size() < n) return -1;
    int value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!isDigit(s[i])) return -1;
        value = value * 10 + (s[i] - '0');
    }
    s.remove_prefix(n);
    return value;
}

bool take(std::string_view& s, char ch) {
    if (s.empty() || s[0] != ch) return false;
    s.remove_prefix(1);
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the table; DateParts::value tests the month first.
int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
long long daysFromCivil(int y, int m, int d) {
    // Years are counted from March, so a leap day falls at the end of its year. For 2024-02-01, y
    // becomes 2023, era 5, yoe 23, doy 337 and doe 8737, which gives 730485 + 8737 - 719468 =
    // 19754.
    y -= m <= 2;
    // Rounds down for negative years too: January of year 0 has y = -1 here and belongs to era -1.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Reads "13:45", "13:45:30.25", "1:45 PM" and an offset ("Z", "+02:00", "-0500") into the
// fraction of the day in UTC; false when s is not such a time, all of it.
bool readTime(std::string_view s, double& fraction) {
    const int hour = takeNumber(s, 1, 2);
    if (hour < 0 || !take(s, ':')) return false;
    const int minute = takeNumber(s, 2, 2);
    if (minute < 0 || minute > 59) return false;
    double seconds = 0;
    if (take(s, ':')) {
        const int whole = takeNumber(s, 2, 2);
        // 60 is let through for a leap second; 23:59:60 gives a fraction of exactly 1.
        if (whole < 0 || whole > 60) return false;
        seconds = whole;
        if (take(s, '.') || take(s, ',')) {
            double scale = 0.1;
            std::size_t n = 0;
            for (; n < s.size() && isDigit(s[n]); ++n, scale /= 10) seconds += (s[n] - '0') * scale;
            if (n == 0) return false;
            s.remove_prefix(n);
        }
    }
    int h = hour;
    // Only AM and PM may stand after spaces. s itself is not trimmed, so "13:45 Z" fails the final
    // test for leftovers.
    const std::string_view rest = trimmed(s);
    const auto meridiem = [&](std::string_view a) {
        return rest.size() == 2 && (rest[0] == a[0] || rest[0] == a[0] + 32) &&
               (rest[1] == 'M' || rest[1] == 'm');
    };
    int offsetMinutes = 0;
    if (meridiem("A") || meridiem("P")) {
        if (hour < 1 || hour > 12) return false;
        // 12 wraps to 0 before the afternoon is added: 12:30 AM is hour 0, 12:30 PM hour 12 and
        // 1:45 PM hour 13.
        h = hour % 12 + (meridiem("P") ? 12 : 0);
        s = {};
    } else if (take(s, 'Z')) {
    } else if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        const int sign = s[0] == '-' ? -1 : 1;
        s.remove_prefix(1);
        // Exactly two digits are taken, because in "-0500" the minutes follow the hours directly.
        const int oh = takeFixed(s, 2);
        if (oh < 0 || oh > 14) return false;
        // The colon is optional, so the result is ignored; the minutes may be absent as well, as
        // in "+02".
        take(s, ':');
        int om = 0;
        if (!s.empty() && ((om = takeFixed(s, 2)) < 0 || om > 59)) return false;
        offsetMinutes = sign * (oh * 60 + om);
    }
    if (!s.empty() || h > 23) return false;
    // Local time minus the offset is UTC, so the result can leave the day: 01:00+02:00 gives
    // -1/24, an hour before midnight.
    fraction = (h * 3600.0 + minute * 60.0 + seconds - offsetMinutes * 60.0) / 86400.0;
    return true;
}

}  // namespace

DateOrder preferredDateOrder(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    // Day first is also the answer when the format lacks either letter.
    return month >= 0 && day >= 0 && month < day ? DateOrder::MonthFirst : DateOrder::DayFirst;
}

std::optional<DateValue> DateParts::value(DateOrder order) const {
    // A year in front fixes month then day, whatever order is asked for.
    const bool dayFirst = order == DateOrder::DayFirst && !yearFirst;
    const int day = dayFirst ? first : second;
    const int month = dayFirst ? second : first;
    // The month is tested before daysInMonth runs, and the year decides whether 29 February
    // exists.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    DateValue v;
    // A fraction below 0 or from 1 up moves the value into the neighbouring day, which keeps the
    // UTC instant right.
    v.days = static_cast<double>(daysFromCivil(year, month, day)) + dayFraction;
    v.hasTime = hasTime;
    v.yearFirst = yearFirst;
    return v;
}

std::optional<DateParts> readDateParts(std::string_view utf8) {
    std::string_view s = trimmed(utf8);
    // The shortest date accepted, "1/2/24", has six characters.
    if (s.size() < 6 || !isDigit(s[0])) return std::nullopt;
    DateParts parts;
    std::size_t lead = 0;
    while (lead < s.size() && isDigit(s[lead])) ++lead;
    // Four leading digits mean a year. Any other run goes to the branch below, where more than two
    // digits are refused.
    if (lead == 4) {
        parts.yearFirst = true;
        parts.year = takeNumber(s, 4, 4);
        const char sep = s.empty() ? '\0' : s[0];
        if (sep != '-' && sep != '/' && sep != '.') return std::nullopt;
        s.remove_prefix(1);
        parts.first = takeNumber(s, 1, 2);
        // The second separator must equal the first, so "2024-02/01" is no date.
        if (parts.first < 0 || !take(s, sep)) return std::nullopt;
        parts.second = takeNumber(s, 1, 2);
        if (parts.second < 0) return std::nullopt;
    } else {
        parts.first = takeNumber(s, 1, 2);
        const char sep = s.empty() ? '\0' : s[0];
        if (parts.first < 0 || (sep != '-' && sep != '/' && sep != '.')) return std::nullopt;
        s.remove_prefix(1);
        parts.second = takeNumber(s, 1, 2);
        if (parts.second < 0 || !take(s, sep)) return std::nullopt;
        std::size_t digits = 0;
        while (digits < s.size() && isDigit(s[digits])) ++digits;
        if (digits == 4) {
            parts.year = takeNumber(s, 4, 4);
        } else if (digits == 2) {
            const int yy = takeNumber(s, 2, 2);
            // 69 becomes 2069 and 70 becomes 1970.
            parts.year = yy < 70 ? 2000 + yy : 1900 + yy;
        } else {
            return std::nullopt;
        }
    }
    if (s.empty()) return parts;
    // A time after a "T" (ISO 8601, year first only) or after spaces.
    if (s[0] == 'T' && parts.yearFirst) {
        s.remove_prefix(1);
    } else if (s[0] == ' ') {
        s = trimmed(s);
    } else {
        return std::nullopt;
    }
    // The time must use up all the remaining text, so a date followed by other words is rejected
    // as a whole.
    if (!readTime(s, parts.dayFraction)) return std::nullopt;
    parts.hasTime = true;
    return parts;
}

std::optional<DateValue> readDate(std::string_view utf8, DateOrder order) {
    const std::optional<DateParts> parts = readDateParts(utf8);
    if (!parts) return std::nullopt;
    return parts->value(order);
}

std::optional<DateValue> readDate(QStringView text, DateOrder order) {
    // The bytes need a name here: the view passed on points into them and must not outlive them.
    const QByteArray utf8 = text.toUtf8();
    return readDate(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                    order);
}

}  // namespace qg
