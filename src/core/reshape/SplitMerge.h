// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/reshape/CellScope.h"

namespace qg {

class GridStep;
class JobControl;

// How a cell's text is cut into parts.
struct SplitRule {
    enum class Kind {
        Separator,  // at every occurrence of text
        Pattern,    // the groups of pattern (or its matches, when it has no groups)
        Widths,     // fixed widths in characters; what is left makes a last part
    };
    Kind kind = Kind::Separator;
    QString text;
    QRegularExpression pattern;
    std::vector<int> widths;

    // A text that does not match keeps its whole text in the first part: nothing is lost
    // that the rule does not drop on purpose.
    QStringList split(const QString& cell) const;
    // The names of the pattern's named groups, in order (empty names for the others).
    QStringList groupNames() const;
};

// At most this many parts become columns.
constexpr int kMaxSplitParts = 1000;

// The first limit rows in scope with their parts, for a preview.
std::vector<QStringList> splitPreview(const Grid& grid, int col, const std::vector<int>& rows,
                                      const SplitRule& rule, std::size_t limit);

// Column col of the rows in scope is cut into parts: the first stays in the column, the others
// go into new columns right of it (as many as the most parts any cell has). Rows outside the
// scope keep their text whole in col. With a heading row, the column's heading text "Name"
// names the parts "Name 1", "Name 2", ... (or the pattern's group names).
std::unique_ptr<GridStep> splitColumnStep(const Grid& grid, int col, const std::vector<int>& rows,
                                          const SplitRule& rule, JobControl* control = nullptr);

// The columns of scope are joined into its first one with separator between the filled cells;
// the other columns go when no row outside the scope holds a text in them (else they stay,
// emptied in scope). Headings are joined with a space.
std::unique_ptr<GridStep> mergeColumnsStep(const Grid& grid, const CellScope& scope,
                                           const QString& separator, JobControl* control = nullptr);

}  // namespace qg
