// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/reshape/CellScope.h"

namespace qg {

class GridStep;
class JobControl;

// Each column's cell in the first row of the scope goes into the column's other rows in scope.
std::unique_ptr<GridStep> fillDownStep(const Grid& grid, const CellScope& scope,
                                       JobControl* control = nullptr);
// Each row's cell in the first column of the scope goes into the row's other columns.
std::unique_ptr<GridStep> fillRightStep(const Grid& grid, const CellScope& scope,
                                        JobControl* control = nullptr);
// An empty cell gets the text of the nearest filled cell above it in scope (a column whose
// repeats were left blank); empty cells above the first filled one stay empty.
std::unique_ptr<GridStep> fillEmptyFromAboveStep(const Grid& grid, const CellScope& scope,
                                                 JobControl* control = nullptr);

// A series goes on from the first cell of each column in scope: a number ("3", "-1.25"), a
// date (2026-12-18 or 18.12.2026) or a text ending in a number ("Item 007"). The step is the
// difference of the first two cells (days for dates), the one given, or 1.
struct SeriesStart {
    enum class Kind { Number, Date, NumberedText } kind = Kind::Number;
    double value = 0;       // the number, or the date's Julian day
    int decimals = 0;       // places after the point
    int digits = 0;         // a numbered text's digits, leading zeros kept
    QString prefix;         // a numbered text's text before its number
    bool dayFirst = false;  // a date written 18.12.2026
};
std::optional<SeriesStart> seriesStart(const QString& text);
QString seriesText(const SeriesStart& start, double value);

// Nothing (and why in error, a text key) when a column's first cell starts no series.
std::unique_ptr<GridStep> fillSeriesStep(const Grid& grid, const CellScope& scope,
                                         std::optional<double> step, QString* error = nullptr,
                                         JobControl* control = nullptr);

}  // namespace qg
