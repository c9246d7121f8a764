// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/values/ColumnReading.h"

namespace qg {

class CellStore;
class JobControl;

// The figures of a range of cells, as a spreadsheet's status bar shows them.
struct RangeSummary {
    qint64 count = 0;    // cells that are not empty
    qint64 numbers = 0;  // of them, the ones that read as numbers
    double sum = 0, min = 0, max = 0;
    double average() const { return numbers > 0 ? sum / static_cast<double>(numbers) : 0; }
    bool operator==(const RangeSummary& o) const {
        return count == o.count && numbers == o.numbers && sum == o.sum && min == o.min &&
               max == o.max;
    }
};

// Adds up cells one at a time. The sum is compensated (Neumaier), so a million cents still add
// up to the cent.
class SummaryTally {
  public:
    void add(std::string_view utf8, const NumberFormat& format);
    void add(QStringView text, const NumberFormat& format);
    RangeSummary result() const;

  private:
    void addNumber(double value);
    qint64 count_ = 0, numbers_ = 0;
    double sum_ = 0, compensation_ = 0, min_ = 0, max_ = 0;
};

// How column col writes its numbers, judged from up to sample of its cells from row first down,
// evenly spread.
NumberFormat sampledNumberFormat(const CellStore& store, int col, int first,
                                 const ValueConventions& prefer, std::size_t sample = 1024);

// The figures of columns left..right of the given rows; formats[i] is how column left + i writes
// its numbers. With a job, it stops at a checkpoint after a cancel (JobCancelled).
RangeSummary summariseCells(const CellStore& store, const std::vector<int>& rows, int left,
                            int right, const std::vector<NumberFormat>& formats,
                            JobControl* job = nullptr);

// A figure as the status bar shows it: at most six decimals, without the zeros at their end,
// grouped as the locale groups thousands unless plain.
QString formatFigure(double value, const QLocale& locale = QLocale(), bool plain = false);

}  // namespace qg
