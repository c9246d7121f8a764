// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clipboard/ClipboardData.h"

#include "core/clipboard/CellsMime.h"
#include "core/clipboard/TabText.h"
#include "core/csv/CsvWriter.h"
#include "core/export/MarkupText.h"

namespace qg {

QString toClipboardCsv(const CellBlock& block, QChar separator) {
    QString out;
    for (const QStringList& row : block.rows) {
        for (int c = 0; c < row.size(); ++c) {
            if (c > 0) out.append(separator);
            appendCsvField(out, row.at(c), separator);
        }
        out.append(QLatin1String("\r\n"));
    }
    return out;
}

QByteArray toHtmlTable(const CellBlock& block) {
    QByteArray out =
        "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
        "</head><body><table>\r\n";
    for (const QStringList& row : block.rows) {
        out += "<tr>";
        for (const QString& cell : row) {
            out += "<td>";
            // markupText writes every line break as CR LF; in a table cell that must be <br>.
            out += markupText(cell).replace("\r\n", "<br>");
            out += "</td>";
        }
        out += "</tr>\r\n";
    }
    out += "</table></body></html>\r\n";
    return out;
}

ClipboardData copyData(const Grid& grid, CellRange range, QChar separator) {
    ClipboardData data;
    const CellBlock block = blockFromGrid(grid, range);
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
