#pragma once

#include <QPoint>
#include <QString>

namespace qg {

class Grid;

// The first cell, column by column and top to bottom within a column (heading row included),
// whose whole text equals text ignoring case (locale-aware). (-1, -1) when there is none.
QPoint findCell(const Grid& grid, const QString& text);

}  // namespace qg
