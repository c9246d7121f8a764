// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/RowConditions.h"

#include <cmath>

#include "core/Grid.h"
#include "core/Job.h"
#include "core/TextCodec.h"
#include "core/values/ColumnCell.h"

namespace qg {

namespace {

// Picks the rows of a grid that meet a list of conditions joined by All or Any. The constructor
// checks each condition and prepares a test from it once: a compiled pattern, a set of values, or
// bounds read as numbers or dates the way the column is written. It stops at the first problem and
// keeps its kind and index. After that, rowsMeeting asks meets about each candidate row, and meets
// runs the prepared tests through passes.
constexpr std::size_t kCheckEvery = 1 << 13;
// Cells looked at to recognise a column's reading: enough to tell, few enough to be quick.
constexpr std::size_t kReadingSample = 4096;

std::string_view viewOf(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

bool isValueOp(ConditionOp op) {
    // Relies on the order of the enum: an operator declared from ValueEqual onwards is compared by
    // value, so a new text operator has to be declared before it.
    return op >= ConditionOp::ValueEqual;
}

bool takesNoValue(ConditionOp op) {
    // OneOf is here because it takes its list from values, not from the single value field.
    return op == ConditionOp::IsEmpty || op == ConditionOp::IsNotEmpty || op == ConditionOp::OneOf;
}

RowConditions::RowConditions(const Grid& grid, std::vector<RowCondition> conditions,
                             ConditionJoin join, const ValueConventions& prefer)
    : grid_(grid), join_(join) {
    // A failure makes valid() false, which ends the loop, so conditions after the first bad one
    // are not looked at.
    for (std::size_t i = 0; i < conditions.size() && valid(); ++i) {
        Test t;
        t.condition = std::move(conditions[i]);
        const RowCondition& c = t.condition;
        const auto fail = [&](Problem p, const QString& text = QString()) {
            problem_ = p;
            problemIndex_ = static_cast<int>(i);
            problemText_ = text;
        };
        // Must come first, as recogniseColumn below reads cells of this column.
        if (c.column < 0 || c.column >= grid.colCount()) {
            fail(Problem::NoColumn);
            break;
        }
        t.cs = c.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        if (c.op == ConditionOp::Regex) {
            t.pattern.setPattern(c.value);
            if (!c.matchCase)
                t.pattern.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
            if (!t.pattern.isValid()) fail(Problem::BadPattern, t.pattern.errorString());
        } else if (c.op == ConditionOp::OneOf) {
            for (const QString& v : c.values) t.oneOf.insert(v);
        } else if (isValueOp(c.op)) {
            const ColumnReading reading = recogniseColumn(grid, c.column, prefer, kReadingSample);
            t.numbers = reading.numbers;
            t.order = reading.isDate() ? reading.dates : prefer.dates;
            // The value says how to read a column that is neither numbers nor dates.
            const auto read = [&](const QString& text, double& out) {
                const QByteArray utf8 = text.toUtf8();
                // A date column skips numbers and a number column skips dates. In a column
                // recognised as neither, numbers go first, so a value readable both ways is taken
                // as a number.
                if (!reading.isDate()) {
                    if (const auto n = readNumber(viewOf(utf8), t.numbers)) {
                        t.dates = false;
                        out = n->value;
                        return true;
                    }
                }
                if (!reading.isNumber()) {
                    if (const auto d = readDate(viewOf(utf8), t.order)) {
                        t.dates = true;
                        // A day without a time stands for the whole day.
                        out = d->hasTime ? d->days : std::floor(d->days);
                        return true;
                    }
                }
                return false;
            };
            // The upper value is read for Between alone; other operators leave it unread.
            if (!read(c.value, t.low) || (c.op == ConditionOp::Between && !read(c.upTo, t.high)))
                fail(Problem::NotANumberOrDate);
            // Bounds may be given in either order: 10 and 5 become low 5 and high 10.
            if (c.op == ConditionOp::Between && t.high < t.low) std::swap(t.low, t.high);
        }
        tests_.push_back(std::move(t));
    }
}

// Reads a cell the same way as the condition's value, so the two can be compared; nullopt when the
// cell cannot be read so.
std::optional<double> RowConditions::cellValue(const Test& test, std::string_view utf8) const {
    if (test.dates) {
        const std::optional<DateValue> d = readDate(utf8, test.order);
        if (!d) return std::nullopt;
        // Compared with a whole day, a time of it counts as that day.
        const bool wholeDays =
            test.low == std::floor(test.low) &&
            (test.condition.op != ConditionOp::Between || test.high == std::floor(test.high));
        // With low at day 100, a cell at 100.75 becomes 100: it equals that day and is not greater
        // than it. With low at 100.5 the cell keeps its 100.75. For Between, one bound with a time
        // of day is enough to keep the times.
        return wholeDays ? std::floor(d->days) : d->days;
    }
    const std::optional<NumberValue> n = readNumber(utf8, test.numbers);
    if (!n) return std::nullopt;
    return n->value;
}

bool RowConditions::passes(const Test& t, int row) const {
    const RowCondition& c = t.condition;
    ColumnCell cell(grid_.store(), c.column);
    const std::string_view utf8 = cell.view(row);
    if (isValueOp(c.op)) {
        const std::optional<double> v = cellValue(t, utf8);
        // A cell that is no number or date differs from any value, so it passes ValueNotEqual and
        // fails every other comparison.
        if (!v) return c.op == ConditionOp::ValueNotEqual;
        switch (c.op) {
            case ConditionOp::ValueEqual:
                return *v == t.low;
            case ConditionOp::ValueNotEqual:
                return *v != t.low;
            case ConditionOp::Less:
                return *v < t.low;
            case ConditionOp::LessOrEqual:
                return *v <= t.low;
            case ConditionOp::Greater:
                return *v > t.low;
            case ConditionOp::GreaterOrEqual:
                return *v >= t.low;
            default:
                // Between ends up here, with both bounds included: 5 to 10 accepts 5 and 10.
                return *v >= t.low && *v <= t.high;
        }
    }
    // Emptiness is settled on the bytes, before the cost of decoding the text.
    if (c.op == ConditionOp::IsEmpty) return utf8.empty();
    if (c.op == ConditionOp::IsNotEmpty) return !utf8.empty();
    const QString text =
        decodeUtf8(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    switch (c.op) {
        case ConditionOp::Contains:
            return text.contains(c.value, t.cs);
        case ConditionOp::NotContains:
            return !text.contains(c.value, t.cs);
        case ConditionOp::Equals:
            return text.compare(c.value, t.cs) == 0;
        case ConditionOp::NotEqual:
            return text.compare(c.value, t.cs) != 0;
        case ConditionOp::StartsWith:
            return text.startsWith(c.value, t.cs);
        case ConditionOp::EndsWith:
            return text.endsWith(c.value, t.cs);
        case ConditionOp::Regex:
            // A match anywhere in the cell is enough unless the pattern itself has anchors.
            return t.pattern.match(text).hasMatch();
        case ConditionOp::OneOf:
            return t.oneOf.contains(text);
        default:
            return false;
    }
}

bool RowConditions::meets(int row) const {
    // Without this, an empty list joined by Any would reject every row.
    if (tests_.empty()) return true;
    for (const Test& t : tests_) {
        const bool pass = passes(t, row);
        if (join_ == ConditionJoin::Any && pass) return true;
        if (join_ == ConditionJoin::All && !pass) return false;
    }
    // Getting here means no test decided early: under All each one passed, under Any none did.
    return join_ == ConditionJoin::All;
}

// Keeps the order of the candidates, and a row listed twice is tested and returned twice.
std::vector<int> RowConditions::rowsMeeting(const std::vector<int>& candidates,
                                            JobControl* job) const {
    std::vector<int> rows;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Reports at index 0, 8192, 16384 and so on, which keeps the cost per row small; without a
        // job nothing is reported.
        if (job && i % kCheckEvery == 0)
            job->step(static_cast<qint64>(i), static_cast<qint64>(candidates.size()));
        if (meets(candidates[i])) rows.push_back(candidates[i]);
    }
    return rows;
}

}  // namespace qg
