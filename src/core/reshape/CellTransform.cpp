// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reshape/CellTransform.h"

#include <algorithm>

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

bool CellTransform::keeps(const CellRef& cell) const {
    if (kind != Kind::Trim) return false;
    // A cell whose first and last bytes are ASCII other than blanks has no blanks to trim: most
    // cells of a column are passed over without being decoded.
    QByteArrayView bytes;
    QByteArray scratch;
    bool utf8 = true;
    if (!cell.fileBytes(bytes, scratch, utf8)) return false;
    if (bytes.isEmpty()) return true;
    const auto plain = [](char b) {
        const auto u = static_cast<unsigned char>(b);
        return u < 0x80 && u != ' ' && !(u >= 0x09 && u <= 0x0D);
    };
    return plain(bytes.front()) && plain(bytes.back());
}

std::vector<CellEdit> transformEdits(const Grid& grid, const CellScope& scope,
                                     const CellTransform& transform, std::size_t limit,
                                     JobControl* control) {
    std::vector<CellEdit> edits;
    if (scope.isEmpty()) return edits;
    reserveEdits(edits,
                 std::min(limit, scope.rows.size() * static_cast<std::size_t>(scope.width())));
    for (std::size_t i = 0; i < scope.rows.size() && edits.size() < limit; ++i) {
        checkpoint(control, i, scope.rows.size());
        const int r = scope.rows[i];
        // Every transform leaves an empty cell empty: only the cells a row holds are visited.
        grid.store().visitRow(r, [&](int c, const CellRef& cell) {
            if (c > scope.right || edits.size() >= limit) return false;
            if (c < scope.left || transform.keeps(cell)) return true;
            const QString old = cell.text();
            QString text = transform.apply(old);
            if (text != old) edits.push_back({c, r, old, std::move(text)});
            return true;
        });
    }
    fitEdits(edits);
    return edits;
}

std::unique_ptr<GridStep> transformStep(const Grid& grid, const CellScope& scope,
                                        const CellTransform& transform, JobControl* control) {
    return setCellsStep(
        grid, transformEdits(grid, scope, transform, static_cast<std::size_t>(-1), control));
}

}  // namespace qg
