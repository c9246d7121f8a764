// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/GridModel.h"

namespace qg {

GridModel::GridModel(Grid* grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    connect(grid_, &Grid::structureChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(grid_, &Grid::cellChanged, this, [this](int c, int r) {
        if (r < grid_->fixedRows()) {
            emit headerDataChanged(Qt::Horizontal, c, c);
            return;
        }
        const QModelIndex i = index(viewRow(r), c);
        emit dataChanged(i, i);
    });
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_->rowCount() - grid_->fixedRows();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_->colCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return grid_->cell(index.column(), gridRow(index.row()));
    return {};
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const int r = gridRow(index.row());
    const QString before = grid_->cell(index.column(), r);
    const QString after = value.toString();
    if (before == after) return true;
    emit cellEdited(index.column(), r, before, after);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && grid_->fixedRows() == 1 &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return grid_->cell(section, 0);
    // Row numbers count from 1 with the heading row, as the status bar does.
    if (orientation == Qt::Vertical && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return gridRow(section) + 1;
    if (role == Qt::DisplayRole) return QVariant();
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace qg
