// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clipboard/ClipboardData.h"

#include "core/clipboard/CellsMime.h"
#include "core/clipboard/TabText.h"
#include "core/csv/CsvWriter.h"
#include "core/export/MarkupText.h"

namespace qg {

QString toClipboardCsv(const CellBlock& block, QChar separator) {
    QString out;
    out.reserve(blockTextSize(block) + 2 * block.rowCount());
    for (const QStringList& row : block.rows) {
        for (int c = 0; c < row.size(); ++c) {
            if (c > 0) out.append(separator);
            appendCsvField(out, row.at(c), separator);
        }
        out.append(QLatin1String("\r\n"));
    }
    return out;
}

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

}  // namespace

QByteArray toHtmlTable(const CellBlock& block) {
    // Built as one text and converted once: most cells go in as they are.
    QString out = QStringLiteral(
        "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
        "</head><body><table>\r\n");
    out.reserve(out.size() + blockTextSize(block) + 9 * block.cols * block.rowCount() +
                16 * block.rowCount() + 32);
    for (const QStringList& row : block.rows) {
        out += QLatin1String("<tr>");
        for (const QString& cell : row) {
            out += QLatin1String("<td>");
            if (isPlainMarkup(cell)) {
                out += cell;
            } else {
                // markupText writes every line break as CR LF; in a table cell that must be <br>.
                out += QString::fromUtf8(markupText(cell).replace("\r\n", "<br>"));
            }
            out += QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\r\n");
    }
    out += QLatin1String("</table></body></html>\r\n");
    return out.toUtf8();
}

ClipboardData copyData(const Grid& grid, CellRange range, QChar separator) {
    return copyData(blockFromGrid(grid, range), separator);
}

ClipboardData copyData(const CellBlock& block, QChar separator) {
    ClipboardData data;
    if (block.isEmpty()) return data;
    data.cells = encodeCells(block);
    if (block.cols == 1 && block.rowCount() == 1) {
        data.text = block.rows.front().front();
        return data;
    }
    data.text = toTabText(block);
    data.csv = toClipboardCsv(block, separator).toUtf8();
    data.html = toHtmlTable(block);
    return data;
}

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
        block = parseTabText(*text, &ragged);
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
