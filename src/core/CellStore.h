#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace qg {

// The cells of a document, row by row. A row may hold fewer strings than there are columns:
// the missing cells are empty. Rows are kept as small handles so that deleting, inserting and
// reordering rows moves handles, never cell texts.
class CellStore {
  public:
    CellStore() = default;
    CellStore(int cols, int rows);

    int cols() const { return cols_; }
    int rows() const { return static_cast<int>(rows_.size()); }

    QString cell(int c, int r) const;
    bool cellIsEmpty(int c, int r) const;
    void setCell(int c, int r, const QString& text);

    // Changes the counts; cells outside the new counts are dropped, new cells are empty.
    void resize(int cols, int rows);
    void clearCells();

    QStringList row(int r) const;
    void setRow(int r, QStringList cells);
    void appendRow(QStringList cells);
    void removeRow(int r);
    void insertRow(int r, QStringList cells);

    // Puts the rows first..first+order.size()-1 in the order given: new row first+i is the old
    // row first+order[i].
    void permuteRows(int first, const std::vector<int>& order);

    // Rough count of the bytes the store holds, for memory accounting.
    std::size_t memoryBytes() const;

  private:
    int cols_ = 0;
    std::vector<QStringList> rows_;
};

}  // namespace qg
