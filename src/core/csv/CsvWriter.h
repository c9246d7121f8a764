// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>
#include <functional>

#include "core/TextCodec.h"
#include "core/csv/LineBreaks.h"

namespace qg {

class Grid;

// Appends one cell as written in a CSV line: in double quotes with inner quotes doubled when it
// holds the separator, a quote, CR or LF, any of ",", ";", tab and "|" (except with tab), or
// (with ";") a space, or when quote is set; otherwise as it stands.
void appendCsvField(QString& line, QStringView cell, QChar separator, bool quote = false);

// Every row of the grid as one line, cells joined by the separator, each line ending in CR LF.
QString SaveCsv(const Grid& grid, QChar separator);

using CsvSink = std::function<void(const char* data, qsizetype size)>;

// Writes the grid's rows as CSV lines in the given encoding (with its byte-order mark) to sink,
// in pieces. A Windows-1252 document holding a character that code page cannot hold is written
// as UTF-8 instead, and encoding is changed to say so.
//
// Nothing changes that the user did not change: a row that holds what its line of the file
// holds (never edited, edited back, moved by a sort, or taken out and put back) is written as
// that line's own bytes, with its own quoting, number of fields and line break; with another
// separator its fields are quoted again for it, their number kept. Rows the user changed, new
// rows, and every row once a column was inserted, removed or added (the table's shape is no
// longer the file's) are written the writer's way: quoted by appendCsvField's rule, padded to
// the grid's width. A row read from the file keeps its line's break; the others take the given
// one. The last line ends with a break only when afterLastLine says so, or when it is empty
// (leaving its break off would lose the row). A first cell that would begin the file with the
// bytes of a byte-order mark is quoted, so that reading the file again keeps it.
//
// A document not read from a file (File, New) writes its used range only: the rows and columns
// up to the last cell holding text, nothing at all when every cell is empty.
void writeCsv(const Grid& grid, QChar separator, TextEncoding& encoding, const CsvSink& sink,
              const LineBreaks& breaks = LineBreaks());

// The same bytes in one array.
QByteArray SaveCsvBytes(const Grid& grid, QChar separator, TextEncoding& encoding,
                        const LineBreaks& breaks = LineBreaks());

}  // namespace qg
