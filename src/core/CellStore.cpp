// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CellStore.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

#include "core/TextCodec.h"
#include "core/csv/CsvScanner.h"

namespace qg {

namespace {

QString decode(const char* data, qsizetype size, bool utf8) {
    return utf8 ? decodeUtf8(data, size) : fromWindows1252(data, size);
}

// Writes the body with each doubled quote made one, then the tail unchanged. The buffer starts at
// the raw size, which the result cannot exceed. The body a""b takes two rounds: a" is copied and
// the second quote skipped, then b, so 4 bytes become 3.
void unescapeQuoted(const FieldSpan& f, QByteArray& bytes) {
    bytes.resize(f.bodySize + f.tailSize);
    char* out = bytes.data();
    const char* p = f.body;
    const char* end = f.body + f.bodySize;
    while (p < end) {
        const auto* quote =
            static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
        if (!quote) {
            std::memcpy(out, p, static_cast<size_t>(end - p));
            out += end - p;
            break;
        }
        // Up to and with the first quote of a doubled pair.
        std::memcpy(out, p, static_cast<size_t>(quote - p + 1));
        out += quote - p + 1;
        p = quote + 2;
    }
    if (f.tailSize > 0) std::memcpy(out, f.tail, static_cast<size_t>(f.tailSize));
    out += f.tailSize;
    bytes.resize(out - bytes.constData());
}

QString decodeField(const FieldSpan& f, bool utf8) {
    if (!f.quoted) return decode(f.body, f.bodySize, utf8);
    QByteArray bytes;
    unescapeQuoted(f, bytes);
    return decode(bytes.constData(), bytes.size(), utf8);
}

}  // namespace

// Returns false when the cell has no span in the file or the file is not UTF-8. A plain field is a
// view into the file's bytes, a quoted one a view into scratch, so out then holds only until
// scratch changes or is destroyed.
bool CellRef::utf8(QByteArrayView& out, QByteArray& scratch) const {
    if (!span_ || !utf8_) return false;
    if (!span_->quoted) {
        out = QByteArrayView(span_->body, span_->bodySize);
        return true;
    }
    unescapeQuoted(*span_, scratch);
    out = scratch;
    return true;
}

// Unlike utf8(), serves a file in either encoding and says which; the flag is left untouched when
// the result is false.
bool CellRef::fileBytes(QByteArrayView& out, QByteArray& scratch, bool& utf8) const {
    if (!span_) return false;
    utf8 = utf8_;
    if (!span_->quoted) {
        out = QByteArrayView(span_->body, span_->bodySize);
        return true;
    }
    unescapeQuoted(*span_, scratch);
    out = scratch;
    return true;
}

QString CellRef::text() const {
    return text_ ? *text_ : decodeField(*span_, utf8_);
}

// Rows are handles in order_: kEmptyRow, the number of a line in text_, or, with kOverlay set, an
// index into edited_. A new store is all kEmptyRow.
CellStore::CellStore(int cols, int rows)
    : cols_(cols), baseCols_(cols), order_(static_cast<std::size_t>(rows), kEmptyRow) {}

CellStore::CellStore(std::shared_ptr<const CsvText> text, int cols)
    : cols_(cols), fileCols_(cols), baseCols_(cols), text_(std::move(text)) {
    order_.resize(text_->lines.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<quint32>(i);
}

// Makes no rows: order_ stays empty until appendLines and appendChangedRow fill it. Without a text
// fileCols_ is 0, so every field number becomes -1, which means no field.
CellStore::CellStore(std::shared_ptr<const CsvText> text, int fileCols,
                     const std::vector<int>& columnFields)
    : cols_(static_cast<int>(columnFields.size())),
      fileCols_(text ? fileCols : 0),
      baseCols_(fileCols_),
      fieldOf_(columnFields),
      text_(std::move(text)) {
    for (int& field : fieldOf_)
        if (field >= fileCols_) field = -1;
    dropMappingIfPlain();
}

// All or nothing: a range that runs past the last line appends no row.
void CellStore::appendLines(quint32 first, quint32 count) {
    const std::size_t lines = text_ ? text_->lines.size() : 0;
    if (std::size_t(first) + count > lines) return;
    order_.reserve(order_.size() + count);
    for (quint32 i = 0; i < count; ++i) order_.push_back(first + i);
}

// A line number past the text becomes -1, which makes a row of only the given texts; columns
// outside the store are skipped. A null text has to pass through kept(), or it would mean the
// line's cell.
void CellStore::appendChangedRow(qint64 line, const std::vector<std::pair<int, QString>>& texts) {
    if (!text_ || line >= static_cast<qint64>(text_->lines.size())) line = -1;
    EditedRow row;
    for (const auto& [c, text] : texts)
        if (c >= 0 && c < cols_) setEditedText(row, c, kept(text), line >= 0);
    order_.push_back(static_cast<quint32>(edited_.size()) | kOverlay);
    edited_.push_back(std::move(row));
    origin_.push_back(line);
}

std::vector<FieldSpan> CellStore::lineFields(quint32 line) const {
    const CsvText::Line& l = text_->lines[line];
    std::vector<FieldSpan> fields;
    if (l.size == 0) return fields;  // an empty line has no fields
    fields.reserve(l.fields & ~CsvText::kCanonical);
    const CsvScanner scanner(text_->bytes.constData() + l.start, l.size, text_->separator);
    scanner.scanLine(0, [&](int, const FieldSpan& f) { fields.push_back(f); });
    return fields;
}

// Steps through a line by the byte offset next, which is -1 once the line is used up. With a comma
// as separator, a,b moves it from 0 to 2 to -1. After a trailing separator next equals the line's
// size, and the following call returns false for that empty field.
bool CellStore::nextField(quint32 line, qint64& next, FieldSpan& field) const {
    if (next < 0) return false;
    const CsvText::Line& l = text_->lines[line];
    // An empty line has no fields; the end of the line after a separator is an empty field.
    if (l.size == 0 || next == l.size) {
        next = -1;
        return false;
    }
    const char* bytes = text_->bytes.constData() + l.start;
    const CsvScanner scanner(bytes, l.size, text_->separator);
    bool found = false;
    scanner.scanLine(next, [&](int, const FieldSpan& span) {
        field = span;
        found = true;
        return false;
    });
    if (!found) {
        next = -1;
        return false;
    }
    // The tail stands after the closing quote, so the end of a quoted body would be that quote and
    // not the separator.
    const char* end = field.quoted ? field.tail + field.tailSize : field.body + field.bodySize;
    const qint64 after = end - bytes;
    next = after < l.size ? after + 1 : -1;  // past the separator, if one follows
    return true;
}

QStringList CellStore::baseRow(quint32 line) const {
    const CsvText::Line& l = text_->lines[line];
    const bool utf8 = text_->utf8;
    QStringList cells;
    // Mapped columns may take fields in any order, so the whole line is split first. This branch
    // gives exactly cols_ cells; the plain one below may give fewer, which row() fills up.
    if (mapped()) {
        const std::vector<FieldSpan> fields = lineFields(line);
        cells.reserve(cols_);
        for (int c = 0; c < cols_; ++c) {
            const int p = fieldOf_[static_cast<std::size_t>(c)];
            cells.append(p >= 0 && p < static_cast<int>(fields.size())
                             ? decodeField(fields[static_cast<std::size_t>(p)], utf8)
                             : QString());
        }
        return cells;
    }
    const int limit = baseFieldLimit();
    cells.reserve(std::min<int>(static_cast<int>(l.fields & ~CsvText::kCanonical), limit));
    const CsvScanner scanner(text_->bytes.constData() + l.start, l.size, text_->separator);
    if (l.size > 0)
        scanner.scanLine(0, [&](int i, const FieldSpan& f) {
            if (i < limit) cells.append(decodeField(f, utf8));
        });
    return cells;
}

QString CellStore::baseCell(quint32 line, int c) const {
    const CsvText::Line& l = text_->lines[line];
    const int p = fileField(c);
    if (p < 0 || p >= static_cast<int>(l.fields & ~CsvText::kCanonical)) return {};
    QString out;
    const CsvScanner scanner(text_->bytes.constData() + l.start, l.size, text_->separator);
    scanner.scanLine(0, [&](int i, const FieldSpan& f) {
        if (i < p) return true;
        out = decodeField(f, text_->utf8);
        return false;
    });
    return out;
}

QString CellStore::cell(int c, int r) const {
    if (r < 0 || r >= rows() || c < 0 || c >= cols_) return {};
    const quint32 h = order_[static_cast<std::size_t>(r)];
    // Ruled out first, because kEmptyRow is neither an index into edited_ nor a line number.
    if (h == kEmptyRow) return {};
    if (h & kOverlay) return overlayCell(h & ~kOverlay, c);
    return baseCell(h, c);
}

// Null and empty differ here: null passes the question on to the row's line, while an empty text
// hides the line's cell. Without a line, null reads as empty.
QString CellStore::overlayCell(std::size_t i, int c) const {
    const QString& text = editedText(edited_[i], c);
    if (!text.isNull()) return text;
    return origin_[i] < 0 ? QString() : baseCell(static_cast<quint32>(origin_[i]), c);
}

// A lone changed cell of a file row stays in one and oneCol, which spares a list padded up to its
// column. Setting column 7 and then 2 makes a list of 8 texts, null except at those two places. A
// null text takes a change back.
void CellStore::setEditedText(EditedRow& row, int c, const QString& text, bool fromLine) {
    if (row.oneCol == c) {
        row.one = text;
        if (text.isNull()) row.oneCol = -1;
    } else if (text.isNull() && c >= editedSize(row)) {
        // Nothing set there already.
    } else if (fromLine && row.oneCol < 0 && row.cells.isEmpty()) {
        row.one = text;
        row.oneCol = c;
    } else {
        QStringList& cells = editedList(row);
        if (cells.size() <= c) cells.resize(c + 1);  // the cells between still read from the line
        cells[c] = text;
    }
}

// Opens a place at c and moves later texts one to the right. A row that ends before c needs
// nothing, as its missing cells already read as null.
void CellStore::insertEditedText(EditedRow& row, int c, const QString& text) {
    if (editedSize(row) <= c) return;
    if (row.oneCol >= 0 && text.isNull()) {
        ++row.oneCol;  // it stands at c or after it
        return;
    }
    editedList(row).insert(c, text);
}

// Turns a lone text into list form, so that one at column 2 becomes null, null, text. Resetting
// oneCol keeps a single form in use at a time.
QStringList& CellStore::editedList(EditedRow& row) {
    if (row.oneCol >= 0) {
        row.cells = QStringList(row.oneCol + 1);
        row.cells[row.oneCol] = std::move(row.one);
        row.one = QString();
        row.oneCol = -1;
    }
    return row.cells;
}

QString CellStore::kept(const QString& text) {
    static const QString empty = QStringLiteral("");
    return text.isNull() ? empty : text;
}

bool CellStore::cellIsEmpty(int c, int r) const {
    return cell(c, r).isEmpty();
}

// The first change to a row gives it an entry. origin_ and edited_ grow together and share one
// index, and the line number is saved before the new handle overwrites it. The reference holds
// only until edited_ grows again.
CellStore::EditedRow& CellStore::overlayRow(int r) {
    quint32& h = order_[static_cast<std::size_t>(r)];
    if (h != kEmptyRow && (h & kOverlay)) return edited_[h & ~kOverlay];
    // A row of the file starts with every cell still read from its line.
    origin_.push_back(h == kEmptyRow ? -1 : static_cast<qint64>(h));
    h = static_cast<quint32>(edited_.size()) | kOverlay;
    edited_.emplace_back();
    return edited_.back();
}

void CellStore::setCell(int c, int r, const QString& text) {
    if (r < 0 || r >= rows() || c < 0 || c >= cols_) return;
    // Without this check, emptying an empty cell would turn a file row into an edited one for
    // nothing.
    if (text.isEmpty() && cellIsEmpty(c, r)) return;
    EditedRow& row = overlayRow(r);
    // Read after overlayRow, which has by now made the handle an index into edited_.
    const std::size_t i = order_[static_cast<std::size_t>(r)] & ~kOverlay;
    setEditedText(row, c, kept(text), origin_[i] >= 0);
}

void CellStore::resize(int cols, int rows) {
    // Going from 5 columns to 3 and back to 5 must leave columns 3 and 4 empty, so both the file's
    // limit and the edited texts are cut to the narrower width.
    if (cols < cols_) {
        baseCols_ = std::min(baseCols_, cols);
        for (EditedRow& row : edited_) {
            if (row.oneCol >= cols) {
                row.one = QString();
                row.oneCol = -1;
            }
            if (row.cells.size() > cols) row.cells.resize(cols);
        }
    }
    if (mapped()) fieldOf_.resize(static_cast<std::size_t>(std::max(0, cols)), -1);
    cols_ = cols;
    order_.resize(static_cast<std::size_t>(std::max(0, rows)), kEmptyRow);
    dropMappingIfPlain();
}

// The numbers of rows and columns stay. A RowTake made earlier must not be restored after this,
// since its handles name lines and entries dropped here.
void CellStore::clearCells() {
    std::fill(order_.begin(), order_.end(), kEmptyRow);
    edited_.clear();
    origin_.clear();
    text_.reset();
    fieldOf_.clear();
    baseCols_ = cols_;
}

// Writes out which field each column reads now, so that columns can then be cut, inserted or moved
// one by one.
void CellStore::startMapping() {
    if (mapped()) return;
    std::vector<int> fields(static_cast<std::size_t>(cols_));
    for (int c = 0; c < cols_; ++c) fields[static_cast<std::size_t>(c)] = fileField(c);
    fieldOf_ = std::move(fields);
}

// Back to the plain form when the columns follow the fields again (undo usually gets there):
// the fast paths that read whole lines then apply once more.
void CellStore::dropMappingIfPlain() {
    if (!mapped()) return;
    if (static_cast<int>(fieldOf_.size()) != cols_)
        fieldOf_.resize(static_cast<std::size_t>(cols_), -1);
    // Plain means fields 0 to k-1 in order, then only -1. The map 0 1 -1 -1 is plain and gives
    // baseCols_ 2; 0 2 1 -1 stops at k 1, meets field 2 and stays mapped.
    int k = 0;
    while (k < cols_ && fieldOf_[static_cast<std::size_t>(k)] == k) ++k;
    for (int c = k; c < cols_; ++c)
        if (fieldOf_[static_cast<std::size_t>(c)] != -1) return;
    std::vector<int>().swap(fieldOf_);
    baseCols_ = k;
}

QStringList CellStore::row(int r) const {
    if (r < 0 || r >= rows()) return {};
    const quint32 h = order_[static_cast<std::size_t>(r)];
    QStringList cells;
    if (h != kEmptyRow && (h & kOverlay)) {
        const std::size_t i = h & ~kOverlay;
        // editedList moves texts out of the row it gets, so it works on a copy and the stored row
        // keeps its form.
        EditedRow copy = edited_[i];  // shares its texts
        cells = std::move(editedList(copy));
        // Null places are filled from the line: null, x over the line a, b, c gives a, x, c. A
        // cell set to empty is not null and stays empty.
        if (origin_[i] >= 0) {
            const QStringList line = baseRow(static_cast<quint32>(origin_[i]));
            if (cells.size() < line.size()) cells.resize(line.size());
            for (qsizetype c = 0; c < line.size(); ++c)
                if (cells.at(c).isNull()) cells[c] = line.at(c);
        }
    } else if (h != kEmptyRow) {
        cells = baseRow(h);
    }
    if (cells.size() > cols_) cells.resize(cols_);
    while (cells.size() < cols_) cells.append(QString());
    return cells;
}

// origin_ still names the line, so editedRowMatchesLine can compare the new texts with it.
void CellStore::setRow(int r, QStringList cells) {
    if (r < 0 || r >= rows()) return;
    if (cells.size() > cols_) cells.resize(cols_);
    // Every cell is set: none is read from the line any more.
    while (cells.size() < cols_) cells.append(QString());
    for (QString& text : cells) text = kept(text);
    EditedRow& row = overlayRow(r);
    row.one = QString();
    row.oneCol = -1;
    row.cells = std::move(cells);
}

void CellStore::writeRow(int c, int r, const QStringList& texts) {
    if (r < 0 || r >= rows() || c < 0 || c >= cols_ || texts.isEmpty()) return;
    const int n = std::min<int>(texts.size(), cols_ - c);
    quint32& h = order_[static_cast<std::size_t>(r)];
    // Only for a row with no entry yet, which gets all its texts at once. A row already edited
    // goes on to the loop below, which reuses its entry.
    if (c == 0 && n == cols_ && (h == kEmptyRow || !(h & kOverlay))) {
        // The whole row is new: its old texts need not be read.
        QStringList cells = n == texts.size() ? texts : texts.mid(0, n);
        for (QString& text : cells) text = kept(text);
        origin_.push_back(h == kEmptyRow ? -1 : static_cast<qint64>(h));
        h = static_cast<quint32>(edited_.size()) | kOverlay;
        edited_.push_back(EditedRow{std::move(cells), {}, -1});
        return;
    }
    bool anyText = false;
    for (int j = 0; j < n && !anyText; ++j) anyText = !texts.at(j).isEmpty();
    if (!anyText) {
        // Empty texts over empty cells leave the row as it is.
        bool empty = true;
        for (int j = 0; j < n && empty; ++j) empty = cellIsEmpty(c + j, r);
        if (empty) return;
    }
    EditedRow& row = overlayRow(r);
    const bool fromLine = origin_[order_[static_cast<std::size_t>(r)] & ~kOverlay] >= 0;
    for (int j = 0; j < n; ++j) setEditedText(row, c + j, kept(texts.at(j)), fromLine);
}

void CellStore::reserveEditedRows(std::size_t more) {
    edited_.reserve(edited_.size() + more);
    origin_.reserve(origin_.size() + more);
}

// The texts need no padding and no kept(): with origin_ -1, a null or missing text reads as empty.
void CellStore::appendRow(QStringList cells) {
    if (cells.size() > cols_) cells.resize(cols_);
    order_.push_back(static_cast<quint32>(edited_.size()) | kOverlay);
    edited_.push_back(EditedRow{std::move(cells), {}, -1});
    origin_.push_back(-1);
}

// Only the handle goes. Erasing the entry in edited_ would shift the indexes that other handles
// hold, and those in a RowTake.
void CellStore::removeRow(int r) {
    if (r < 0 || r >= rows()) return;
    order_.erase(order_.begin() + r);
}

void CellStore::insertRow(int r, QStringList cells) {
    r = std::clamp(r, 0, rows());
    if (cells.size() > cols_) cells.resize(cols_);
    order_.insert(order_.begin() + r, static_cast<quint32>(edited_.size()) | kOverlay);
    edited_.push_back(EditedRow{std::move(cells), {}, -1});
    origin_.push_back(-1);
}

void CellStore::insertEmptyRows(int r, int count) {
    r = std::clamp(r, 0, rows());
    order_.insert(order_.begin() + r, static_cast<std::size_t>(std::max(0, count)), kEmptyRow);
}

// rows must be ascending, without duplicates and inside the store, because the pass looks for one
// number at a time. Handles a b c d with rows 1 and 3 give the take b d and leave a c.
CellStore::RowTake CellStore::takeRows(std::vector<int> rows) {
    RowTake take;
    take.handles.reserve(rows.size());
    // One pass: kept handles slide down over the taken ones.
    std::size_t write = 0, next = 0;
    for (std::size_t read = 0; read < order_.size(); ++read) {
        if (next < rows.size() && static_cast<std::size_t>(rows[next]) == read) {
            take.handles.push_back(order_[read]);
            ++next;
        } else {
            order_[write++] = order_[read];
        }
    }
    assert(next == rows.size());
    order_.resize(write);
    take.rows = std::move(rows);
    return take;
}

// Undoes takeRows; take.rows are positions in the full list. With a c left and b d taken from 1
// and 3, place 3 gets d, 2 gets c, 1 gets b and 0 gets a. Going backwards, read never passes
// write, so no handle is overwritten before it has moved.
void CellStore::restoreRows(const RowTake& take) {
    const std::size_t kept = order_.size();
    order_.resize(kept + take.rows.size());
    // From the end backwards, so that every handle moves once.
    std::size_t read = kept, write = order_.size(), next = take.rows.size();
    while (write > 0) {
        --write;
        if (next > 0 && static_cast<std::size_t>(take.rows[next - 1]) == write) {
            --next;
            order_[write] = take.handles[next];
        } else {
            order_[write] = order_[--read];
        }
    }
}

// Restoring this take inserts new empty rows at the given places, which must be ascending as for
// takeRows.
CellStore::RowTake CellStore::emptyRows(std::vector<int> rows) {
    RowTake take;
    take.handles.assign(rows.size(), kEmptyRow);
    take.rows = std::move(rows);
    return take;
}

// Row first + i gets the handle from first + order[i]: order 2 0 1 turns a b c into c a b. order
// must be a permutation, or rows would be doubled and lost.
void CellStore::permuteRows(int first, const std::vector<int>& order) {
    assert(first >= 0 && first + static_cast<int>(order.size()) <= rows());
    // Through a copy kept for the next sort on this thread: the pages of a fresh one would be
    // touched for the first time on every sort of a big document.
    thread_local std::unique_ptr<quint32[]> moved;
    thread_local std::size_t room = 0;
    if (room < order.size()) {
        moved.reset(new quint32[order.size()]);
        room = order.size();
    }
    const quint32* from = order_.data() + first;
    for (std::size_t i = 0; i < order.size(); ++i)
        moved[i] = from[static_cast<std::size_t>(order[i])];
    std::copy(moved.get(), moved.get() + order.size(), order_.begin() + first);
}

namespace {

// Whether a field of the file holds the text; a plain field is compared in place while both are
// ASCII, anything else decoded.
bool fieldHolds(const FieldSpan& f, const QString& text, bool utf8) {
    if (!f.quoted) {
        const auto* b = reinterpret_cast<const unsigned char*>(f.body);
        const auto* t = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype n = f.bodySize, m = text.size();
        qsizetype k = 0;
        // ASCII bytes mean the same in both encodings, so up to the first other character byte k
        // and UTF-16 unit k correspond.
        for (; k < n && k < m; ++k) {
            if (b[k] >= 0x80 || t[k] >= 0x80) break;
            if (b[k] != t[k]) return false;
        }
        // One side has run out, so they are equal only if both have: ab against abc is false. A
        // stop at a non-ASCII character goes on to decoding.
        if (k == n || k == m) return k == n && k == m;
    }
    return decodeField(f, utf8) == text;
}

}  // namespace

// origin_[i] must not be negative, as it picks the line. Column c is compared with field c without
// regard to fieldOf_, so the answer fits unmapped columns. Null texts count as equal, and the scan
// ends at the first difference or after the last edited cell.
bool CellStore::editedRowMatchesLine(std::size_t i) const {
    const EditedRow& row = edited_[i];
    const int n = std::min(editedSize(row), cols_);
    const CsvText::Line& l = text_->lines[static_cast<std::size_t>(origin_[i])];
    bool same = true;
    int fields = 0;
    if (l.size > 0) {  // an empty line has no fields
        const CsvScanner scanner(text_->bytes.constData() + l.start, l.size, text_->separator);
        scanner.scanLine(0, [&](int c, const FieldSpan& f) {
            if (c >= n) return false;
            fields = c + 1;
            const QString& text = editedText(row, c);
            same = text.isNull() || fieldHolds(f, text, text_->utf8);
            return same;
        });
    }
    // Texts set past the line's last field stand for empty cells of the line.
    for (int c = fields; c < n && same; ++c) same = editedText(row, c).isEmpty();
    return same;
}

// Saves the column layout before changing it, for restoreColumn. The loop covers all of edited_
// rather than order_, because rows removed by takeRows may come back and must have lost the column
// too.
CellStore::ColumnCut CellStore::cutColumn(int c) {
    ColumnCut cut;
    cut.col = c;
    cut.baseCols = baseCols_;
    cut.fieldOf = fieldOf_;
    cut.overlayRows = edited_.size();
    for (std::size_t i = 0; i < edited_.size(); ++i) {
        EditedRow& row = edited_[i];
        if (editedSize(row) <= c) continue;
        // In a row made from a line every text is kept, the empty and the null (the line's
        // cell) ones too: restored, a missing one would read the line's cell.
        const QString& text = editedText(row, c);
        if (!text.isEmpty() || origin_[i] >= 0)
            cut.overlayTexts.emplace_back(static_cast<quint32>(i), text);
        if (row.oneCol == c) {
            row.one = QString();
            row.oneCol = -1;
        } else if (row.oneCol > c) {
            --row.oneCol;
        } else {
            row.cells.removeAt(c);
        }
    }
    // Cutting the last plain column only lowers the limit. Another cut shifts later columns
    // against their fields and needs the map: 0 1 2 3 without column 1 is 0 2 3.
    if (c == cols_ - 1 && !mapped()) {
        baseCols_ = std::min(baseCols_, c);
    } else {
        startMapping();
        fieldOf_.erase(fieldOf_.begin() + c);
    }
    --cols_;
    dropMappingIfPlain();
    return cut;
}

// The columns must stand as the cut left them, since fieldOf_ and baseCols_ are put back whole;
// later column changes have to be undone first.
void CellStore::restoreColumn(const ColumnCut& cut) {
    const int c = cut.col;
    // Rows made from a line read the column from it again: those edited after the cut never
    // held it, the others get their kept texts back below. A row too short to hold the column
    // reads it from its line already, or holds nothing there.
    for (std::size_t i = 0; i < edited_.size(); ++i)
        insertEditedText(edited_[i], c, origin_[i] >= 0 ? QString() : kept({}));
    ++cols_;
    fieldOf_ = cut.fieldOf;
    fieldOf_.shrink_to_fit();
    baseCols_ = cut.baseCols;
    // The saved indexes still fit because edited_ grows only at its end. A null text hands the
    // cell back to the line.
    for (const auto& [index, text] : cut.overlayTexts)
        setEditedText(edited_[index], c, text, origin_[index] >= 0);
}

// At the right end of a plain store the limit alone keeps the new column off the file. Elsewhere
// the map takes a -1: 0 1 2 with a column inserted at 1 becomes 0 -1 1 2.
void CellStore::insertColumn(int c) {
    c = std::clamp(c, 0, cols_);
    if (c == cols_ && !mapped()) {
        baseCols_ = std::min(baseCols_, c);
        ++cols_;
        return;
    }
    startMapping();
    fieldOf_.insert(fieldOf_.begin() + c, -1);
    ++cols_;
    // The new column has no field in the file: a null text there reads as empty.
    for (EditedRow& row : edited_) insertEditedText(row, c, QString());
    dropMappingIfPlain();
}

// order[i] is the old column that comes to place i, and newPlace is the inverse: order 2 0 1 gives
// newPlace 1 2 0. Lists are rebuilt through order, while a lone text only needs its new place.
void CellStore::permuteColumns(const std::vector<int>& order) {
    assert(static_cast<int>(order.size()) == cols_);
    startMapping();
    std::vector<int> fields(order.size());
    std::vector<int> newPlace(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto from = static_cast<std::size_t>(order[i]);
        fields[i] = fieldOf_[from];
        newPlace[from] = static_cast<int>(i);
    }
    fieldOf_ = std::move(fields);
    for (EditedRow& row : edited_) {
        if (row.oneCol >= 0) {
            row.oneCol = newPlace[static_cast<std::size_t>(row.oneCol)];
            continue;
        }
        if (row.cells.isEmpty()) continue;
        QStringList moved(cols_);
        for (int i = 0; i < cols_; ++i)
            if (order[static_cast<std::size_t>(i)] < row.cells.size())
                moved[i] = row.cells.at(order[static_cast<std::size_t>(i)]);
        // A null text reads the line's field (or nothing): no need to keep trailing ones.
        while (!moved.isEmpty() && moved.constLast().isNull()) moved.removeLast();
        row.cells = std::move(moved);
    }
    dropMappingIfPlain();
}

CellStore::ColumnWalker::ColumnWalker(const CellStore& store)
    : store_(store), next_(static_cast<std::size_t>(store.rows()), 0) {}

// Counts emptied cells too, as their text is not null, and entries that no row in order_ names any
// more.
std::size_t CellStore::overlayCells() const {
    std::size_t n = 0;
    for (const EditedRow& row : edited_)
        n += row.oneCol >= 0 ? 1
                             : static_cast<std::size_t>(
                                   std::count_if(row.cells.begin(), row.cells.end(),
                                                 [](const QString& t) { return !t.isNull(); }));
    return n;
}

// An estimate from capacities, with two bytes for each UTF-16 unit. Shared text data is counted
// once for every holder, so the sum can exceed what is really allocated for it.
std::size_t CellStore::memoryBytes() const {
    std::size_t bytes = order_.capacity() * sizeof(quint32) +
                        edited_.capacity() * sizeof(EditedRow) + fieldOf_.capacity() * sizeof(int);
    if (text_)
        bytes += static_cast<std::size_t>(text_->bytes.capacity()) +
                 text_->lines.capacity() * sizeof(CsvText::Line);
    for (const EditedRow& row : edited_) {
        bytes += static_cast<std::size_t>(row.cells.capacity()) * sizeof(QString);
        for (const QString& s : row.cells) bytes += static_cast<std::size_t>(s.capacity()) * 2 + 16;
        if (row.oneCol >= 0) bytes += static_cast<std::size_t>(row.one.capacity()) * 2 + 16;
    }
    return bytes;
}

}  // namespace qg
