// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/GridModel.h"

#include <algorithm>

#include "csv/RowFilter.h"

namespace qg {

// Presents the grid to a view and turns the signals of the grid and of the row filter into the
// begin and end calls that Qt's models owe their views. Rows are mapped through the RowFilter both
// ways, while the columns shown are the grid's first ones, as many as maxShownWidth_ allows. Edits
// are not written to the grid here: setData emits cellEdited, and the view repaints when the grid
// reports cellChanged. The constructor calls columnsThatFit() while members are being initialized,
// so grid_ and maxShownWidth_ must stay declared before shownCols_.
GridModel::GridModel(Grid* grid, const RowFilter* rows, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), rows_(rows), shownCols_(columnsThatFit()) {
    // The filter is turned on, off or changed: the view shows the rows it shows now.
    connect(rows_, &RowFilter::aboutToChange, this, [this] { beginResetModel(); });
    connect(rows_, &RowFilter::changed, this, [this] {
        endResetModel();
        wasFiltered_ = filtered();
        emit shownRowsChanged();
    });
    // Rows added at the end (a file still being read) keep the view where it is. A filter
    // shows only the rows it found, so it gains none.
    connect(grid_, &Grid::rowsAboutToBeAppended, this, [this](int first, int last) {
        // Kept until rowsAppended, so that endInsertRows is called exactly when beginInsertRows
        // was. The signal counts grid rows: with one heading row, grid rows 10 to 19 become view
        // rows 9 to 18.
        appending_ = !filtered();
        if (appending_)
            beginInsertRows(QModelIndex(), first - grid_->fixedRows(), last - grid_->fixedRows());
    });
    connect(grid_, &Grid::rowsAppended, this, [this] {
        if (appending_) endInsertRows();
        appending_ = false;
    });
    // Views hear of a change before the grid makes it, as Qt's models must tell them.
    connect(grid_, &Grid::structureAboutToChange, this, [this] {
        if (resetting_) return;
        resetting_ = true;
        beginResetModel();
    });
    connect(grid_, &Grid::structureChanged, this, [this] {
        const int before = shownCols_;
        // A change that was not announced still needs its beginResetModel, since endResetModel
        // must have a partner.
        if (!resetting_) beginResetModel();
        resetting_ = false;
        // Counted inside the reset, so that views never see columnCount() change outside one.
        shownCols_ = columnsThatFit();
        endResetModel();
        // wasFiltered_ catches the filter that was on before this change and is off now: the shown
        // rows differ then too.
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

// The sum is 64-bit because it may pass the int range. With room for 250 pixels and three columns
// counted at 100 each, the sum passes 250 at c = 2, so 2 columns fit. A first column that is too
// wide alone is still shown, and only a grid without columns gives 0.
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

bool GridModel::filtered() const {
    return rows_->active();
}

int GridModel::gridRow(int viewRow) const {
    return rows_->gridRow(viewRow);
}

int GridModel::viewRow(int gridRow) const {
    return rows_->indexOf(gridRow);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_->shownCount();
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

// True means the edit was accepted, not that the grid already holds the text. Unchanged text is
// accepted without a signal, so closing an editor untouched reports no edit.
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
    // Without a heading row the horizontal header gets no text, where the base class would number
    // the columns.
    if (role == Qt::DisplayRole) return QVariant();
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace qg
