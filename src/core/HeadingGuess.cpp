// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HeadingGuess.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <algorithm>

#include "core/Grid.h"

namespace qg {

namespace {

// Longer than this, a first-row cell reads as a sentence of data, not a heading.
constexpr int kHeadingLength = 40;
// Columns beyond this many are not looked at: the first ones decide.
constexpr int kSampleColumns = 64;

bool isNumber(const QString& text) {
    // Signs, currency marks, thousands marks and a decimal point or comma, as people type them.
    static const QRegularExpression number(QStringLiteral(
        R"(^[+\-]?[$€£¥]?\s?(\d{1,3}([ '.,\x{00A0}]\d{3})+|\d+)([.,]\d+)?\s?[%$€£¥]?$)"));
    static const QRegularExpression scientific(
        QStringLiteral(R"(^[+\-]?\d+([.,]\d+)?[eE][+\-]?\d+$)"));
    return number.match(text).hasMatch() || scientific.match(text).hasMatch();
}

bool isDate(const QString& text) {
    // 2024-03-01, 01.03.2024, 3/1/24, each with an optional time; or a time alone.
    static const QRegularExpression date(QStringLiteral(
        R"(^(\d{4}[-/.]\d{1,2}[-/.]\d{1,2}|\d{1,2}[-/.]\d{1,2}[-/.]\d{2,4})([ T]\d{1,2}:\d{2}(:\d{2}([.,]\d+)?)?(Z|[+\-]\d{2}:?\d{2})?)?$)"));
    static const QRegularExpression time(QStringLiteral(R"(^\d{1,2}:\d{2}(:\d{2})?$)"));
    return date.match(text).hasMatch() || time.match(text).hasMatch();
}

}  // namespace

CellKind cellKind(QStringView text) {
    const QString t = text.trimmed().toString();
    if (t.isEmpty()) return CellKind::Empty;
    if (isNumber(t)) return CellKind::Number;
    if (isDate(t)) return CellKind::Date;
    return CellKind::Text;
}

bool firstRowLooksLikeHeading(const Grid& grid, int sampleRows) {
    const int rows = std::min(grid.rowCount(), std::max(0, sampleRows));
    const int cols = std::min(grid.colCount(), kSampleColumns);
    if (rows < 3) return false;
    QSet<QString> headings;
    bool evidence = false;
    for (int c = 0; c < cols; ++c) {
        const QString heading = grid.cell(c, 0).trimmed();
        const CellKind kind = cellKind(heading);
        if (kind == CellKind::Empty) continue;
        // A number, a date, a long or multi-line text or a repeated word is data.
        if (kind != CellKind::Text || heading.size() > kHeadingLength ||
            heading.contains(QLatin1Char('\n')) || headings.contains(heading.toCaseFolded()))
            return false;
        headings.insert(heading.toCaseFolded());
        if (evidence) continue;
        int values = 0, numbersOrDates = 0;
        bool headingBelow = false;
        QSet<QString> distinct;
        for (int r = 1; r < rows; ++r) {
            const QString value = grid.cell(c, r).trimmed();
            const CellKind below = cellKind(value);
            if (below == CellKind::Empty) continue;
            ++values;
            if (below == CellKind::Number || below == CellKind::Date) ++numbersOrDates;
            const QString folded = value.toCaseFolded();
            if (folded == heading.toCaseFolded()) headingBelow = true;
            distinct.insert(folded);
        }
        if (values == 0) continue;
        // Nearly all numbers or dates below a word.
        if (numbersOrDates * 10 >= values * 9) evidence = true;
        // A word over values that repeat (at most half of them distinct) and never itself.
        else if (!headingBelow && values >= 2 && distinct.size() * 2 <= values)
            evidence = true;
    }
    return evidence && !headings.isEmpty();
}

}  // namespace qg
