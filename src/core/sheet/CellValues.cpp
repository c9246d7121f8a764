// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sheet/CellValues.h"

#include <QString>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qg {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back (the well-known
// civil-day algorithms).
qint64 daysFromCivil(qint64 y, int m, int d) {
    // January and February are counted at the end of the previous year, which puts the leap day
    // last in its year. For 2024-01-05, y becomes 2023.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: y = -1
    // gives era -1 and yoe 399, which keeps yoe within 0 to 399.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    // Months are numbered from March as 0 to February as 11, and (153 * index + 2) / 5 is the
    // number of days before that month: 0 for March, 31 for April, 61 for May.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. 719468 is the distance from 0000-03-01 to 1970-01-01,
    // so that 1970-01-01 comes out as 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, qint64& y, int& m, int& d) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters only on day 146096,
    // the leap day that ends an era: without it the result would be year 400 instead of 399.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the shift in daysFromCivil: January and February belong to the next calendar year.
    y = yoe + era * 400 + (m <= 2);
}

qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    // Built-in division truncates toward zero, so a negative quotient with a remainder is one too
    // high: -1 / 86400 is 0, but the moment before day 0 belongs to day -1.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

void appendPadded(QByteArray& out, qint64 value, int width) {
    QByteArray digits = QByteArray::number(value);
    // The width is a minimum: 100 hours at width 2 stay "100". The value must not be negative,
    // since the zeros would go before the minus sign.
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out.append(digits);
}

QByteArray asciiOf(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        // One character outside ASCII empties the whole result, so the callers see it as they see
        // blank text and report no value.
        if (ch.unicode() >= 0x80) return {};
        out.append(static_cast<char>(ch.unicode()));
    }
    return out.trimmed();
}

}  // namespace

// to_chars without a precision gives the fewest digits that read back as the same double. The
// digits and the exponent are then taken apart and laid out anew, because the notation depends on
// the size of the number. The value must be finite, since "inf" and "nan" have no exponent to
// find; numberText checks this before it calls.
QByteArray shortestNumber(double value) {
    if (value == 0) return QByteArrayLiteral("0");  // -0 too
    // The shortest scientific form of a double takes at most 24 characters, as in
    // "-2.2250738585072014e-308", so the conversion cannot run out of room and its error code is
    // not looked at.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    // "-1.2345e+06": sign, digits without the point, the exponent of the first digit.
    QByteArray out;
    std::size_t at = 0;
    if (text[0] == '-') {
        out.append('-');
        at = 1;
    }
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = at; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    const int exponent = std::atoi(text.c_str() + e + 1);
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // digits before the decimal point
    // A whole number, filled up with zeros: 100000 is "1e+05", so k = 1, n = 6 and five zeros
    // follow the digit.
    if (k <= n && n <= 21) {
        out.append(digits.c_str());
        out.append(n - k, '0');
    } else if (0 < n && n <= 21) {
        // The point falls among the digits: 1234567.25 has the digits "123456725" and n = 7, which
        // gives "1234567" and "25".
        out.append(digits.c_str(), n);
        out.append('.');
        out.append(digits.c_str() + n);
    } else if (-6 < n && n <= 0) {
        // Here -n zeros follow the point: 0.001 is "1e-03", so n = -2 and the text is "0.001". The
        // smallest n let in is -5, as for 0.000001.
        out.append("0.");
        out.append(-n, '0');
        out.append(digits.c_str());
    } else {
        // One digit stands before the point and the exponent is written without padding: 1.5e-7
        // has n = -6 and becomes "1.5e-7", while 1e21 has n = 22 and becomes "1e+21".
        out.append(digits[0]);
        if (k > 1) {
            out.append('.');
            out.append(digits.c_str() + 1);
        }
        out.append('e');
        out.append(n - 1 < 0 ? '-' : '+');
        out.append(QByteArray::number(std::abs(n - 1)));
    }
    return out;
}

std::optional<QByteArray> numberText(QStringView written) {
    const QByteArray ascii = asciiOf(written);
    if (ascii.isEmpty()) return std::nullopt;
    const char* begin = ascii.constData();
    const char* end = begin + ascii.size();
    // from_chars takes a leading minus but no plus.
    if (*begin == '+') ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    // The number must use up the whole text, so "12abc" is refused. "1e999" fails as out of range,
    // while "inf" and "nan" do parse and are caught by isfinite.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return shortestNumber(value);
}

// Walks once through the first section of the code and sets a flag for each part it meets. Text
// that could hold misleading letters (quotes, escapes, brackets, AM/PM) is consumed before the
// letters are tested, so the order of the checks matters.
DateShape excelDateShape(QStringView code) {
    DateShape shape;
    bool lastWasHour = false;   // an "m" right after hours is minutes
    bool afterSeconds = false;  // "ss.00": the zeros are fractions of a second
    QString literalSinceDate;   // literal text after the last date part
    const auto timeStarts = [&] {
        // The joiner is settled at the first time part after a date. In yyyy-mm-dd"T"hh:mm the
        // literal since "dd" is "T", so the "T" is kept; a "T" elsewhere in the format has no
        // effect.
        if (shape.date && !shape.time && literalSinceDate.contains(QLatin1Char('T')))
            shape.joiner = 'T';
        shape.time = true;
    };
    const qsizetype size = code.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = code[i];
        const char16_t lower = ch.toLower().unicode();
        if (ch == QLatin1Char(';')) break;  // the first section is the one for positive numbers
        if (ch == QLatin1Char('"')) {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            // A quote that is never closed runs to the end of the code.
            const qsizetype stop = close < 0 ? size : close;
            literalSinceDate += code.mid(i + 1, stop - i - 1).toString();
            i = stop;
            continue;
        }
        if (ch == QLatin1Char('\\')) {
            if (i + 1 < size) literalSinceDate += code[++i];
            continue;
        }
        // These two take the next character as a width or a fill, so it is passed over and a
        // letter there is not read as a date part.
        if (ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i;
            continue;
        }
        if (ch == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype stop = close < 0 ? size : close;
            const QString inside = code.mid(i + 1, stop - i - 1).toString().toLower();
            // Only brackets holding nothing but h, m or s count elapsed time. Others, such as
            // "[Red]", are skipped whole, or their "d" would pass for a day.
            if (!inside.isEmpty() && (inside.count(QLatin1Char('h')) == inside.size() ||
                                      inside.count(QLatin1Char('m')) == inside.size() ||
                                      inside.count(QLatin1Char('s')) == inside.size())) {
                shape.elapsed = true;
                timeStarts();
                if (inside[0] == QLatin1Char('s')) shape.seconds = true;
                // Keeps the "mm" of "[h]:mm" from being read as the month.
                lastWasHour = inside[0] == QLatin1Char('h');
            }
            i = stop;
            continue;
        }
        // Skipped as a unit, since its "m" would otherwise pass for a month. The loop's own ++i
        // takes the fifth character.
        if (code.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            i += 4;
            continue;
        }
        if (code.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            i += 2;
            continue;
        }
        if (code.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            i += 6;
            continue;
        }
        if (afterSeconds && ch == QLatin1Char('.')) {
            // Each zero after the point is one decimal: "ss.000" gives 3.
            while (i + 1 < size && code[i + 1] == QLatin1Char('0')) {
                ++shape.decimals;
                ++i;
            }
            afterSeconds = false;
            continue;
        }
        if (lower == u'y' || lower == u'd' || lower == u'b') {
            shape.date = true;
            // Only the text between the last date part and the first time part can join them, so
            // what came earlier is dropped.
            literalSinceDate.clear();
            lastWasHour = false;
        } else if (lower == u'h') {
            timeStarts();
            lastWasHour = true;
        } else if (lower == u's') {
            timeStarts();
            shape.seconds = true;
            while (i + 1 < size && code[i + 1].toLower() == QLatin1Char('s')) ++i;
            afterSeconds = true;
            lastWasHour = false;
            continue;
        } else if (lower == u'm') {
            qsizetype j = i;
            while (j + 1 < size && code[j + 1].toLower() == QLatin1Char('m')) ++j;
            // Minutes follow hours or come before seconds; otherwise "m" is the month.
            qsizetype k = j + 1;
            while (k < size && !code[k].isLetter()) ++k;
            // k stands on the first letter after the run of "m". In "mm:ss" that is an "s", so
            // these are minutes; in "yyyy-mm-dd" it is a "d", so this is the month.
            const bool beforeSeconds = k < size && code[k].toLower() == QLatin1Char('s');
            if (lastWasHour || beforeSeconds) {
                timeStarts();
            } else {
                shape.date = true;
                literalSinceDate.clear();
            }
            lastWasHour = false;
            i = j;
        } else {
            // Separators leave lastWasHour as it is, so that the colon in "h:mm" does not turn the
            // minutes into a month.
            literalSinceDate += ch;
        }
        afterSeconds = false;
    }
    // Done at the end because date letters may come before or after the bracket.
    if (shape.elapsed) shape.date = false;
    return shape;
}

// Gives the same kind of shape as excelDateShape, grouped by the parts shown. An id that is not
// listed keeps the empty shape, for which any() is false.
DateShape builtinDateShape(int id) {
    DateShape shape;
    switch (id) {
        case 14:
        case 15:
        case 16:
        case 17:
        case 27:
        case 28:
        case 29:
        case 30:
        case 31:
        case 34:
        case 35:
        case 36:
        case 50:
        case 51:
        case 52:
        case 53:
        case 54:
        case 57:
        case 58:
            shape.date = true;
            break;
        case 22:
            shape.date = shape.time = true;
            break;
        case 18:
        case 20:
        case 32:
        case 55:
            shape.time = true;
            break;
        case 19:
        case 21:
        case 33:
        case 45:
        case 56:
            shape.time = shape.seconds = true;
            break;
        case 46:
            shape.time = shape.seconds = shape.elapsed = true;
            break;
        case 47:
            shape.time = shape.seconds = true;
            shape.decimals = 1;
            break;
        default:
            break;
    }
    return shape;
}

// Works in whole units of the smallest fraction shown, so that rounding happens once and the rest
// is integer arithmetic. 45296.4375 with no decimals is 3913612200 seconds: day 45296 and 37800
// seconds, which is 2024-01-05 10:30.
std::optional<QByteArray> serialDateText(double serial, const DateShape& shape, DateSystem system) {
    // Beyond the year 9999 either way: no calendar text.
    if (!std::isfinite(serial) || std::fabs(serial) > 3.7e6) return std::nullopt;
    qint64 scale = 1;
    for (int i = 0; i < shape.decimals; ++i) scale *= 10;
    const qint64 perSecond = scale;
    const qint64 perDay = 86400 * perSecond;
    // Rounding before the split lets a carry reach the date: 0.999999 of a day is 86399.9 seconds,
    // which becomes midnight of the next day and not a 60th second.
    const auto total = static_cast<qint64>(std::llround(serial * static_cast<double>(perDay)));
    QByteArray out;
    qint64 timeUnits = 0;
    if (shape.elapsed) {
        timeUnits = total;
        // The sign is written once and the parts are taken from the magnitude: -0.5 gives
        // "-12:00".
        if (timeUnits < 0) {
            out.append('-');
            timeUnits = -timeUnits;
        }
    } else {
        // Rounding down keeps the time of day positive: -0.25 is day -1 at 18:00.
        const qint64 day = floorDiv(total, perDay);
        timeUnits = total - day * perDay;
        if (shape.date) {
            qint64 days = 0;
            qint64 y = 0;
            int m = 0, d = 0;
            if (system == DateSystem::Excel1900) {
                // Day 60 is the 29 February 1900 that Excel counts and the calendar does not.
                if (day < 0) return std::nullopt;
                if (day == 60) {
                    y = 1900, m = 2, d = 29;
                } else {
                    // Days before the fictitious one lie one day later than the 1899-12-30 base
                    // says: day 1 is 1900-01-01 and day 59 is 1900-02-28. From day 61, 1900-03-01,
                    // the base fits as it is.
                    days = daysFromCivil(1899, 12, 30) + day + (day < 60 ? 1 : 0);
                    civilFromDays(days, y, m, d);
                }
            } else {
                days = (system == DateSystem::Excel1904 ? daysFromCivil(1904, 1, 1)
                                                        : daysFromCivil(1899, 12, 30)) +
                       day;
                civilFromDays(days, y, m, d);
            }
            // The bound on the serial above is only rough; this check keeps the year to four
            // digits.
            if (y < 1 || y > 9999) return std::nullopt;
            appendPadded(out, y, 4);
            out.append('-');
            appendPadded(out, m, 2);
            out.append('-');
            appendPadded(out, d, 2);
            if (!shape.time) return out;
            out.append(shape.joiner);
        }
    }
    // A shape with neither date nor time gives empty text, not nullopt, so a caller should look at
    // any() first.
    if (!shape.time) return out;
    // Hours are not reduced by 24: 1.5 elapsed days give 36. For a time of day timeUnits is less
    // than a day, so 23 is the highest. Parts that are not shown are cut off, not rounded:
    // 10:30:59 without seconds is "10:30".
    const qint64 hours = timeUnits / (3600 * perSecond);
    const qint64 minutes = timeUnits / (60 * perSecond) % 60;
    const qint64 seconds = timeUnits / perSecond % 60;
    appendPadded(out, hours, 2);
    out.append(':');
    appendPadded(out, minutes, 2);
    if (shape.seconds) {
        out.append(':');
        appendPadded(out, seconds, 2);
        if (shape.decimals > 0) {
            out.append('.');
            appendPadded(out, timeUnits % perSecond, shape.decimals);
        }
    }
    return out;
}

namespace {

// Reads the digits at text[at...]; false when there are none.
bool readNumber(const QByteArray& text, qsizetype& at, double& value) {
    const char* begin = text.constData() + at;
    const char* end = text.constData() + text.size();
    // The fixed format takes no exponent, and reading stops at the first character that does not
    // fit, such as the "H" of "12H". The position moves only on success.
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr == begin) return false;
    at += result.ptr - begin;
    return true;
}

// Takes exactly the given number of digits, so "2024-1-05" fails at its month. The position moves
// only on success, but value may already have changed on failure.
bool readInt(const QByteArray& text, qsizetype& at, int digits, int& value) {
    if (at + digits > text.size()) return false;
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const char ch = text[at + i];
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    at += digits;
    return true;
}

}  // namespace

std::optional<double> isoDateSerial(QStringView value) {
    const QByteArray text = asciiOf(value);
    qsizetype at = 0;
    int y = 0, m = 0, d = 0;
    // The tests rely on their order: the length is checked before each text[at++], and each step
    // starts where the last one stopped.
    if (!readInt(text, at, 4, y) || at >= text.size() || text[at++] != '-' ||
        !readInt(text, at, 2, m) || at >= text.size() || text[at++] != '-' ||
        !readInt(text, at, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    // Both dates are counted from 1970, so their difference is the serial: 19727 + 25569 = 45296
    // for 2024-01-05.
    double serial = static_cast<double>(daysFromCivil(y, m, d) - daysFromCivil(1899, 12, 30));
    if (at == text.size()) return serial;
    int h = 0, mi = 0;
    double s = 0;
    if (text[at++] != 'T' || !readInt(text, at, 2, h) || at >= text.size() || text[at++] != ':' ||
        !readInt(text, at, 2, mi))
        return std::nullopt;
    // Seconds may be missing, and may have a fraction.
    if (at < text.size() && text[at] == ':') {
        ++at;
        if (!readNumber(text, at, s)) return std::nullopt;
    }
    // A zone ("Z", "+01:00") is not shown: the cell shows the time as written.
    if (at < text.size() && text[at] != 'Z' && text[at] != '+' && text[at] != '-')
        return std::nullopt;
    return serial + (h * 3600.0 + mi * 60.0 + s) / 86400.0;
}

// Sums number and unit pairs in seconds and converts at the end: "PT12H45M00S" is 43200 + 2700 =
// 45900 seconds, or 0.53125 days.
std::optional<double> isoDurationDays(QStringView value) {
    const QByteArray text = asciiOf(value);
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && text[at] == '-') {
        negative = true;
        ++at;
    }
    if (at >= text.size() || text[at++] != 'P') return std::nullopt;
    double seconds = 0;
    bool inTime = false, any = false;
    while (at < text.size()) {
        // The "T" decides what "M" means: after it minutes, before it months, which are refused.
        if (text[at] == 'T') {
            inTime = true;
            ++at;
            continue;
        }
        double n = 0;
        if (!readNumber(text, at, n) || at >= text.size()) return std::nullopt;
        const char unit = text[at++];
        if (!inTime && unit == 'D')
            seconds += n * 86400;
        else if (inTime && unit == 'H')
            seconds += n * 3600;
        else if (inTime && unit == 'M')
            seconds += n * 60;
        else if (inTime && unit == 'S')
            seconds += n;
        else
            return std::nullopt;  // years and months have no fixed length
        any = true;
    }
    // "P" and "PT" alone name no length.
    if (!any) return std::nullopt;
    return (negative ? -seconds : seconds) / 86400.0;
}

}  // namespace qg
