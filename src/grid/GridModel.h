// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>

#include "core/Grid.h"

namespace qg {

// Shows a Grid to a QTableView. When the grid has a heading row, the view's rows start below it
// and the heading is shown by the horizontal header, so it never scrolls and cannot be selected.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit GridModel(Grid* grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int gridRow(int viewRow) const { return viewRow + grid_->fixedRows(); }
    int viewRow(int gridRow) const { return gridRow - grid_->fixedRows(); }
    Grid* grid() const { return grid_; }

  signals:
    // A cell edited in place by the user: old and new text.
    void cellEdited(int col, int row, const QString& before, const QString& after);

  private:
    Grid* grid_;
};

}  // namespace qg
