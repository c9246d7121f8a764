// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QTableView>
#include <optional>
#include <vector>

#include "core/Colors.h"
#include "core/Grid.h"

class QLabel;

namespace qg {

class Document;
class FrozenPanes;
class GridModel;

// The grid on screen: a table view over the document. The document's current cell is the truth;
// the view follows it, and turns mouse presses and key moves into moves of it.
class GridView : public QTableView {
    Q_OBJECT
  public:
    explicit GridView(Document& doc, QWidget* parent = nullptr);

    Grid* grid() const { return grid_; }
    GridModel* gridModel() const { return model_; }

    void setColors(Color line1, Color line2, Color font);
    Color line1() const { return line1_; }
    Color line2() const { return line2_; }
    Color fontColor() const { return font_; }
    void setFindHighlight(bool on);
    bool findHighlight() const { return findHighlight_; }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Cells can be read and walked but not edited (while a long command reads the document).
    void setReadOnly(bool on);
    // The row numbers beside the rows (the heading row counts, as in the status bar).
    void setRowNumbers(bool on);
    bool rowNumbers() const { return rowNumbers_; }
    // The columns whose cells are drawn against their right edge (numbers, when asked for).
    void setRightAligned(std::vector<char> columns);
    bool rightAligned(int col) const {
        return col >= 0 && col < static_cast<int>(rightAligned_.size()) &&
               rightAligned_[static_cast<std::size_t>(col)];
    }
    // Scrolls a shown grid row or a column into view, leaving the other direction as it is.
    void showRow(int gridRow);
    void showColumn(int col);
    // The cell under a point of the viewport, in grid coordinates; (-1, -1) for none.
    QPoint cellAt(const QPoint& viewportPos) const;

    using QTableView::edit;
    // A font the user chose for the grid; without one it follows the system font.
    void setChosenFont(const std::optional<QFont>& font);
    // The row height the grid's font needs: the classic 15 pixels unless its text is taller.
    int rowHeightForFont() const;
    // A note along the bottom of the cells (why some columns are not shown); empty hides it.
    void setColumnsNote(const QString& text);
    // The editor's Ctrl+Enter: the text is for the whole selection, not the one cell.
    void fillSelectionWith(const QString& text);
    // Keeps the first rows (in view rows, below the heading) and columns in view while the rest
    // scrolls; (0, 0) thaws them.
    void freezePanes(int rows, int cols);
    int frozenRows() const;
    int frozenCols() const;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  signals:
    // A mouse move over the viewport, for the cell tooltip.
    void mouseMovedOverCells(int x, int y);
    // A right click (or the menu key) on the cells or a heading, at a global position.
    void contextMenuWanted(const QPoint& globalPos);
    // A double click on a column's edge: fit it to its widest cell.
    void columnFitWanted(int col);
    // Ctrl+Enter in the editor: its text goes into every selected cell.
    void fillSelectionWanted(const QString& text);
    // The selected whole columns were dragged by a heading and dropped before column boundary
    // (colCount() for after the last one).
    void columnsDropped(int boundary);
    // The selected whole rows were dragged by a row number and dropped before the boundary-th
    // shown row (the count of shown rows for after the last one).
    void rowsDropped(int boundary);

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

  private:
    // The grid shows its text in the chosen font or else the desktop's, not in the window's fixed
    // one, and keeps following the desktop's when it changes.
    void followSystemFont();
    void syncStructure();
    void syncWidths();
    void syncCurrent();
    int columnEdgeAt(int x) const;
    bool inSelection(const QPoint& cell) const;
    // A press, Shift+press or drag on a heading: whole columns or rows from the anchor.
    void headingPressed(Qt::Orientation orientation, int section, bool extend);
    void headingMenu(Qt::Orientation orientation, const QPoint& pos);
    // Whether the section lies in a selection of whole columns (or rows): a press there starts
    // a drag that moves them.
    bool inWholeSelection(Qt::Orientation orientation, int section) const;
    bool headingDragEvent(Qt::Orientation orientation, QEvent* event);
    // The section boundary nearest to a point of the header (0 to its count).
    int boundaryAt(Qt::Orientation orientation, const QPoint& pos) const;
    void showDropLine(Qt::Orientation orientation, int boundary);
    // Enter, in the editor or not: the cell below becomes current.
    void moveBelow();
    void placeNote();

    Grid* grid_;
    GridModel* model_;
    Color line1_ = DefaultLine1Color, line2_ = DefaultLine2Color, font_ = DefaultFontColor;
    std::optional<QFont> chosenFont_;
    bool findHighlight_ = false;
    bool rowNumbers_ = true;
    std::vector<char> rightAligned_;
    bool syncing_ = false;
    int resizingColumn_ = -1;
    bool dragging_ = false;
    int headingAnchor_ = 0;
    int resizeStartX_ = 0, resizeStartWidth_ = 0;
    QLabel* note_ = nullptr;
    // A heading drag: the pressed section and where, and whether the mouse went far enough
    // to be a drag rather than a click.
    struct HeadingDrag {
        Qt::Orientation orientation = Qt::Horizontal;
        int section = -1;
        QPoint start;
        bool moving = false;
    };
    std::optional<HeadingDrag> headingDrag_;
    QWidget* dropLine_ = nullptr;
    FrozenPanes* frozen_ = nullptr;  // made when first frozen
};

}  // namespace qg
