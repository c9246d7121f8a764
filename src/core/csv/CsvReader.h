// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QChar>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

#include "core/CellStore.h"
#include "core/TextCodec.h"
#include "core/csv/LineBreaks.h"

namespace qg {

class Grid;

// A file's bytes ready to be read: the encoding they are in and the part that holds the text
// (after a byte-order mark at the start of the file). A NUL byte is a character like any other.
// UTF-16 text is held as UTF-8, so that one scanner serves every encoding.
struct CsvBytes {
    QByteArray bytes;
    qsizetype begin = 0;
    qsizetype end = 0;
    TextEncoding encoding = TextEncoding::Utf8;
    // Taken for UTF-8 without a look at every byte: parseCsv checks them as it reads them.
    bool utf8Unchecked = false;
};
// A UTF-16 byte-order mark is believed only when the rest is UTF-16; otherwise the bytes are read
// as UTF-8 or Windows-1252 like any other, which keeps every byte. With checkInParse, bytes that
// are not UTF-16 are taken for UTF-8 and left for parseCsv to check, which spares a pass over
// them all.
CsvBytes prepareCsvBytes(QByteArray fileBytes, bool checkInParse = false);

// The separator of a file's text (see recogniseSeparator): ",", ";", tab or "|". A path ending
// in ".tsv" or ".tab" prefers tab.
QChar DetectSeparator(const CsvBytes& bytes, const QString& path = QString());
QChar DetectSeparator(QStringView text);
char detectSeparator(const char* data, qsizetype size);

struct ParsedCsv {
    CellStore cells;
    // One width per column: the widest field as 5 * characters + 10, never below the start width.
    std::vector<int> widths;
    LineBreaks lineBreaks;
    // The bytes, taken for UTF-8 unchecked, were not UTF-8: they were read as Windows-1252 from
    // the very first byte (a UTF-8 byte-order mark is then text).
    bool notUtf8 = false;
};

// Told how far reading has come; returns false to stop it.
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;

// Told on the reading thread, every IndexHookLines lines, of the lines read so far and the
// column widths they give, so that a file can be shown while it is still being read.
using IndexHook = std::function<void(const CsvText& soFar, const std::vector<int>& widths)>;
constexpr std::size_t IndexHookLines = 4096;

// Reads CSV (RFC 4180 with two mends: a quoted field still open at the end of the text is read
// as unquoted from its quote on, and a separator at the end of a line gives an empty last field).
// Lines end at CR LF, a lone CR or a lone LF outside quotes; the first of them gives the
// document's line-break style. Returns nothing for an empty text or
// when progress said stop. Column 0 starts at firstColumnWidth, the others at the default width;
// widths only grow.
std::optional<ParsedCsv> parseCsv(const CsvBytes& bytes, QChar separator, int firstColumnWidth,
                                  const ReadProgress& progress = {}, const IndexHook& indexed = {});
std::optional<ParsedCsv> parseCsv(QStringView text, QChar separator, int firstColumnWidth);

// Replaces the grid's content with the text's cells. An empty text leaves the grid unchanged
// and returns false.
bool LoadCsv(Grid& grid, QStringView text, QChar separator);

}  // namespace qg
