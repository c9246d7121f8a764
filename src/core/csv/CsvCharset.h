// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

#include "core/Charset.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"

namespace qg {

class Grid;

// CSV read and written in an encoding the user chose instead of the recognised one.

// The file's bytes ready for parseCsv when they are text in the charset (a byte-order mark of
// UTF-8 or UTF-16 is taken as such); any other charset's text is held as UTF-8. Throws qg::Error
// naming the file (by name) and the line of the first bytes that are not text in it: nothing is
// read as a substitute. asRead (when given) is the charset as the file has it, to be written back
// in: with or without its byte-order mark, "UTF-16" and "UTF-32" in the order of their mark.
CsvBytes prepareCsvBytesIn(QByteArray fileBytes, const Charset& charset, const QString& name,
                           Charset* asRead = nullptr);

// A cell that the charset cannot hold, and its first character that it cannot hold.
struct CellOutsideCharset {
    int col = -1;
    int row = -1;
    QString character;
};
// The first such cell in reading order (row by row), or nothing when the charset holds every
// cell.
std::optional<CellOutsideCharset> firstCellOutside(const Grid& grid, const Charset& charset);
// "the cell in row 2, column 3 holds "ł", which ISO-8859-1 cannot hold".
QString outsideCharsetText(const CellOutsideCharset& cell, const Charset& charset);

// Writes the grid as writeCsv does, in the charset: a row read from the file and left unchanged
// is its line's text in the charset. Refuses (qg::Error, before any byte is written) a grid with a
// character the charset cannot hold; never writes a substitute.
void writeCsvIn(const Grid& grid, QChar separator, const Charset& charset, const CsvSink& sink,
                const LineBreaks& breaks = LineBreaks());

}  // namespace qg
