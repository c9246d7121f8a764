// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <vector>

#include "core/Grid.h"
#include "core/search/ShownRows.h"

namespace qg {

// Which rows of a document are in scope for a command: every row below the heading, the rows a
// filter shows, or the shown rows of the selection.
enum class RowScope { All, Shown, Selection };

// The rows of a document that a filter shows. It follows the grid's rows as they are inserted,
// removed or reordered, so every command can ask it which rows the user sees and never touch a
// hidden one. The heading row is not one of the rows filtered: it always stays in view.
class RowFilter : public QObject {
    Q_OBJECT
  public:
    explicit RowFilter(Grid& grid, QObject* parent = nullptr);

    bool active() const { return shown_.active(); }
    // Only the given grid rows (ascending) are shown below the heading; inserted rows join them,
    // removed ones leave. A new content (a file read, New) shows every row again.
    void showOnly(std::vector<int> rows);
    void showAll();

    // The grid rows below the heading that are shown, top to bottom.
    std::vector<int> rowsShown() const;
    // The shown rows between range's top and bottom (every row of it without a filter).
    std::vector<int> shownRowsIn(CellRange range) const;
    std::vector<int> rowsInScope(RowScope scope) const;
    // How many rows below the heading are shown, and how many there are.
    int shownCount() const;
    int dataRowCount() const;
    // The grid row of the index-th shown row below the heading, and the other way round (-1 for
    // a hidden row or the heading).
    int gridRow(int index) const;
    int indexOf(int gridRow) const;

  signals:
    // Around showOnly and showAll; a change of the grid's rows is told by the grid itself.
    void aboutToChange();
    void changed();

  private:
    int headingEntries() const;

    Grid& grid_;
    ShownRows shown_;
};

}  // namespace qg
