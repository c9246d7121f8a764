// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reshape/FillSteps.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

#include "core/EditSteps.h"
#include "core/Grid.h"

namespace qg {

namespace {

// The edits that give each cell in scope the text new(row index, column index, old text)
// returns, for the cells whose text changes.
template <typename NewText>
std::vector<CellEdit> editsOf(const Grid& grid, const CellScope& scope, JobControl* control,
                              NewText&& newText) {
    std::vector<CellEdit> edits;
    reserveEdits(edits, scope.rows.size() * static_cast<std::size_t>(scope.width()));
    // Calls go row by row from the top and left to right within a row. The fill lambdas that carry
    // state from one call to the next rely on this order.
    for (std::size_t i = 0; i < scope.rows.size(); ++i) {
        checkpoint(control, i, scope.rows.size());
        const int r = scope.rows[i];
        const QStringList old = rowTexts(grid, r, scope.left, scope.right);
        for (int j = 0; j < old.size(); ++j) {
            // Both i and j count from the scope's own corner: i is a place in scope.rows, not a
            // grid row, and j is 0 at scope.left.
            QString text = newText(i, j, old.at(j));
            if (text != old.at(j)) edits.push_back({scope.left + j, r, old.at(j), std::move(text)});
        }
    }
    fitEdits(edits);
    return edits;
}

}  // namespace

std::unique_ptr<GridStep> fillDownStep(const Grid& grid, const CellScope& scope,
                                       JobControl* control) {
    if (scope.isEmpty()) return nullptr;
    // The first row is compared with itself in editsOf, so it yields no edits and only the rows
    // below change.
    const QStringList top = rowTexts(grid, scope.rows.front(), scope.left, scope.right);
    return setCellsStep(grid,
                        editsOf(grid, scope, control,
                                [&](std::size_t, int j, const QString&) { return top.at(j); }));
}

std::unique_ptr<GridStep> fillRightStep(const Grid& grid, const CellScope& scope,
                                        JobControl* control) {
    if (scope.isEmpty()) return nullptr;
    QString first;
    return setCellsStep(grid,
                        editsOf(grid, scope, control, [&](std::size_t, int j, const QString& old) {
                            // Column 0 comes first in each row and replaces the text left over
                            // from the row before.
                            if (j == 0) first = old;
                            return first;
                        }));
}

std::unique_ptr<GridStep> fillEmptyFromAboveStep(const Grid& grid, const CellScope& scope,
                                                 JobControl* control) {
    if (scope.isEmpty()) return nullptr;
    // One remembered text per column, empty at the start, so blanks above the first filled cell
    // compare equal and get no edit. A column reading A, blank, B, blank becomes A, A, B, B.
    QStringList above(scope.width());
    return setCellsStep(grid,
                        editsOf(grid, scope, control, [&](std::size_t, int j, const QString& old) {
                            if (!old.isEmpty()) above[j] = old;
                            return old.isEmpty() ? above.at(j) : old;
                        }));
}

// The patterns are tried from strict to loose, because a date such as 2026-12-18 would also pass
// as a text ending in a number, with "2026-12-" as its prefix.
std::optional<SeriesStart> seriesStart(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d+)(?:\\.(\\d+))?$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression dotted(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"));
    static const QRegularExpression numbered(QStringLiteral("^(.*\\D)(\\d+)$"));
    const QString t = text.trimmed();
    SeriesStart s;
    if (const auto m = iso.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // A date-shaped text that names no real day, such as 2026-02-30, starts no series; it does
        // not fall through to the numbered text below.
        if (!d.isValid()) return std::nullopt;
        s.kind = SeriesStart::Kind::Date;
        s.value = static_cast<double>(d.toJulianDay());
        return s;
    }
    if (const auto m = dotted.match(t); m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid()) return std::nullopt;
        s.kind = SeriesStart::Kind::Date;
        s.dayFirst = true;
        s.value = static_cast<double>(d.toJulianDay());
        return s;
    }
    if (const auto m = number.match(t); m.hasMatch()) {
        s.value = t.toDouble();
        s.decimals = static_cast<int>(m.captured(3).size());
        return s;
    }
    // This matches the untrimmed text, so blanks in front stay in the prefix. The greedy prefix
    // leaves only the last run of digits: "Item 007" gives prefix "Item ", 3 digits and value 7.
    if (const auto m = numbered.match(text); m.hasMatch()) {
        s.kind = SeriesStart::Kind::NumberedText;
        s.prefix = m.captured(1);
        s.digits = static_cast<int>(m.captured(2).size());
        s.value = m.captured(2).toDouble();
        return s;
    }
    return std::nullopt;
}

QString seriesText(const SeriesStart& start, double value) {
    switch (start.kind) {
        case SeriesStart::Kind::Date: {
            // A fractional step is rounded to a whole day for each cell, while the value it is
            // computed from keeps its fraction.
            const QDate d = QDate::fromJulianDay(static_cast<qint64>(std::llround(value)));
            return d.toString(start.dayFirst ? QStringLiteral("dd.MM.yyyy")
                                             : QStringLiteral("yyyy-MM-dd"));
        }
        case SeriesStart::Kind::NumberedText: {
            const qint64 n = std::llround(value);
            // The width is a minimum, not a limit: after "Item 007", value 10 gives "Item 010" and
            // 1000 gives "Item 1000". The sign is added apart from the padding, so -1 gives "Item
            // -001".
            QString digits =
                QString::number(std::llabs(n)).rightJustified(start.digits, QLatin1Char('0'));
            return start.prefix + (n < 0 ? QStringLiteral("-") : QString()) + digits;
        }
        case SeriesStart::Kind::Number:
            break;
    }
    if (start.decimals == 0) return QString::number(std::llround(value));
    return QString::number(value, 'f', start.decimals);
}

// Every column's start and step are settled before any edit is made, so one column without a
// usable first cell, an empty one included, rejects the whole fill.
std::unique_ptr<GridStep> fillSeriesStep(const Grid& grid, const CellScope& scope,
                                         std::optional<double> step, QString* error,
                                         JobControl* control) {
    if (scope.isEmpty()) return nullptr;
    const QStringList first = rowTexts(grid, scope.rows.front(), scope.left, scope.right);
    const QStringList second = scope.rows.size() > 1
                                   ? rowTexts(grid, scope.rows[1], scope.left, scope.right)
                                   : QStringList(scope.width());
    std::vector<SeriesStart> starts;
    std::vector<double> steps;
    for (int j = 0; j < scope.width(); ++j) {
        std::optional<SeriesStart> s = seriesStart(first.at(j));
        if (!s) {
            if (error) *error = QStringLiteral("seriesnostart");
            return nullptr;
        }
        double by = 1;
        // A given step wins over the second cell. Otherwise that cell counts only if it has the
        // same kind and prefix: "Item 1" then "Item 3" steps by 2, but "Item 1" then "Box 3" steps
        // by 1.
        if (step) {
            by = *step;
        } else if (const std::optional<SeriesStart> next = seriesStart(second.at(j));
                   next && next->kind == s->kind && next->prefix == s->prefix) {
            by = next->value - s->value;
            // Starting with 1 and 1.5, the series goes on as 2.0 and 2.5, with the places of the
            // more precise cell.
            s->decimals = std::max(s->decimals, next->decimals);
        }
        if (s->kind == SeriesStart::Kind::Number) {
            // A step like 0.25 shows its places even when the start has none.
            const QString shown = QString::number(by, 'g', 15);
            // Fifteen significant digits hide binary noise: 0.3 - 0.1 shows as 0.2 and asks for
            // one place. Exponent forms are passed over, as the characters after their point are
            // not all decimals.
            const qsizetype point = shown.indexOf(QLatin1Char('.'));
            if (point >= 0 && !shown.contains(QLatin1Char('e')))
                s->decimals = std::max(s->decimals, static_cast<int>(shown.size() - point - 1));
        }
        starts.push_back(*s);
        steps.push_back(by);
    }
    return setCellsStep(
        grid, editsOf(grid, scope, control, [&](std::size_t i, int j, const QString& old) {
            // The first row keeps its text exactly as typed. Later cells are computed from the
            // start by multiplying, so rounding errors do not add up from row to row, and rows
            // outside the scope use up no step.
            if (i == 0) return old;
            const auto k = static_cast<std::size_t>(j);
            return seriesText(starts[k], starts[k].value + double(i) * steps[k]);
        }));
}

}  // namespace qg
