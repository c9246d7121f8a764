// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "core/values/ColumnReading.h"

namespace qg {

class CellStore;
class JobControl;

// A value of a column and how many cells hold it.
struct ValueCount {
    QString value;
    qint64 count = 0;
};

// What a column holds, over some of its rows.
struct ColumnProfile {
    qint64 rows = 0, empty = 0, distinct = 0;
    ColumnReading reading;
    // Numbers: over the cells that read as the column's numbers.
    qint64 numbers = 0;
    double min = 0, max = 0, sum = 0, mean = 0, median = 0;
    // Dates: the first and last as written, over the cells that read as the column's dates.
    qint64 dates = 0;
    QString firstDate, lastDate;
    // Text: the fewest and most characters of a cell that is not empty.
    qint64 shortest = 0, longest = 0;
    // The most frequent values, most first; equal counts in the order the values first appear.
    std::vector<ValueCount> top;
};

// The profile of column col over rows (grid rows below the headings). With a job, progress and
// a stop at a checkpoint after a cancel (JobCancelled).
ColumnProfile profileColumn(const CellStore& store, int col, const std::vector<int>& rows,
                            const ValueConventions& prefer, std::size_t topCount = 20,
                            JobControl* job = nullptr);

}  // namespace qg
