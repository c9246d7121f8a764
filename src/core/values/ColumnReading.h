// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/values/DateReading.h"
#include "core/values/NumberReading.h"

namespace qg {

class Grid;
class JobControl;

// What a column holds, as recognised from its cells. Cells never change: a kind is only a way of
// reading them.
enum class ValueKind { Empty, WholeNumber, DecimalNumber, Date, DateTime, Text };

// How the numbers and dates of a document are most likely written, before its cells say more.
struct ValueConventions {
    NumberFormat numbers = NumberFormat::decimalPoint();
    DateOrder dates = DateOrder::DayFirst;
    // For a file separated by separator, in the user's locale.
    static ValueConventions forFile(char separator, const QLocale& locale = QLocale());
};

// How a column is read: its kind and the way its numbers and dates are written (chosen from its
// cells even when most of them are text, for a sort that asks for numbers).
struct ColumnReading {
    ValueKind kind = ValueKind::Empty;
    NumberFormat numbers = NumberFormat::decimalPoint();
    DateOrder dates = DateOrder::DayFirst;
    // No date of the column tells whether day or month comes first ("01/02/2024"): the order is
    // the locale's, and the user is told so.
    bool datesAmbiguous = false;

    bool isNumber() const {
        return kind == ValueKind::WholeNumber || kind == ValueKind::DecimalNumber;
    }
    bool isDate() const { return kind == ValueKind::Date || kind == ValueKind::DateTime; }
    // The value of a cell read as the column's numbers or dates (days for dates); nothing for
    // a cell of another kind, an empty one, and in a text column.
    std::optional<double> value(std::string_view utf8) const;
};

// Counts, over some cells of a column, how each reading would take them.
class KindTally {
  public:
    explicit KindTally(const ValueConventions& prefer);
    void add(std::string_view utf8);
    void merge(const KindTally& other);
    std::size_t cells() const { return cells_; }
    // The reading the cells counted so far ask for: a kind wins when at least four in five of the
    // cells that are not empty are of it; ties between the ways of writing go to the preferred
    // one.
    ColumnReading reading() const;

  private:
    ValueConventions prefer_;
    std::size_t cells_ = 0, filled_ = 0;
    // [0] the preferred way of writing, [1] the other one.
    std::size_t numbers_[2] = {0, 0}, wholes_[2] = {0, 0};
    std::size_t dates_[2] = {0, 0}, timed_[2] = {0, 0}, unordered_[2] = {0, 0};
};

// Recognises the reading of column col from its cells below the heading rows: all of them
// (sample 0), or that many spread evenly over the column. With a job, it reports progress and
// stops at a checkpoint after a cancel (JobCancelled).
ColumnReading recogniseColumn(const Grid& grid, int col, const ValueConventions& prefer,
                              std::size_t sample = 0, JobControl* job = nullptr);

// The language-neutral name of a kind, for logs and tests.
const char* kindName(ValueKind kind);

}  // namespace qg
