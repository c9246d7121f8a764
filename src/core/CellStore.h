// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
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
    // The cell's bytes as the file holds them (UTF-8 or Windows-1252, as utf8 then tells),
    // unescaped into scratch when needed; false for an edited cell (then use text()).
    bool fileBytes(QByteArrayView& out, QByteArray& scratch, bool& utf8) const;
    QString text() const;
    // The body of a quoted field with nothing after its closing quote, as the file holds it
    // (inner quotes doubled), and whether its text needs the quotes; false for any other cell.
    bool quotedBody(QByteArrayView& out, bool& utf8, bool& needsQuotes) const {
        if (!span_ || !span_->quoted || span_->tailSize != 0) return false;
        out = QByteArrayView(span_->body, span_->bodySize);
        utf8 = utf8_;
        needsQuotes = span_->bodyNeedsQuotes;
        return true;
    }
    // The bytes of a plain field of printable ASCII, the same in either file encoding.
    bool printableAscii(QByteArrayView& out) const {
        if (!span_ || !span_->printableAscii) return false;
        out = QByteArrayView(span_->body, span_->bodySize);
        return true;
    }
    // The cell's first character when it lies below U+0800 (one or two bytes of UTF-8), kEmpty
    // for an empty cell, -1 otherwise or when it is not known without decoding.
    static constexpr int kEmpty = -2;
    static constexpr int kLeadLimit = 0x800;
    int leadChar() const {
        if (text_) {
            if (text_->isEmpty()) return kEmpty;
            const char16_t ch = text_->front().unicode();
            return ch < kLeadLimit ? ch : -1;
        }
        if (span_->bodySize == 0) return span_->tailSize == 0 ? kEmpty : -1;
        // A quoted body can only start with a quote that is doubled: the text starts with one.
        const auto* b = reinterpret_cast<const unsigned char*>(span_->body);
        if (b[0] < 0x80) return b[0];
        if (utf8_ && b[0] >= 0xC2 && b[0] <= 0xDF && span_->bodySize >= 2 && (b[1] & 0xC0) == 0x80)
            return ((b[0] & 0x1F) << 6) | (b[1] & 0x3F);
        return -1;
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
// moves handles, never cell texts. An edited row made from a line of the file holds only the
// texts set in it: a null text, or none past the end of the row, stands for the line's cell, so
// editing one cell of many rows decodes none of their other cells (and a row with one text set
// holds no list at all).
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
    // Texts from column c rightwards in row r (within the columns): one row made editable, not
    // one look-up per cell; texts covering the whole row replace it without reading it first.
    void writeRow(int c, int r, const QStringList& texts);
    // Whether row r lives in the overlay already (edited or added); then editing it adds none.
    bool rowIsEdited(int r) const {
        const quint32 h = order_[static_cast<std::size_t>(r)];
        return h != kEmptyRow && (h & kOverlay);
    }
    // Room for that many more edited rows, ahead of many edits: no growing on the way.
    void reserveEditedRows(std::size_t more);
    void appendRow(QStringList cells);
    void removeRow(int r);
    void insertRow(int r, QStringList cells);
    // Inserts count empty rows before row r; they hold nothing until a cell is set.
    void insertEmptyRows(int r, int count);

    // Rows taken out of the table as handles, their cells untouched, to be put back by
    // restoreRows: deleting many rows of a big document copies no text.
    struct RowTake {
        std::vector<int> rows;  // ascending positions before the take
        std::vector<quint32> handles;
        bool refilled = false;  // no row was left, so the grid added an empty one
    };
    // rows must be ascending, without repeats, and inside the table.
    RowTake takeRows(std::vector<int> rows);
    // Puts taken rows back at their old positions; the table must be as the take left it.
    void restoreRows(const RowTake& take);
    // A take of the given rows that puts empty rows back: restoring it after taking the same rows
    // empties them without touching their cells.
    static RowTake emptyRows(std::vector<int> rows);

    // Puts the rows first..first+order.size()-1 in the order given: new row first+i is the old
    // row first+order[i].
    void permuteRows(int first, const std::vector<int>& order);

    // What removing a column took away, so that undoing it can bring the column back without
    // copying a column of a big document: the file's fields only become visible again.
    struct ColumnCut {
        int col = 0;
        int baseCols = 0;
        std::vector<int> fieldOf;
        std::size_t overlayRows = 0;
        std::vector<std::pair<quint32, QString>> overlayTexts;  // edited rows' texts in it
    };
    ColumnCut cutColumn(int c);
    ColumnCut cutLastColumn() { return cutColumn(cols_ - 1); }
    // Undoes cutColumn; the store must be as the cut left it.
    void restoreColumn(const ColumnCut& cut);
    void restoreLastColumn(const ColumnCut& cut) { restoreColumn(cut); }
    // Inserts an empty column before column c (0 to cols()); no row is rewritten.
    void insertColumn(int c);
    // Puts the columns in the order given: new column i is the old column order[i] (a
    // permutation of 0..cols()-1). The file's fields are only mapped anew; edited rows' texts
    // move along.
    void permuteColumns(const std::vector<int>& order);

    // Calls f(c, const CellRef&) for the cells of row r in column order, stopping where f
    // returns false. Cells after the last one stored in the row (all empty) are not visited.
    template <typename F>
    void visitRow(int r, F&& f) const;
    // Like visitRow, but only for the cells whose leadChar() passes mayVisit(int): a search that
    // knows how a matching cell must start skips the rest without reading them.
    template <typename Lead, typename F>
    void visitRowByLead(int r, Lead&& mayVisit, F&& f) const;

    // Walks a whole column at a time, column after column (0, 1, 2, ...), remembering where each
    // row's next field starts, so that writing a table column by column reads each byte once.
    class ColumnWalker {
      public:
        explicit ColumnWalker(const CellStore& store);
        // Calls f(r, const CellRef*) for every row of column c, with nullptr for an empty cell.
        // Columns must be walked in order, starting at 0.
        template <typename F>
        void walk(int c, F&& f);

      private:
        const CellStore& store_;
        std::vector<qint64> next_;  // per row: offset of field c in its line, -1 when none
    };

    bool textIsUtf8() const { return !text_ || text_->utf8; }
    // The columns are still the file's fields one to one: no column was inserted, removed or
    // added since the file was read (undoing such a change counts as none).
    bool keepsFileColumns() const {
        return text_ && !mapped() && cols_ == fileCols_ && baseCols_ == fileCols_;
    }
    // The line of the file row r was read from, changed since or not (false for a new or
    // emptied row), and whether the row is kept: it holds exactly what that line holds, in the
    // file's columns (not edited, or edited back to the line's texts). Saving writes a kept row
    // as its line's own bytes.
    bool sourceLine(int r, quint32& line, bool& kept) const {
        const quint32 h = order_[static_cast<std::size_t>(r)];
        if (h == kEmptyRow) return false;
        if (!(h & kOverlay)) {
            line = h;
            kept = keepsFileColumns();
            return true;
        }
        const std::size_t i = h & ~kOverlay;
        if (origin_[i] < 0) return false;
        line = static_cast<quint32>(origin_[i]);
        kept = keepsFileColumns() && editedRowMatchesLine(i);
        return true;
    }
    bool keptLine(int r, quint32& line) const {
        bool kept = false;
        return sourceLine(r, line, kept) && kept;
    }
    // A line's bytes without its line break, and its line break: CR LF, LF or CR, or nothing
    // after a last line that has none.
    QByteArrayView lineBytes(quint32 line) const {
        const CsvText::Line& l = text_->lines[line];
        return QByteArrayView(text_->bytes.constData() + l.start, l.size);
    }
    QByteArrayView lineBreak(quint32 line) const {
        const CsvText::Line& l = text_->lines[line];
        const qint64 at = l.start + l.size;
        const qint64 end = text_->bytes.size();
        const char* d = text_->bytes.constData();
        if (at >= end) return {};
        if (d[at] == '\n') return QByteArrayView(d + at, 1);
        if (d[at] != '\r') return {};
        return QByteArrayView(d + at, at + 1 < end && d[at + 1] == '\n' ? 2 : 1);
    }
    // The file's bytes of row r when it still stands as read (not edited, not new) and its
    // fields are written the writer's way (no text after a closing quote): then a text that
    // holds no quote stands in a cell only if it stands in these bytes, and a search can rule
    // the whole row out at once.
    bool fileLine(int r, QByteArrayView& bytes) const {
        const quint32 h = order_[static_cast<std::size_t>(r)];
        if (h == kEmptyRow || (h & kOverlay)) return false;
        const CsvText::Line& l = text_->lines[h];
        if (!(l.fields & CsvText::kCanonical)) return false;
        bytes = QByteArrayView(text_->bytes.constData() + l.start, l.size);
        return true;
    }

    // The file the rows were read from (null for a new document), and the line of it that row
    // r still stands as (false when the row was edited, added or left empty).
    const CsvText* fileText() const { return text_.get(); }
    bool fileLineIndex(int r, quint32& line) const {
        const quint32 h = order_[static_cast<std::size_t>(r)];
        if (h == kEmptyRow || (h & kOverlay)) return false;
        line = h;
        return true;
    }

    // What the document changed in its file, kept apart from it (crash recovery) and put back
    // over the same file: which field of the file each column shows (-1: none), and per row the
    // line it reads its other cells from with the texts set in it.
    int fileCols() const { return fileCols_; }
    int columnField(int c) const { return fileField(c); }
    std::shared_ptr<const CsvText> sharedFileText() const { return text_; }
    // Row r's line of the file (-1 for a new or emptied row); calls f(c, const QString&) for each
    // text set in it. False for a row that stands as its line holds it.
    template <typename F>
    bool visitSetTexts(int r, qint64& line, F&& f) const;
    // An empty store over a file's text (none for a document without file) whose columns show
    // the given fields of it (-1: none); its rows are added by appendLines and appendChangedRow.
    CellStore(std::shared_ptr<const CsvText> text, int fileCols,
              const std::vector<int>& columnFields);
    // Rows standing as the lines first..first+count-1 hold them (inside the text).
    void appendLines(quint32 first, quint32 count);
    // A row reading its other cells from line (-1: none) with the texts (column, text) set.
    void appendChangedRow(qint64 line, const std::vector<std::pair<int, QString>>& texts);

    // Rough count of the bytes the store holds, for memory accounting.
    std::size_t memoryBytes() const;
    // How many cell texts live in the overlay (edited or added rows); the cells an edited row
    // still reads from its line are not counted.
    std::size_t overlayCells() const;

  private:
    static constexpr quint32 kEmptyRow = 0xFFFFFFFFu;
    static constexpr quint32 kOverlay = 0x80000000u;

    QStringList baseRow(quint32 line) const;
    // Every text set in edited row i is the cell its line holds there.
    bool editedRowMatchesLine(std::size_t i) const;
    QString baseCell(quint32 line, int c) const;
    // An edited row: its texts, or the one text of a row of the file that holds no list.
    struct EditedRow {
        QStringList cells;
        QString one;
        int oneCol = -1;  // the column of one; -1 when the texts are in cells
    };
    EditedRow& overlayRow(int r);
    // The text set in column c of an edited row; null when none is.
    static const QString& editedText(const EditedRow& row, int c) {
        static const QString none;
        if (row.oneCol >= 0) return c == row.oneCol ? row.one : none;
        return c < row.cells.size() ? row.cells.at(c) : none;
    }
    // How many columns the row's texts reach (the last ones may be null).
    static int editedSize(const EditedRow& row) {
        return row.oneCol >= 0 ? row.oneCol + 1 : static_cast<int>(row.cells.size());
    }
    // Sets the text of column c (null: none); a row of the file with no other text set keeps it
    // without a list.
    static void setEditedText(EditedRow& row, int c, const QString& text, bool fromLine);
    // Inserts a text before column c, when the row's texts reach that far.
    static void insertEditedText(EditedRow& row, int c, const QString& text);
    static QStringList& editedList(EditedRow& row);
    // The text of column c of edited row i, its null texts read from the line it was made from.
    QString overlayCell(std::size_t i, int c) const;
    // A text as an edited row keeps it: an empty one must not read as a cell of the file.
    static QString kept(const QString& text);
    int baseFieldLimit() const { return std::min(cols_, baseCols_); }
    // Columns no longer match the file's fields one to one (a column was inserted or deleted
    // before others): fieldOf_ says where each column's cells lie.
    bool mapped() const { return !fieldOf_.empty(); }
    // The file field holding column c's cells, or -1 when the file holds none for it.
    int fileField(int c) const {
        if (mapped()) return fieldOf_[static_cast<std::size_t>(c)];
        return c < baseFieldLimit() ? c : -1;
    }
    void startMapping();
    void dropMappingIfPlain();
    std::vector<FieldSpan> lineFields(quint32 line) const;
    // The field of the line that starts at offset next, moving next past it (-1 at the end);
    // false when there is none.
    bool nextField(quint32 line, qint64& next, FieldSpan& field) const;

    int cols_ = 0;
    // The column count the file was read with.
    int fileCols_ = 0;
    // Fields of the text at this index or beyond were cut off by a smaller column count.
    int baseCols_ = 0;
    // Empty while column c is field c of the file (up to baseCols_); else, per column, its field
    // of the file or -1.
    std::vector<int> fieldOf_;
    std::shared_ptr<const CsvText> text_;
    std::vector<quint32> order_;
    std::vector<EditedRow> edited_;
    // For each edited row, the line of the text it was made from, or -1 for a new row; a null
    // text in the row, or none past its end, is that line's cell (empty for a new row).
    std::vector<qint64> origin_;
};

template <typename F>
void CellStore::visitRow(int r, F&& f) const {
    const quint32 h = order_[static_cast<std::size_t>(r)];
    if (h == kEmptyRow) return;
    if (h & kOverlay) {
        const std::size_t i = h & ~kOverlay;
        const EditedRow& row = edited_[i];
        const bool fromLine = origin_[i] >= 0;
        const int n = fromLine ? cols_ : std::min(editedSize(row), cols_);
        std::vector<FieldSpan> fields;  // of the row's line, read at its first null text
        bool read = false;
        for (int c = 0; c < n; ++c) {
            const QString& text = editedText(row, c);
            if (text.isNull() && fromLine) {
                if (!read) fields = lineFields(static_cast<quint32>(origin_[i]));
                read = true;
                const int p = fileField(c);
                if (p >= 0 && p < static_cast<int>(fields.size())) {
                    if (!f(c, CellRef(&fields[static_cast<std::size_t>(p)], text_->utf8))) return;
                    continue;
                }
            }
            if (!f(c, CellRef(&text))) return;
        }
        return;
    }
    const CsvText::Line& l = text_->lines[h];
    if (l.size == 0) return;
    const bool utf8 = text_->utf8;
    if (mapped()) {
        // Cells come in column order with none left out up to the last one the line holds, as
        // they do from a line read straight: a column the file has no field for is empty.
        const std::vector<FieldSpan> fields = lineFields(h);
        const auto has = [&](int c) {
            const int p = fieldOf_[static_cast<std::size_t>(c)];
            return p >= 0 && p < static_cast<int>(fields.size());
        };
        int last = cols_ - 1;
        while (last >= 0 && !has(last)) --last;
        static const QString kNoText;
        for (int c = 0; c <= last; ++c) {
            const CellRef cell =
                has(c)
                    ? CellRef(
                          &fields[static_cast<std::size_t>(fieldOf_[static_cast<std::size_t>(c)])],
                          utf8)
                    : CellRef(&kNoText);
            if (!f(c, cell)) return;
        }
        return;
    }
    const int limit = baseFieldLimit();
    const CsvScanner scanner(text_->bytes.constData() + l.start, l.size, text_->separator);
    scanner.scanLine(
        0, [&](int c, const FieldSpan& span) { return c < limit && f(c, CellRef(&span, utf8)); });
}

template <typename F>
bool CellStore::visitSetTexts(int r, qint64& line, F&& f) const {
    const quint32 h = order_[static_cast<std::size_t>(r)];
    if (h == kEmptyRow) {
        line = -1;
        return true;
    }
    if (!(h & kOverlay)) {
        line = h;
        return false;
    }
    const std::size_t i = h & ~kOverlay;
    line = origin_[i];
    const EditedRow& row = edited_[i];
    const int n = std::min(editedSize(row), cols_);
    bool any = line < 0;
    for (int c = 0; c < n; ++c) {
        const QString& text = editedText(row, c);
        if (text.isNull()) continue;
        any = true;
        f(c, text);
    }
    return any;
}

template <typename Lead, typename F>
void CellStore::visitRowByLead(int r, Lead&& mayVisit, F&& f) const {
    const quint32 h = order_[static_cast<std::size_t>(r)];
    if (h == kEmptyRow || (h & kOverlay) || mapped())
        return visitRow(r, [&](int c, const CellRef& cell) {
            return !mayVisit(cell.leadChar()) || f(c, cell);
        });
    const CsvText::Line& l = text_->lines[h];
    const char* p = text_->bytes.constData() + l.start;
    const qsizetype n = l.size;
    const qsizetype readable = text_->bytes.size() - l.start;
    const int limit = baseFieldLimit();
    const char sep = text_->separator;
    const bool utf8 = text_->utf8;
    if (n == 0) return;  // an empty line has no fields
    qsizetype start = 0;
    for (int c = 0; c < limit; ++c) {
        FieldSpan span;
        qsizetype end;
        if (start < n && p[start] == '"') {
            const qsizetype close = findClosingQuote(p, n, start);
            if (close < 0) {  // open to the end: the scanner knows how that reads
                const CsvScanner scanner(p, n, sep);
                scanner.scanLine(start, [&](int i, const FieldSpan& rest) {
                    const CellRef cell(&rest, utf8);
                    return c + i < limit && (!mayVisit(cell.leadChar()) || f(c + i, cell));
                });
                return;
            }
            end = findSeparator(p, n, close + 1, sep, readable);
            span =
                FieldSpan{p + start + 1, close - start - 1, p + close + 1, end - close - 1, true};
            span.bodyNeedsQuotes =
                end == close + 1 && fieldNeedsQuotes(span.body, span.bodySize, sep);
        } else {
            end = findSeparator(p, n, start, sep, readable);
            span = FieldSpan{p + start, end - start, nullptr, 0, false};
        }
        const CellRef cell(&span, utf8);
        if (mayVisit(cell.leadChar())) {
            span.printableAscii = !span.quoted && std::all_of(p + start, p + end, [](char ch) {
                return static_cast<unsigned char>(ch) - 0x20u < 0x5Fu;
            });
            if (!f(c, cell)) return;
        }
        if (end >= n) return;
        start = end + 1;  // past the separator; a trailing one leaves an empty last field
    }
}

template <typename F>
void CellStore::ColumnWalker::walk(int c, F&& f) {
    const CellStore& s = store_;
    if (s.mapped()) {  // columns no longer follow the fields: look each cell up
        for (int r = 0; r < s.rows(); ++r) {
            bool seen = false;
            s.visitRow(r, [&](int i, const CellRef& cell) {
                if (i < c) return true;
                if (i == c) {
                    seen = true;
                    f(r, &cell);
                }
                return false;
            });
            if (!seen) f(r, static_cast<const CellRef*>(nullptr));
        }
        return;
    }
    const bool inFile = c < s.baseFieldLimit();
    for (int r = 0; r < s.rows(); ++r) {
        const quint32 h = s.order_[static_cast<std::size_t>(r)];
        if (h == kEmptyRow) {
            f(r, static_cast<const CellRef*>(nullptr));
            continue;
        }
        const EditedRow* edited = nullptr;
        qint64 line = h;
        if (h & kOverlay) {
            const std::size_t i = h & ~kOverlay;
            edited = &s.edited_[i];
            line = s.origin_[i];
        }
        // The row's field c in its line, keeping the walk's place in that line.
        FieldSpan field;
        const bool inLine =
            line >= 0 && inFile &&
            s.nextField(static_cast<quint32>(line), next_[static_cast<std::size_t>(r)], field);
        if (edited && !editedText(*edited, c).isNull()) {
            const CellRef cell(&editedText(*edited, c));
            f(r, &cell);
            continue;
        }
        if (!inLine) {
            f(r, static_cast<const CellRef*>(nullptr));
            continue;
        }
        const CellRef cell(&field, s.text_->utf8);
        f(r, &cell);
    }
}

}  // namespace qg
