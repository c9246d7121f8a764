// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <optional>

#include "core/Charset.h"
#include "core/TextCodec.h"
#include "core/csv/CsvReader.h"
#include "core/sheet/SpreadsheetFile.h"

namespace qg {

// The stages of opening a file, in order, for callers that time them.
enum class OpenStage { Read, Prepare, Detect, Parse };

// How the user chose to read a file (Reopen with Encoding, Reopen with Separator); what was not
// chosen is recognised.
struct ReadChoice {
    QChar separator;                 // null: recognise it
    std::optional<Charset> charset;  // nothing: recognise it
};

// A separator the reader and the writer take: one ASCII character other than a letter, a digit,
// the quote, a line break, NUL or DEL (a letter or a digit would split words and numbers).
bool separatorAllowed(QChar separator);

struct OpenCsvOptions {
    // Null: detect it from the text.
    QChar separator;
    // Nothing: recognise it (UTF-8, else Windows-1252, or UTF-16 by its byte-order mark).
    std::optional<Charset> charset;
    int firstColumnWidth = 100;
    // Told how far parsing has come; returning false cancels the open.
    ReadProgress progress;
    // Told of the lines read so far while parsing (see parseCsv).
    IndexHook indexed;
    // Told when a stage has finished.
    std::function<void(OpenStage)> stageDone;
    // The sheet read from a spreadsheet file, and what reading it may cost.
    SheetChoice sheet;
    SheetLimits sheetLimits;
};

struct OpenedCsv {
    QChar separator;
    TextEncoding encoding = TextEncoding::Utf8;
    // The encoding as recognised or chosen: the one a CSV is written back in. For a charset of
    // the converters, encoding is the form its text is held in.
    Charset charset;
    // The file's line breaks, so that saving gives them back (CR LF for an empty file).
    LineBreaks lineBreaks;
    std::optional<ParsedCsv> parsed;  // nothing for an empty file or a cancelled open
    bool cancelled = false;
    // A spreadsheet's cells come as CSV text; which format and sheet they were read from.
    SheetFormat sheetFormat = SheetFormat::None;
    QString sheetName;
    // A JSON table of objects: the first row holds their keys.
    bool headingRow = false;
};

// Opens a CSV file the one way the editor, the converter and the bench do: reads its bytes,
// recognises their encoding, takes or detects the separator and parses the cells. A spreadsheet
// (xlsx, ods) gives the cells of one sheet, as the text of a new CSV document in UTF-8 with ","
// between fields. Read errors are thrown as qg::Error.
OpenedCsv openCsvFile(const QString& path, const OpenCsvOptions& options = {});
// The same for bytes read already (standard input); name stands for the file's path.
OpenedCsv openCsvBytes(QByteArray fileBytes, const QString& name,
                       const OpenCsvOptions& options = {});

}  // namespace qg
