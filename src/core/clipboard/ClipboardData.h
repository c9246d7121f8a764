// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <vector>

#include "core/CellBlock.h"
#include "core/Grid.h"

namespace qg {

class JobControl;

// Everything Copy puts on the clipboard. The controller offers each non-empty part under its type:
// text as text/plain, csv as "text/csv", html as "text/html", cells as kCellsMimeType.
struct ClipboardData {
    QString text;
    QByteArray csv;   // UTF-8
    QByteArray html;  // UTF-8
    QByteArray cells;
    // A copy too large for the other types offers this alone: the tab text, in UTF-8.
    QByteArray plainText;
};

// Up to this many cells Copy offers all four types; beyond, the tab text alone. A paste of that
// much HTML or CSV takes spreadsheets minutes (they parse it cell by cell, and a sheet holds about
// a million rows anyway), the exact cells would double the memory of the copy, and a clipboard
// manager that saves every type of a copy multiplies it again. A million cells of ten characters
// is about 10 MB of text, which every receiver takes at once.
inline constexpr qint64 kAllFormatsCells = 1000000;

// What Copy puts on the clipboard: the columns of range in its rows, or in rows alone when given
// (ascending: the rows a filtered view shows, as one block). Up to allFormatsCells cells as the
// overloads below give it; beyond, plainText alone, built a row at a time straight in UTF-8 so
// that the copy holds little more than its text. job, when given, is stepped as the rows are
// taken, so a cancel ends the copy there (JobCancelled).
ClipboardData copyForClipboard(const Grid& grid, CellRange range, const std::vector<int>* rows,
                               QChar separator, JobControl* job = nullptr,
                               qint64 allFormatsCells = kAllFormatsCells);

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
