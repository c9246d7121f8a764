// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sheet/SheetTable.h"

#include <QLocale>
#include <algorithm>
#include <cstring>

#include "core/Error.h"
#include "core/sheet/ZipArchive.h"

namespace qg {

namespace {

// Builds the CSV text of one sheet in memory and hands it to the CSV reader. For each row the
// caller uses beginRow, addCell and endRow; finish comes last and empties the table. Cells gather
// in cells_ with their text in cellText_, until endRow sorts them, drops overwritten ones and has
// writeLine append a line to text_, its start and field count noted in lines_. Empty rows are only
// counted in nextRow_ until a row with text follows. The row, column and text limits are checked
// before text_ grows, and going beyond one throws Error.
bool needsQuotes(QByteArrayView text) {
    for (const char ch : text)
        if (ch == ',' || ch == '"' || ch == '\r' || ch == '\n') return true;
    return false;
}

}  // namespace

SheetTable::SheetTable(QString sheetName, const SheetLimits& limits)
    : sheetName_(std::move(sheetName)), limits_(limits) {}

void SheetTable::tooMany(const char* what, qint64 position, qint64 limit) const {
    const QLocale english(QLocale::English);
    throw Error(QStringLiteral("the sheet \"%1\" reaches %2 %3, beyond the %4 %2s a sheet can "
                               "have")
                    .arg(sheetName_, QLatin1String(what), english.toString(position),
                         english.toString(limit)));
}

void SheetTable::grow(qint64 more) {
    if (text_.size() + more > limits_.maxTextBytes) tooMuchText();
}

void SheetTable::tooMuchText() const {
    throw Error(QStringLiteral("the sheet \"%1\" holds more than %2 of text, more than is "
                               "read at once")
                    .arg(sheetName_, byteSize(limits_.maxTextBytes)));
}

void SheetTable::beginRow(qint64 row) {
    // nextRow_ is the 0-based row below the last one ended, so it is also that last row's number
    // counted from 1. After row 5 it is 5, and a row at position 2 gives "row 3 comes after row
    // 5".
    if (row < nextRow_)
        throw Error(QStringLiteral("the rows of the sheet \"%1\" are out of order (row %2 comes "
                                   "after row %3)")
                        .arg(sheetName_)
                        .arg(row + 1)
                        .arg(nextRow_));
    row_ = row;
    cells_.clear();
    cellText_.clear();
}

void SheetTable::addCell(qint64 col, QByteArrayView utf8, qint64 count) {
    // This comes before the column check, so a long run of empty cells past maxCols is no error.
    if (utf8.isEmpty() || count <= 0) return;
    if (col + count > limits_.maxCols) tooMany("column", col + count, limits_.maxCols);
    if (cellText_.size() + utf8.size() > limits_.maxTextBytes) tooMuchText();
    // A run of equal cells shares its text.
    const qsizetype at = cellText_.size();
    cellText_.append(utf8.data(), utf8.size());
    // Cells keep an offset rather than a pointer, since cellText_ may move as it grows.
    for (qint64 i = 0; i < count; ++i) cells_.push_back({col + i, at, utf8.size()});
}

void SheetTable::endRow(qint64 count) {
    if (row_ < 0) return;
    // Leaving -1 behind makes a second endRow without a beginRow do nothing.
    const qint64 row = std::exchange(row_, -1);
    nextRow_ = row + count;
    if (cells_.empty()) return;  // empty rows are written only when a row with text follows
    if (row + count > limits_.maxRows) tooMany("row", row + count, limits_.maxRows);
    // The last cell given for a column counts.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Cell& a, const Cell& b) { return a.col < b.col; });
    std::vector<Cell> unique;
    unique.reserve(cells_.size());
    // The stable sort leaves equal columns in the order they were given, so the later cell
    // replaces the earlier one here.
    for (const Cell& cell : cells_) {
        if (!unique.empty() && unique.back().col == cell.col)
            unique.back() = cell;
        else
            unique.push_back(cell);
    }
    cells_ = std::move(unique);
    // lines_.size() is the row the next line stands for. With 2 lines written and row 4 to come,
    // rows 2 and 3 become blank lines first.
    while (static_cast<qint64>(lines_.size()) < row) {
        grow(2);
        lines_.push_back({text_.size(), 0});
        text_.append("\r\n", 2);
    }
    const qsizetype lineStart = text_.size();
    writeLine();
    const qsizetype lineSize = text_.size() - lineStart;
    const qint64 fields = lines_.back().fields;
    for (qint64 i = 1; i < count; ++i) {
        grow(lineSize);
        lines_.push_back({text_.size(), fields});
        text_.append(text_.constData() + lineStart, lineSize);
    }
}

void SheetTable::writeLine() {
    qint64 fields = 0;
    // An upper bound, not the exact size: the line end, a comma per column before the last, and
    // each text with all its characters doubled and two quotes around it. For a in column 0 and b"
    // in column 3 that is 2 + 3 + 4 + 6 = 15 bytes, where 11 are written.
    qint64 bytes = 2 + cells_.back().col;
    for (const Cell& cell : cells_) bytes += 2 * cell.size + 2;
    grow(bytes);
    lines_.push_back({text_.size(), 0});
    const auto separate = [&] {
        // fields counts the fields begun, so the first gets no comma. A lone cell in column 2 is
        // preceded by two commas and leaves fields at 3.
        if (fields > 0) text_.append(',');
        ++fields;
    };
    for (const Cell& cell : cells_) {
        while (fields < cell.col) separate();
        separate();
        const QByteArrayView body(cellText_.constData() + cell.at, cell.size);
        if (!needsQuotes(body)) {
            text_.append(body.data(), body.size());
            continue;
        }
        text_.append('"');
        for (const char ch : body) {
            if (ch == '"') text_.append('"');
            text_.append(ch);
        }
        text_.append('"');
    }
    text_.append("\r\n", 2);
    lines_.back().fields = fields;
    width_ = std::max(width_, fields);
}

std::optional<ParsedCsv> SheetTable::finish(int firstColumnWidth, const ReadProgress& progress) {
    if (lines_.empty()) return std::nullopt;
    // Every line as wide as the widest, as the program writes rows: padded in place from the
    // end, so no second copy of the text is made.
    qint64 extra = 0;
    // A blank line already counts as one empty field, so at width 3 it gets two commas, not three.
    for (const Line& line : lines_) extra += width_ - std::max<qint64>(line.fields, 1);
    if (extra > 0) {
        grow(extra);
        const qsizetype oldSize = text_.size();
        text_.resize(oldSize + extra);
        char* data = text_.data();
        qsizetype end = oldSize;
        qsizetype dest = text_.size();
        // A line's new place is never before its old one, so going from the last line up
        // overwrites only text already moved. end is where the line below began, and the 2 taken
        // off is its CR LF.
        for (std::size_t i = lines_.size(); i-- > 0;) {
            const qsizetype start = lines_[i].start;
            const qsizetype body = end - start - 2;
            const qint64 pad = width_ - std::max<qint64>(lines_[i].fields, 1);
            dest -= body + pad + 2;
            std::memmove(data + dest, data + start, static_cast<std::size_t>(body));
            std::memset(data + dest + body, ',', static_cast<std::size_t>(pad));
            data[dest + body + pad] = '\r';
            data[dest + body + pad + 1] = '\n';
            end = start;
        }
    }
    std::vector<Line>().swap(lines_);
    CsvBytes bytes;
    bytes.bytes = std::move(text_);
    bytes.end = bytes.bytes.size();
    bytes.encoding = TextEncoding::Utf8;
    return parseCsv(bytes, QLatin1Char(','), firstColumnWidth, progress);
}

}  // namespace qg
