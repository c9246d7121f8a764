// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <limits>
#include <vector>

#include "core/Grid.h"

namespace qg {

class RowFilter;

// Shows a Grid to a QTableView. When the grid has a heading row, the view's rows start below it
// and the heading is shown by the horizontal header, so it never scrolls and cannot be selected.
// With a row filter on, the view's rows are the rows the document's filter shows; the model only
// maps them for display, commands ask the document which rows are in scope.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    GridModel(Grid* grid, const RowFilter* rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The grid row shown in a view row, and the other way round (-1 for a hidden row or the
    // heading).
    int gridRow(int viewRow) const;
    int viewRow(int gridRow) const;
    Grid* grid() const { return grid_; }

    // A view places its columns at int pixel positions and paints nothing once their widths add
    // up past the int range (about 21.5 million columns of 100 pixels). So the view is given the
    // first columns that fit, each counted at least as wide as a new column, since the view
    // starts every column at that width; the others stay in the document, saved and exported.
    static constexpr qint64 kMaxShownWidth = std::numeric_limits<int>::max() - (1 << 20);
    // How many columns the view shows; fewer than the grid's when the others do not fit.
    int shownColumns() const { return shownCols_; }
    bool columnsCutShort() const { return shownCols_ < grid_->colCount(); }
    // Another room for the columns (tests make it small).
    void setMaxShownWidth(qint64 pixels);

  signals:
    // A cell edited in place by the user: old and new text.
    void cellEdited(int col, int row, const QString& before, const QString& after);
    // The filter went on or off, or the rows it shows changed; the view has been told.
    void shownRowsChanged();
    // The number of columns shown changed (see shownColumns()).
    void shownColumnsChanged();

  private:
    int columnsThatFit() const;
    // After a change of the widths: a view over other columns when fewer or more fit now.
    void refitColumns();

    bool filtered() const;

    Grid* grid_;
    const RowFilter* rows_;
    bool wasFiltered_ = false;
    bool appending_ = false;
    qint64 maxShownWidth_ = kMaxShownWidth;
    int shownCols_ = 0;
    bool resetting_ = false;  // between the grid's structureAboutToChange and structureChanged
};

}  // namespace qg
