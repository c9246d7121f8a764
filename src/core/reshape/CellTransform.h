// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "core/reshape/CellScope.h"

namespace qg {

class CellRef;
class GridStep;
class JobControl;
struct CellEdit;

// A change of the text of every cell in scope.
struct CellTransform {
    enum class Kind {
        Trim,            // blanks at both ends go
        CollapseBlanks,  // runs of blanks inside become one space
        Upper,
        Lower,
        Title,   // the first letter of each word upper case, the rest lower case
        Prefix,  // text put before
        Suffix,  // text put after
    };
    Kind kind = Kind::Trim;
    QString text;  // the prefix or suffix

    QString apply(const QString& cell) const;
    // True when apply is sure to leave the cell as it is, told from its bytes without decoding
    // it; false when it cannot tell.
    bool keeps(const CellRef& cell) const;
};

// The cells the transform changes, at most limit of them (a preview), in reading order.
std::vector<CellEdit> transformEdits(const Grid& grid, const CellScope& scope,
                                     const CellTransform& transform,
                                     std::size_t limit = static_cast<std::size_t>(-1),
                                     JobControl* control = nullptr);
// Empty cells get no prefix or suffix: they stay empty.
std::unique_ptr<GridStep> transformStep(const Grid& grid, const CellScope& scope,
                                        const CellTransform& transform,
                                        JobControl* control = nullptr);

}  // namespace qg
