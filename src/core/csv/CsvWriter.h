#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>
#include <functional>

#include "core/TextCodec.h"

namespace qg {

class Grid;

// Appends one cell as written in a CSV line: in double quotes with inner quotes doubled when it
// holds the separator, a quote, CR or LF, or (with ";") a space; otherwise as it stands.
void appendCsvField(QString& line, QStringView cell, QChar separator);

// Every row of the grid as one line, cells joined by the separator, each line ending in CR LF.
QString SaveCsv(const Grid& grid, QChar separator);

using CsvSink = std::function<void(const char* data, qsizetype size)>;

// Writes the lines of SaveCsv in the given encoding (with its byte-order mark) to sink, in
// pieces. A Windows-1252 document holding a character that code page cannot hold is written as
// UTF-8 instead, and encoding is changed to say so. Rows unchanged since the file was read are
// copied as they were when that gives the same bytes.
void writeCsv(const Grid& grid, QChar separator, TextEncoding& encoding, const CsvSink& sink);

// The same lines as bytes in the given encoding (with its byte-order mark). A Windows-1252
// document holding a character that code page cannot hold is written as UTF-8 instead, and
// encoding is changed to say so. Rows unchanged since the file was read are copied as they were
// when that gives the same bytes.
QByteArray SaveCsvBytes(const Grid& grid, QChar separator, TextEncoding& encoding);

}  // namespace qg
