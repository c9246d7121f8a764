#include "core/Find.h"

#include <QCollator>
#include <QLocale>

#include "core/Collation.h"
#include "core/Grid.h"

namespace qg {

QPoint findCell(const Grid& grid, const QString& text) {
    const QCollator collator = userCollator();
    for (int c = 0; c < grid.colCount(); ++c) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QString cell = grid.cell(c, r);
            // Texts equal but for simple case are equal for the collator too: skip its work.
            if (cell.compare(text, Qt::CaseInsensitive) == 0 || (!cell.isEmpty() && collator.compare(cell, text) == 0))
                return {c, r};
        }
    }
    return {-1, -1};
}

}  // namespace qg
