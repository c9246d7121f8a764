// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reshape/CellTransform.h"

#include "core/EditSteps.h"
#include "core/Grid.h"

namespace qg {

namespace {

// Blanks as a user sees them: spaces, tabs and the other white space, not line breaks, which
// give a cell its lines.
bool isBlank(QChar ch) {
    return ch.isSpace() && ch != QLatin1Char('\n') && ch != QLatin1Char('\r');
}

QString trimmedBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text.at(begin))) ++begin;
    while (end > begin && isBlank(text.at(end - 1))) --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

QString collapsedBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar ch : text) {
        if (isBlank(ch)) {
            if (!inRun) out.append(QLatin1Char(' '));
            inRun = true;
        } else {
            out.append(ch);
            inRun = false;
        }
    }
    return out;
}

QString titleCase(const QString& text) {
    QString out = text.toLower();
    bool start = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar ch = out.at(i);
        if (ch.isLetter()) {
            if (start) out[i] = ch.toUpper();
            start = false;
        } else {
            // An apostrophe inside a word ("don't") does not start a new one.
            start = !(ch.isDigit() || ch == QLatin1Char('\'') || ch == QChar(0x2019));
        }
    }
    return out;
}

}  // namespace

QString CellTransform::apply(const QString& cell) const {
    switch (kind) {
        case Kind::Trim:
            return trimmedBlanks(cell);
        case Kind::CollapseBlanks:
            return collapsedBlanks(cell);
        case Kind::Upper:
            return cell.toUpper();
        case Kind::Lower:
            return cell.toLower();
        case Kind::Title:
            return titleCase(cell);
        case Kind::Prefix:
            return cell.isEmpty() ? cell : text + cell;
        case Kind::Suffix:
            return cell.isEmpty() ? cell : cell + text;
    }
    return cell;
}

std::vector<CellEdit> transformEdits(const Grid& grid, const CellScope& scope,
                                     const CellTransform& transform, std::size_t limit,
                                     JobControl* control) {
    std::vector<CellEdit> edits;
    if (scope.isEmpty()) return edits;
    for (std::size_t i = 0; i < scope.rows.size() && edits.size() < limit; ++i) {
        checkpoint(control, i, scope.rows.size());
        const int r = scope.rows[i];
        const QStringList old = rowTexts(grid, r, scope.left, scope.right);
        for (int j = 0; j < old.size() && edits.size() < limit; ++j) {
            QString text = transform.apply(old.at(j));
            if (text != old.at(j)) edits.push_back({scope.left + j, r, old.at(j), std::move(text)});
        }
    }
    return edits;
}

std::unique_ptr<GridStep> transformStep(const Grid& grid, const CellScope& scope,
                                        const CellTransform& transform, JobControl* control) {
    return setCellsStep(
        grid, transformEdits(grid, scope, transform, static_cast<std::size_t>(-1), control));
}

}  // namespace qg
