// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace qg {

class GridView;

// Paints the body cells: line colours by row, the text colour, the found-cell mark.
class CellDelegate : public QStyledItemDelegate {
  public:
    explicit CellDelegate(GridView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    GridView* view_;
};

// Paints the heading row (row 0 when the grid has one fixed row) above the body.
class HeadingHeader : public QHeaderView {
  public:
    explicit HeadingHeader(GridView* view);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    GridView* view_;
};

// Draws a cell's text the way the grid does: at (left + 2, top + 2), clipped to the cell, or for
// the found mark in bold at (left + 1, top + 1) without the clip. Right-aligned, the text ends
// 2 pixels before the cell's right edge (1 for the found mark), clipped to the cell.
void drawCellText(QPainter* painter, const QRect& rect, const QString& text, bool found,
                  bool right = false);

}  // namespace qg
