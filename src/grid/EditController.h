// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

#include <vector>

#include "core/CellBlock.h"
#include "core/Colors.h"
#include "core/Sort.h"
#include "core/clipboard/ClipboardData.h"

namespace qg {

class Document;
class GridView;
class HeadingController;
class Prompts;
class UiTexts;

// Row and column commands, Copy and Paste, Sort, Undo and Redo, cell edits in place,
// and how the grid looks: fitted columns, heading row and colours.
class EditController : public QObject {
    Q_OBJECT
  public:
    // colors is shared with whoever else paints the grid's look (the HTML export).
    EditController(Document& doc, Prompts& prompts, const UiTexts& texts, GridView& view,
                   GridColors& colors);

    void addColumn();
    void removeLastColumn();
    void addRow();
    void removeLastRow();
    // Deletes the current row (clears it when fewer than three rows are left).
    void deleteCurrentRow();
    // Copy puts the selected cells on the clipboard (one cell: its text as it is, plus the exact
    // cells; beyond allFormatsCells cells, tab text alone), as a job with progress and Cancel;
    // false when it was cancelled. Paste writes what the clipboard holds at the current cell.
    bool copy();
    void paste();
    void cut();
    // Empties the selected cells.
    void clearCells();
    // Selections: the whole body, the rows or the columns the selection touches.
    void selectAll();
    void selectRows();
    void selectColumns();
    // Insert and delete where the cursor is; each is one step of the history.
    void insertRowAbove();
    void insertRowBelow();
    void deleteSelectedRows();
    void insertColumnLeft();
    void insertColumnRight();
    void deleteSelectedColumns();
    // Sorts by the current column, ties kept in their order; descending reverses the keys.
    void sortDescending();
    void sortByColumn();
    // Who says whether a first row that looks like headings keeps its place in a sort.
    void setHeadingController(HeadingController* heading) { heading_ = heading; }
    void undo();
    void redo();

    // Beyond this many cells Copy offers plain text alone (tests make it small).
    qint64 allFormatsCells = kAllFormatsCells;

    // With autoResize on, the columns share the view's width.
    void fitColumns();
    bool autoResize() const { return autoResize_; }
    void setAutoResize(bool on) { autoResize_ = on; }
    // The Autoresize switch: on fits the columns at once.
    void applyAutoResize(bool on);
    // Shows or hides the row numbers; cells, exports and prints stay as they are.
    void setRowNumbers(bool on);
    // Turns the heading row on or off; gives the mark in force (a grid of one row keeps it).
    bool setHeadingMark(bool on);

    const GridColors& colors() const { return colors_; }
    void setColors(const GridColors& colors);
    // A font in QFont's text form for the grid; an empty or unreadable one leaves the grid on the
    // system font.
    void setGridFont(const QString& description);
    void chooseLine1Color();
    void chooseLine2Color();
    void chooseFontColor();
    void defaultColors();

    // The yellow mark of a cell found by Find (set by the search commands).
    bool findHighlight() const { return findHighlight_; }
    void setFindHighlight(bool on);
    // The grid's click report: a press on a cell or a move of the current cell.
    void cellClicked();
    // The mouse moved over the grid: the tooltip of the cell left behind goes.
    void showCellHint(int x, int y);
    // Says along the cells when the view cannot show every column.
    void noteShownColumns();

  signals:
    // A short note for the status bar about what a command did where it may not be seen.
    void noteChanged(const QString& text);

  private:
    void sortRows(SortDirection direction);
    void commitEdit(int col, int row, const QString& text);
    // A filtered view's commands act on the rows it shows, never on the hidden ones.
    bool filtered() const;
    // The shown rows between range's top and bottom (every row of it unfiltered).
    std::vector<int> shownRowsOf(CellRange range) const;
    // How many rows an insert adds: the shown rows selected, at least one.
    int selectedRowCount() const;
    // Where a block of n rows pasted at the current row goes: consecutive shown rows, then new
    // rows at the end.
    std::vector<int> pasteRows(int n) const;
    void pasteBlock(const CellBlock& block);

    Document& doc_;
    Prompts& prompts_;
    const UiTexts& texts_;
    GridView& view_;
    GridColors& colors_;
    HeadingController* heading_ = nullptr;
    bool autoResize_ = false;
    bool findHighlight_ = false;
    QPoint lastHintCell_{0, 0};
};

}  // namespace qg
