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
// in pieces, each line ended by the given line break (the last one only when afterLastLine, or
// when the line is empty: leaving its break off would lose the row). A Windows-1252 document
// holding a character that code page cannot hold is written as UTF-8 instead, and encoding is
// changed to say so. Rows unchanged since the file was read are copied as they were when that
// gives the same bytes. A first cell that would begin the file with the bytes of a byte-order
// mark is quoted, so that reading the file again keeps it.
void writeCsv(const Grid& grid, QChar separator, TextEncoding& encoding, const CsvSink& sink,
              const LineBreaks& breaks = LineBreaks());

// The same bytes in one array.
QByteArray SaveCsvBytes(const Grid& grid, QChar separator, TextEncoding& encoding,
                        const LineBreaks& breaks = LineBreaks());

}  // namespace qg
