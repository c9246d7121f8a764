// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/values/ColumnReading.h"

#include "core/Grid.h"
#include "core/Job.h"
#include "core/values/ColumnCell.h"

namespace qg {

namespace {

// Works out what kind of values a column holds by letting its cells vote. KindTally::add() tries
// each plausible cell under both number formats and both date orders, keeping the counts in pairs:
// index 0 for the preferred convention, index 1 for the other. reading() picks the better of each
// pair and then the kind, and the ColumnReading it returns converts single cells through value().
// recogniseColumn() runs this over a grid's column, whole or sampled.
constexpr std::size_t kCheckEvery = 1 << 14;

DateOrder otherOrder(DateOrder order) {
    return order == DateOrder::DayFirst ? DateOrder::MonthFirst : DateOrder::DayFirst;
}

// Whether a cell can be a number or a date at all: it starts, after spaces, with a digit, a
// sign, a currency sign or a decimal separator. Most text is ruled out here at once.
bool mayBeValue(std::string_view s) {
    for (const char ch : s) {
        if (ch == ' ' || ch == '\t') continue;
        const auto b = static_cast<unsigned char>(ch);
        // Bytes from C2 up start a multi-byte UTF-8 character, such as the euro sign (E2 82 AC).
        // Accented letters get through too and are left to the readers to turn down.
        return (ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == '.' || ch == ',' ||
               ch == '$' || b >= 0xC2;
    }
    return false;
}

}  // namespace

ValueConventions ValueConventions::forFile(char separator, const QLocale& locale) {
    return {preferredNumberFormat(separator, locale), preferredDateOrder(locale)};
}

// Gives nothing for a cell that does not fit the column's format, and for each cell of a text or
// empty column.
std::optional<double> ColumnReading::value(std::string_view utf8) const {
    if (isNumber()) {
        const std::optional<NumberValue> n = readNumber(utf8, numbers);
        if (!n) return std::nullopt;
        return n->value;
    }
    if (isDate()) {
        const std::optional<DateValue> d = readDate(utf8, dates);
        if (!d) return std::nullopt;
        return d->days;
    }
    return std::nullopt;
}

KindTally::KindTally(const ValueConventions& prefer) : prefer_(prefer) {}

void KindTally::add(std::string_view utf8) {
    ++cells_;
    if (utf8.empty()) return;
    // Counted before the filter below, so that plain text weighs against the number and date
    // shares in reading().
    ++filled_;
    if (!mayBeValue(utf8)) return;
    const NumberFormat formats[2] = {prefer_.numbers, prefer_.numbers.other()};
    // Both formats are tried even when the first fits: one cell may count for both, and only the
    // totals decide.
    for (int i = 0; i < 2; ++i) {
        if (const std::optional<NumberValue> n = readNumber(utf8, formats[i])) {
            ++numbers_[i];
            wholes_[i] += n->whole;
        }
    }
    // The cell is taken apart once, then its parts are read in either order.
    if (const std::optional<DateParts> parts = readDateParts(utf8)) {
        const DateOrder orders[2] = {prefer_.dates, otherOrder(prefer_.dates)};
        for (int i = 0; i < 2; ++i) {
            if (const std::optional<DateValue> d = parts->value(orders[i])) {
                ++dates_[i];
                timed_[i] += d->hasTime;
                unordered_[i] += !d->yearFirst;
            }
        }
    }
}

// Both tallies must have been made with the same preferences, since index 0 means "preferred" in
// each and the sums would otherwise mix conventions.
void KindTally::merge(const KindTally& other) {
    cells_ += other.cells_;
    filled_ += other.filled_;
    for (int i = 0; i < 2; ++i) {
        numbers_[i] += other.numbers_[i];
        wholes_[i] += other.wholes_[i];
        dates_[i] += other.dates_[i];
        timed_[i] += other.timed_[i];
        unordered_[i] += other.unordered_[i];
    }
}

ColumnReading KindTally::reading() const {
    ColumnReading r;
    // Strictly greater, so a tie stays with the preferred format; the date order below follows the
    // same rule.
    const int n = numbers_[1] > numbers_[0] ? 1 : 0;
    const int d = dates_[1] > dates_[0] ? 1 : 0;
    r.numbers = n == 0 ? prefer_.numbers : prefer_.numbers.other();
    r.dates = d == 0 ? prefer_.dates : otherOrder(prefer_.dates);
    // At least four fifths of the filled cells, in whole numbers: of 10, 8 pass (40 >= 40) and 7
    // do not (35 < 40).
    const auto most = [this](std::size_t count) { return count > 0 && count * 5 >= filled_ * 4; };
    if (filled_ == 0) {
        r.kind = ValueKind::Empty;
    } else if (numbers_[n] >= dates_[d] && most(numbers_[n])) {
        // One number with a fraction makes the whole column decimal. Numbers also win when as many
        // cells read as dates.
        r.kind = wholes_[n] == numbers_[n] ? ValueKind::WholeNumber : ValueKind::DecimalNumber;
    } else if (most(dates_[d])) {
        // A single cell with a time is enough for DateTime.
        r.kind = timed_[d] > 0 ? ValueKind::DateTime : ValueKind::Date;
        // Both orders read every date alike when no day is above 12.
        r.datesAmbiguous = unordered_[d] > 0 && dates_[0] == dates_[1];
    } else {
        r.kind = ValueKind::Text;
    }
    return r;
}

ColumnReading recogniseColumn(const Grid& grid, int col, const ValueConventions& prefer,
                              std::size_t sample, JobControl* job) {
    KindTally tally(prefer);
    const int first = grid.fixedRows();
    const auto count = static_cast<std::size_t>(std::max(0, grid.rowCount() - first));
    // The tally is still empty here, so a column outside the grid reads as Empty.
    if (col < 0 || col >= grid.colCount()) return tally.reading();
    ColumnCell cell(grid.store(), col);
    // A sample of 0 means every row. Row i * count / sample never repeats as count is the larger:
    // 10 rows sampled by 4 give rows 0, 2, 5 and 7. No progress is reported on this path.
    if (sample > 0 && count > sample) {
        // Evenly spread, the first row among them.
        for (std::size_t i = 0; i < sample; ++i)
            tally.add(cell.view(first + static_cast<int>(i * count / sample)));
        return tally.reading();
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (job && i % kCheckEvery == 0)
            job->step(static_cast<qint64>(i), static_cast<qint64>(count));
        tally.add(cell.view(first + static_cast<int>(i)));
    }
    return tally.reading();
}

// Text, like a value outside the enum, leaves the switch and gets the last return.
const char* kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Empty:
            return "empty";
        case ValueKind::WholeNumber:
            return "whole number";
        case ValueKind::DecimalNumber:
            return "decimal number";
        case ValueKind::Date:
            return "date";
        case ValueKind::DateTime:
            return "date and time";
        case ValueKind::Text:
            break;
    }
    return "text";
}

}  // namespace qg
