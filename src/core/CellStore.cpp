#include "core/CellStore.h"

#include <algorithm>
#include <cassert>

namespace qg {

CellStore::CellStore(int cols, int rows) : cols_(cols), rows_(static_cast<std::size_t>(rows)) {}

QString CellStore::cell(int c, int r) const {
    if (r < 0 || r >= rows() || c < 0 || c >= cols_) return {};
    const QStringList& row = rows_[static_cast<std::size_t>(r)];
    return c < row.size() ? row.at(c) : QString();
}

bool CellStore::cellIsEmpty(int c, int r) const {
    if (r < 0 || r >= rows() || c < 0 || c >= cols_) return true;
    const QStringList& row = rows_[static_cast<std::size_t>(r)];
    return c >= row.size() || row.at(c).isEmpty();
}

void CellStore::setCell(int c, int r, const QString& text) {
    if (r < 0 || r >= rows() || c < 0 || c >= cols_) return;
    QStringList& row = rows_[static_cast<std::size_t>(r)];
    if (c >= row.size()) {
        if (text.isEmpty()) return;
        while (row.size() <= c) row.append(QString());
    }
    row[c] = text;
}

void CellStore::resize(int cols, int rows) {
    if (cols < cols_) {
        for (QStringList& row : rows_)
            if (row.size() > cols) row.resize(cols);
    }
    cols_ = cols;
    rows_.resize(static_cast<std::size_t>(rows));
}

void CellStore::clearCells() {
    for (QStringList& row : rows_) row.clear();
}

QStringList CellStore::row(int r) const {
    if (r < 0 || r >= rows()) return {};
    QStringList cells = rows_[static_cast<std::size_t>(r)];
    while (cells.size() < cols_) cells.append(QString());
    return cells;
}

void CellStore::setRow(int r, QStringList cells) {
    if (r < 0 || r >= rows()) return;
    if (cells.size() > cols_) cells.resize(cols_);
    rows_[static_cast<std::size_t>(r)] = std::move(cells);
}

void CellStore::appendRow(QStringList cells) {
    if (cells.size() > cols_) cols_ = static_cast<int>(cells.size());
    rows_.push_back(std::move(cells));
}

void CellStore::removeRow(int r) {
    if (r < 0 || r >= rows()) return;
    rows_.erase(rows_.begin() + r);
}

void CellStore::insertRow(int r, QStringList cells) {
    r = std::clamp(r, 0, rows());
    if (cells.size() > cols_) cells.resize(cols_);
    rows_.insert(rows_.begin() + r, std::move(cells));
}

void CellStore::permuteRows(int first, const std::vector<int>& order) {
    assert(first >= 0 && first + static_cast<int>(order.size()) <= rows());
    std::vector<QStringList> moved;
    moved.reserve(order.size());
    for (int i : order) moved.push_back(std::move(rows_[static_cast<std::size_t>(first + i)]));
    std::move(moved.begin(), moved.end(), rows_.begin() + first);
}

std::size_t CellStore::memoryBytes() const {
    std::size_t bytes = rows_.capacity() * sizeof(QStringList);
    for (const QStringList& row : rows_) {
        bytes += static_cast<std::size_t>(row.capacity()) * sizeof(QString);
        for (const QString& s : row) bytes += static_cast<std::size_t>(s.capacity()) * 2 + 16;
    }
    return bytes;
}

}  // namespace qg
