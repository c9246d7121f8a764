// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QObject>
#include <functional>

class QEvent;
class QModelIndex;
class QTableView;

namespace qg {

class FrozenView;
class GridView;

// The first rows and columns of a grid kept in view while the rest scrolls: three views laid
// over the grid's edges (the frozen columns, the frozen rows, and the corner where they meet),
// sharing its model and selection model, so that they show the same cells, the same selection
// and the same current cell. They follow the grid's scrolling, sizes, fonts and headings; a press
// on them acts on the grid, and a frozen cell is edited where it is shown.
class FrozenPanes : public QObject {
    Q_OBJECT
  public:
    // editorClosed is told when an editor opened in a frozen pane closes, as the grid's own
    // closeEditor is.
    FrozenPanes(GridView& view,
                std::function<void(QAbstractItemDelegate::EndEditHint)> editorClosed);

    // Freezes the view rows above row rows and the columns left of column cols; (0, 0) thaws.
    void freeze(int rows, int cols);
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool active() const { return rows_ > 0 || cols_ > 0; }
    // The width of the frozen columns and the height of the frozen rows, in pixels.
    int frozenWidth() const;
    int frozenHeight() const;
    // Places the panes over the grid's viewport and gives them its sizes; the grid calls it when
    // its geometry changes.
    void layout();
    // The pane showing a frozen cell, or nothing for a cell that scrolls.
    FrozenView* paneOf(const QModelIndex& index) const;
    // Opens the editor of a frozen cell in its pane.
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event);
    void setEditTriggers(QAbstractItemView::EditTriggers triggers);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FrozenView* makePane(const char* name, bool headings, bool rowNumbers);
    void syncSizes();
    void repaint();

    GridView& view_;
    std::function<void(QAbstractItemDelegate::EndEditHint)> editorClosed_;
    FrozenView* columnsPane_;  // the frozen columns in every row, with their headings
    FrozenView* rowsPane_;     // the frozen rows in every column, with their numbers
    FrozenView* cornerPane_;   // where the two meet: it never scrolls
    int rows_ = 0, cols_ = 0;
};

}  // namespace qg
