// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/values/RangeSummary.h"

#include <algorithm>
#include <cmath>

#include "core/CellStore.h"
#include "core/Job.h"
#include "core/values/ColumnCell.h"

namespace qg {

namespace {

// Computes the count, sum, minimum and maximum of a block of cells and formats such figures for
// display. summariseCells walks the rows and feeds each cell in the column range to a
// SummaryTally, reading it in the number format given for its column; sampledNumberFormat can work
// out such a format from a sample of the column. The tally keeps running totals, and result() may
// be called at any point.
constexpr std::size_t kCheckEvery = 1 << 13;

}  // namespace

void SummaryTally::add(std::string_view utf8, const NumberFormat& format) {
    if (utf8.empty()) return;
    // Counted before it is read, so text raises count but not numbers.
    ++count_;
    if (const std::optional<NumberValue> n = readNumber(utf8, format)) addNumber(n->value);
}

void SummaryTally::add(QStringView text, const NumberFormat& format) {
    if (text.isEmpty()) return;
    ++count_;
    if (const std::optional<NumberValue> n = readNumber(text, format)) addNumber(n->value);
}

void SummaryTally::addNumber(double value) {
    // The first number sets both bounds; starting from 0 would give 5 and 9 a minimum of 0.
    if (numbers_++ == 0) {
        min_ = max_ = value;
    } else {
        min_ = std::min(min_, value);
        max_ = std::max(max_, value);
    }
    const double t = sum_ + value;
    // Recovers what rounding lost in t, subtracting from the larger operand. With sum_ 1e16 and
    // value 1, t stays 1e16 and the 1 goes here. It needs the old sum_, so sum_ is updated
    // afterwards.
    compensation_ += std::abs(sum_) >= std::abs(value) ? (sum_ - t) + value : (value - t) + sum_;
    sum_ = t;
}

RangeSummary SummaryTally::result() const {
    RangeSummary s;
    s.count = count_;
    s.numbers = numbers_;
    s.sum = sum_ + compensation_;
    s.min = min_;
    s.max = max_;
    return s;
}

NumberFormat sampledNumberFormat(const CellStore& store, int col, int first,
                                 const ValueConventions& prefer, std::size_t sample) {
    KindTally tally(prefer);
    if (col < 0 || col >= store.cols()) return prefer.numbers;
    first = std::max(0, first);
    const auto count = static_cast<std::size_t>(std::max(0, store.rows() - first));
    // A sample of 0 takes every row. With no rows taken is 0, and the loop with its division never
    // runs.
    const std::size_t taken = sample > 0 ? std::min(sample, count) : count;
    ColumnCell cell(store, col);
    // Spreads the picks evenly: 4 out of 10 rows gives offsets 0, 2, 5 and 7.
    for (std::size_t i = 0; i < taken; ++i)
        tally.add(cell.view(first + static_cast<int>(i * count / taken)));
    return tally.reading().numbers;
}

RangeSummary summariseCells(const CellStore& store, const std::vector<int>& rows, int left,
                            int right, const std::vector<NumberFormat>& formats, JobControl* job) {
    SummaryTally tally;
    left = std::max(0, left);
    right = std::min(right, store.cols() - 1);
    if (left > right) return tally.result();
    const auto formatOf = [&](int c) {
        const auto i = static_cast<std::size_t>(c - left);
        // Columns without an entry in formats are read with a decimal point.
        return i < formats.size() ? formats[i] : NumberFormat::decimalPoint();
    };
    QByteArray scratch;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Counts list positions, including rows skipped below, so checkpoints come at 0, 8192,
        // 16384 and so on.
        if (job && i % kCheckEvery == 0)
            job->step(static_cast<qint64>(i), static_cast<qint64>(rows.size()));
        const int r = rows[i];
        if (r < 0 || r >= store.rows()) continue;
        store.visitRow(r, [&](int c, const CellRef& cell) {
            if (c < left) return true;
            if (c > right) return false;
            QByteArrayView bytes;
            if (cell.utf8(bytes, scratch))
                tally.add(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())),
                          formatOf(c));
            else
                tally.add(QStringView(cell.text()), formatOf(c));
            // Ends the row at the last wanted column; the test for c > right covers a row where
            // that column never came up.
            return c < right;
        });
    }
    return tally.result();
}

QString formatFigure(double value, const QLocale& locale, bool plain) {
    QLocale l = locale;
    if (plain) l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    const double size = std::abs(value);
    // Zero is handled first, or the test for tiny sizes would send it to exponent format.
    if (value == 0) return l.toString(0);
    // Six decimals would lose most of a tiny value, so these get ten significant digits instead.
    if (!std::isfinite(value) || size >= 1e15 || size < 1e-6) return l.toString(value, 'g', 10);
    QString text = l.toString(value, 'f', 6);
    const QString point = l.decimalPoint();
    const qsizetype at = text.lastIndexOf(point);
    if (at >= 0) {
        // Zeros are cut only after the decimal point: 12.500000 becomes 12.5, and 100.000000
        // becomes 100, losing the point as well.
        qsizetype end = text.size();
        while (end > at + point.size() && text.at(end - 1) == l.zeroDigit().front()) --end;
        if (end == at + point.size()) end = at;
        text.truncate(end);
    }
    // Rounded to nothing: no "-0".
    if (text == QLatin1Char('-') + l.toString(0)) text = l.toString(0);
    return text;
}

}  // namespace qg
