// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <vector>

#include "core/CellBlock.h"
#include "core/Grid.h"

namespace qg {

// Everything Copy puts on the clipboard. The controller offers each non-empty part under its type:
// text as text/plain, csv as "text/csv", html as "text/html", cells as kCellsMimeType.
struct ClipboardData {
    QString text;
    QByteArray csv;   // UTF-8
    QByteArray html;  // UTF-8
    QByteArray cells;
};

// One cell gives its text exactly as stored (no quoting, no line end) and the cells type; a
// larger range adds tab text, CSV with the document's separator and an HTML table.
ClipboardData copyData(const Grid& grid, CellRange range, QChar separator);
// The same for the given rows only (ascending), between the columns of columns: the rows a
// filtered view shows, as one block.
ClipboardData copyData(const Grid& grid, CellRange columns, const std::vector<int>& rows,
                       QChar separator);
// The same for cells already taken out of the grid.
ClipboardData copyData(const CellBlock& block, QChar separator);

// The range as CSV lines with the program's own quoting, each line ended by CR LF.
QString toClipboardCsv(const CellBlock& block, QChar separator);

// The range as an HTML page holding one table, in UTF-8, texts escaped, line breaks as <br>.
QByteArray toHtmlTable(const CellBlock& block);

// What Paste is to write, from what the clipboard offers (null when a type is absent).
struct PasteData {
    enum class Kind { Nothing, Text, Block };
    Kind kind = Kind::Nothing;
    QString text;     // Kind::Text: one text for the current cell or every selected cell
    CellBlock block;  // Kind::Block: written from the current cell rightwards and downwards
    QString problem;  // why the cells type, when offered, was not used
};

// Our cells type wins; otherwise text holding a tab or a line break is a block when all its rows
// have the same number of cells; otherwise the text goes as it is. A block of one cell counts as
// one text.
PasteData pasteData(const QByteArray* cells, const QString* text);

}  // namespace qg
