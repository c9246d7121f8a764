// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clipboard/ClipboardData.h"

#include <algorithm>
#include <optional>

#include "core/clipboard/CellsMime.h"
#include "core/clipboard/TabText.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvScanner.h"
#include "core/csv/CsvWriter.h"
#include "core/csv/SeparatorRecognition.h"
#include "core/export/MarkupText.h"

namespace qg {

namespace {

// True when markupText gives the text back as it is: no markup or control characters, no
// surrogates and no non-characters it would replace.
bool isPlainMarkup(const QString& text) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || u == u'&' || u == u'<' || u == u'>' || u == 0xFFFE || u == 0xFFFF ||
            QChar::isSurrogate(u))
            return false;
    }
    return true;
}

constexpr char kHtmlHead[] =
    "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
    "</head><body><table>\r\n";
constexpr char kHtmlTail[] = "</table></body></html>\r\n";

void appendCsvRow(QString& out, const QStringList& row, QChar separator) {
    for (int c = 0; c < row.size(); ++c) {
        if (c > 0) out.append(separator);
        appendCsvField(out, row.at(c), separator);
    }
    out.append(QLatin1String("\r\n"));
}

// The row is put together as text and converted once; scratch keeps its room between rows.
void appendHtmlRow(QByteArray& out, const QStringList& row, QString& scratch) {
    scratch.clear();
    scratch += QLatin1String("<tr>");
    for (const QString& cell : row) {
        scratch += QLatin1String("<td>");
        if (isPlainMarkup(cell))
            scratch += cell;
        else  // markupText writes every line break as CR LF; in a table cell that must be <br>.
            scratch += QString::fromUtf8(markupText(cell).replace("\r\n", "<br>"));
        scratch += QLatin1String("</td>");
    }
    scratch += QLatin1String("</tr>\r\n");
    out += scratch.toUtf8();
}

// Every format built a row at a time, so that only one row of cells is out of the grid at once:
// a million rows copy without holding ten million texts besides the formats themselves.
template <typename RowAt>
ClipboardData buildData(int cols, int rows, RowAt rowAt, QChar separator) {
    ClipboardData data;
    if (cols <= 0 || rows <= 0) return data;
    data.cells = cellsHeader(cols, rows);
    if (cols == 1 && rows == 1) {
        const QStringList row = rowAt(0);
        appendCellsRow(data.cells, row, cols);
        data.text = row.value(0);
        return data;
    }
    QString csv, scratch;
    data.html = kHtmlHead;
    for (int i = 0; i < rows; ++i) {
        const QStringList row = rowAt(i);
        appendCellsRow(data.cells, row, cols);
        appendTabRow(data.text, row);
        appendCsvRow(csv, row, separator);
        appendHtmlRow(data.html, row, scratch);
    }
    data.html += kHtmlTail;
    data.csv = csv.toUtf8();
    return data;
}

QStringList cellsOf(const Grid& grid, int row, int left, int cols) {
    QStringList cells = grid.row(row);
    return left == 0 && cols == cells.size() ? cells : cells.mid(left, cols);
}

}  // namespace

QString toClipboardCsv(const CellBlock& block, QChar separator) {
    QString out;
    out.reserve(blockTextSize(block) + 2 * block.rowCount());
    for (const QStringList& row : block.rows) appendCsvRow(out, row, separator);
    return out;
}

QByteArray toHtmlTable(const CellBlock& block) {
    QByteArray out = kHtmlHead;
    QString scratch;
    for (const QStringList& row : block.rows) appendHtmlRow(out, row, scratch);
    out += kHtmlTail;
    return out;
}

ClipboardData copyData(const Grid& grid, CellRange range, QChar separator) {
    const int left = std::max(0, range.left), top = std::max(0, range.top);
    const int right = std::min(range.right, grid.colCount() - 1);
    const int bottom = std::min(range.bottom, grid.rowCount() - 1);
    const int cols = right - left + 1;
    return buildData(
        cols, bottom - top + 1, [&](int i) { return cellsOf(grid, top + i, left, cols); },
        separator);
}

ClipboardData copyData(const Grid& grid, CellRange columns, const std::vector<int>& rows,
                       QChar separator) {
    const int left = std::max(0, columns.left);
    const int cols = std::min(columns.right, grid.colCount() - 1) - left + 1;
    std::vector<int> inside;
    inside.reserve(rows.size());
    for (const int r : rows)
        if (r >= 0 && r < grid.rowCount()) inside.push_back(r);
    return buildData(
        cols, static_cast<int>(inside.size()),
        [&](int i) { return cellsOf(grid, inside[static_cast<std::size_t>(i)], left, cols); },
        separator);
}

ClipboardData copyData(const CellBlock& block, QChar separator) {
    return buildData(
        block.isEmpty() ? 0 : block.cols, block.rowCount(),
        [&](int i) { return block.rows[static_cast<std::size_t>(i)]; }, separator);
}

namespace {

// Lines without tabs that split into the same number of fields by "," or ";", as a file's lines
// are recognised: the cells of a CSV text copied from an editor or a web page. One line is one
// cell's text ("Smith, John"), not a row.
std::optional<CellBlock> separatedLines(const QString& text) {
    if (text.contains(QLatin1Char('\t'))) return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    const char separator = fittingSeparator(bytes.constData(), bytes.size());
    if (separator != ',' && separator != ';') return std::nullopt;
    // Recognition looks at the first lines only: every line must fit.
    const CsvScanner scanner(bytes.constData(), bytes.size(), separator);
    int fields = 0, lines = 0;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const LineSpan line = scanner.scanLine(pos, [](int, const FieldSpan&) {});
        pos = line.next;
        if (line.fields == 0) continue;
        if (fields != 0 && line.fields != fields) return std::nullopt;
        fields = line.fields;
        ++lines;
    }
    if (lines < 2) return std::nullopt;
    std::optional<ParsedCsv> parsed = parseCsv(text, QLatin1Char(separator), Grid::DefaultColWidth);
    if (!parsed) return std::nullopt;
    std::vector<QStringList> rows;
    rows.reserve(static_cast<std::size_t>(parsed->cells.rows()));
    for (int r = 0; r < parsed->cells.rows(); ++r) rows.push_back(parsed->cells.row(r));
    return CellBlock::fromRows(std::move(rows));
}

}  // namespace

PasteData pasteData(const QByteArray* cells, const QString* text) {
    PasteData paste;
    std::optional<CellBlock> block;
    if (cells) block = decodeCells(*cells, &paste.problem);
    if (!block && text) {
        if (!isBlockText(*text)) {
            paste.kind = PasteData::Kind::Text;
            paste.text = *text;
            return paste;
        }
        bool ragged = false;
        block = separatedLines(*text);
        if (!block) block = parseTabText(*text, &ragged);
        // Spreadsheets copy rectangles. Lines of different cell counts are no table: they go
        // into the one cell as they stand, as Paste always put text.
        if (ragged) {
            paste.kind = PasteData::Kind::Text;
            paste.text = *text;
            return paste;
        }
    }
    if (!block) return paste;
    if (block->cols == 1 && block->rowCount() == 1) {
        paste.kind = PasteData::Kind::Text;
        paste.text = block->rows.front().front();
        return paste;
    }
    paste.kind = PasteData::Kind::Block;
    paste.block = std::move(*block);
    return paste;
}

}  // namespace qg
