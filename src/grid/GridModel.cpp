// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/GridModel.h"

#include <algorithm>
#include <numeric>

namespace qg {

GridModel::GridModel(Grid* grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), shownCols_(columnsThatFit()) {
    // The row reports come before structureChanged: the map is right when the view asks again.
    connect(grid_, &Grid::rowsInserted, this,
            [this](const std::vector<int>& rows) { shown_.rowsInserted(rows); });
    connect(grid_, &Grid::rowsRemoved, this,
            [this](const std::vector<int>& rows) { shown_.rowsRemoved(rows); });
    connect(grid_, &Grid::rowsPermuted, this, [this](int first, const std::vector<int>& order) {
        shown_.rowsPermuted(first, order);
    });
    // Rows added at the end (a file still being read) keep the view where it is. A filter
    // shows only the rows it found, so it gains none.
    connect(grid_, &Grid::rowsAboutToBeAppended, this, [this](int first, int last) {
        appending_ = !filtered();
        if (appending_)
            beginInsertRows(QModelIndex(), first - grid_->fixedRows(), last - grid_->fixedRows());
    });
    connect(grid_, &Grid::rowsAppended, this, [this] {
        if (appending_) endInsertRows();
        appending_ = false;
    });
    connect(grid_, &Grid::rowsReplaced, this, [this] {
        if (filtered()) shown_.clear();
    });
    // Views hear of a change before the grid makes it, as Qt's models must tell them.
    connect(grid_, &Grid::structureAboutToChange, this, [this] {
        if (resetting_) return;
        resetting_ = true;
        beginResetModel();
    });
    connect(grid_, &Grid::structureChanged, this, [this] {
        const int before = shownCols_;
        if (!resetting_) beginResetModel();
        resetting_ = false;
        shownCols_ = columnsThatFit();
        endResetModel();
        if (filtered() || wasFiltered_) emit shownRowsChanged();
        wasFiltered_ = filtered();
        if (shownCols_ != before) emit shownColumnsChanged();
    });
    connect(grid_, &Grid::widthsChanged, this, &GridModel::refitColumns);
    connect(grid_, &Grid::cellChanged, this, [this](int c, int r) {
        if (c >= shownCols_) return;
        if (r < grid_->fixedRows()) {
            emit headerDataChanged(Qt::Horizontal, c, c);
            return;
        }
        const int v = viewRow(r);
        if (v < 0) return;
        const QModelIndex i = index(v, c);
        emit dataChanged(i, i);
    });
}

int GridModel::columnsThatFit() const {
    const std::vector<int>& widths = grid_->colWidths();
    const int n = grid_->colCount();
    qint64 total = 0;
    for (int c = 0; c < n; ++c) {
        const auto at = static_cast<std::size_t>(c);
        total += at < widths.size() ? std::max(widths[at], Grid::DefaultColWidth)
                                    : Grid::DefaultColWidth;
        if (total > maxShownWidth_) return std::max(1, c);
    }
    return n;
}

void GridModel::refitColumns() {
    if (resetting_) return;  // the grid's change ends with a refit of its own
    const int fit = columnsThatFit();
    if (fit == shownCols_) return;
    beginResetModel();
    shownCols_ = fit;
    endResetModel();
    emit shownColumnsChanged();
}

void GridModel::setMaxShownWidth(qint64 pixels) {
    maxShownWidth_ = pixels;
    refitColumns();
}

int GridModel::gridRow(int viewRow) const {
    if (!filtered()) return viewRow + grid_->fixedRows();
    const int k = viewRow + headingEntries();
    return viewRow >= 0 && k < shown_.count() ? shown_.at(k) : -1;
}

int GridModel::viewRow(int gridRow) const {
    if (!filtered()) return gridRow - grid_->fixedRows();
    if (gridRow < grid_->fixedRows()) return -1;
    const int k = shown_.indexOf(gridRow);
    return k < 0 ? -1 : k - headingEntries();
}

void GridModel::showOnly(std::vector<int> rows) {
    beginResetModel();
    shown_.show(std::move(rows));
    endResetModel();
    wasFiltered_ = true;
    emit shownRowsChanged();
}

void GridModel::showAll() {
    if (!filtered()) return;
    beginResetModel();
    shown_.clear();
    endResetModel();
    wasFiltered_ = false;
    emit shownRowsChanged();
}

std::vector<int> GridModel::rowsShown() const {
    if (filtered()) {
        const auto& rows = shown_.rows();
        return std::vector<int>(rows.begin() + headingEntries(), rows.end());
    }
    std::vector<int> rows(static_cast<std::size_t>(std::max(0, dataRowCount())));
    std::iota(rows.begin(), rows.end(), grid_->fixedRows());
    return rows;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (filtered()) return shown_.count() - headingEntries();
    return grid_->rowCount() - grid_->fixedRows();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownCols_;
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
    if (r < 0) return false;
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
