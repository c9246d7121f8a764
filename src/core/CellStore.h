#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qg {

// The bytes of an opened CSV file and where its lines lie. Cells are decoded from it only when
// asked for, so a document costs little more than its file.
struct CsvText {
    struct Line {
        qint64 start = 0;
        quint32 size = 0;
        quint32 fields = 0;  // number of fields, with kCanonical as its top bit
    };
    static constexpr quint32 kCanonical = 0x80000000u;

    QByteArray bytes;
    char separator = ',';
    bool utf8 = true;  // otherwise Windows-1252
    std::vector<Line> lines;
};

// The cells of a document. Rows are small handles in a vector: an opened file's lines stay in
// its bytes, edited and new rows live in an overlay, and deleting, inserting and reordering rows
// moves handles, never cell texts.
class CellStore {
  public:
    CellStore() = default;
    CellStore(int cols, int rows);
    // A document read from a file: one row per line of the text.
    CellStore(std::shared_ptr<const CsvText> text, int cols);

    int cols() const { return cols_; }
    int rows() const { return static_cast<int>(order_.size()); }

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

    // The bytes of row r as a CSV line when they are exactly what writing its cells with this
    // separator and byte encoding would give; fields tells how many cells they hold.
    bool rawLine(int r, char separator, bool utf8, QByteArrayView& bytes, int& fields) const;
    bool textIsUtf8() const { return !text_ || text_->utf8; }

    // Rough count of the bytes the store holds, for memory accounting.
    std::size_t memoryBytes() const;
    // How many cell texts live in the overlay (edited or added rows).
    std::size_t overlayCells() const;

  private:
    static constexpr quint32 kEmptyRow = 0xFFFFFFFFu;
    static constexpr quint32 kOverlay = 0x80000000u;

    QStringList baseRow(quint32 line) const;
    QString baseCell(quint32 line, int c) const;
    QStringList& overlayRow(int r);
    int baseFieldLimit() const { return std::min(cols_, baseCols_); }

    int cols_ = 0;
    // Fields of the text at this index or beyond were cut off by a smaller column count.
    int baseCols_ = 0;
    std::shared_ptr<const CsvText> text_;
    std::vector<quint32> order_;
    std::vector<QStringList> edited_;
};

}  // namespace qg
