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

#include "core/csv/CsvScanner.h"

namespace qg {

// One cell seen in place, for commands that visit every cell (find, sort): its text is decoded
// only when asked for.
class CellRef {
  public:
    CellRef(const FieldSpan* span, bool utf8) : span_(span), utf8_(utf8) {}
    explicit CellRef(const QString* text) : text_(text) {}
    // The cell's UTF-8 bytes when they stand in the file as they are (a plain field of a UTF-8
    // file); false when the text must be decoded.
    bool plainUtf8(QByteArrayView& out) const {
        if (!span_ || span_->quoted || !utf8_) return false;
        out = QByteArrayView(span_->body, span_->bodySize);
        return true;
    }
    // The cell's UTF-8 bytes, unescaped into scratch when needed; false when the file is not UTF-8
    // or the cell is an edited one (then use text()).
    bool utf8(QByteArrayView& out, QByteArray& scratch) const;
    QString text() const;
    // A plain field of printable ASCII bytes, whose length is known without reading it.
    bool isPrintableAscii(qsizetype& size) const {
        if (!span_ || !span_->printableAscii) return false;
        size = span_->bodySize;
        return true;
    }

  private:
    const FieldSpan* span_ = nullptr;
    bool utf8_ = true;
    const QString* text_ = nullptr;
};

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

    // What removing the last column took away, so that undoing it can bring the column back
    // without copying a column of a big document: the file's fields only become visible again.
    struct ColumnCut {
        int baseCols = 0;
        std::size_t overlayRows = 0;
        std::vector<std::pair<quint32, QString>> overlayTexts;  // edited rows' texts in it
    };
    ColumnCut cutLastColumn();
    // Undoes cutLastColumn; the store must be as the cut left it.
    void restoreLastColumn(const ColumnCut& cut);

    // Calls f(c, const CellRef&) for the cells of row r in column order, stopping where f
    // returns false. Cells after the last one stored in the row (all empty) are not visited.
    template <typename F>
    void visitRow(int r, F&& f) const;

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
    // For each edited row, the line of the text it was made from, or -1 for a new row.
    std::vector<qint64> origin_;
};

template <typename F>
void CellStore::visitRow(int r, F&& f) const {
    const quint32 h = order_[static_cast<std::size_t>(r)];
    if (h == kEmptyRow) return;
    if (h & kOverlay) {
        const QStringList& row = edited_[h & ~kOverlay];
        const int n = std::min(static_cast<int>(row.size()), cols_);
        for (int c = 0; c < n; ++c)
            if (!f(c, CellRef(&row.at(c)))) return;
        return;
    }
    const CsvText::Line& l = text_->lines[h];
    if (l.size == 0) return;
    const int limit = baseFieldLimit();
    const bool utf8 = text_->utf8;
    const CsvScanner scanner(text_->bytes.constData() + l.start, l.size, text_->separator);
    scanner.scanLine(
        0, [&](int c, const FieldSpan& span) { return c < limit && f(c, CellRef(&span, utf8)); });
}

}  // namespace qg
