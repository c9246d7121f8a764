// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <optional>

#include "core/TextCodec.h"
#include "core/csv/CsvReader.h"

namespace qg {

// The stages of opening a file, in order, for callers that time them.
enum class OpenStage { Read, Prepare, Detect, Parse };

struct OpenCsvOptions {
    // Null: detect it from the text.
    QChar separator;
    int firstColumnWidth = 100;
    // Told how far parsing has come; returning false cancels the open.
    ReadProgress progress;
    // Told of the lines read so far while parsing (see parseCsv).
    IndexHook indexed;
    // Told when a stage has finished.
    std::function<void(OpenStage)> stageDone;
};

struct OpenedCsv {
    QChar separator;
    TextEncoding encoding = TextEncoding::Utf8;
    // The file's line breaks, so that saving gives them back (CR LF for an empty file).
    LineBreaks lineBreaks;
    std::optional<ParsedCsv> parsed;  // nothing for an empty file or a cancelled open
    bool cancelled = false;
};

// Opens a CSV file the one way the editor, the converter and the bench do: reads its bytes,
// recognises their encoding, takes or detects the separator and parses the cells. Read errors
// are thrown as qg::Error.
OpenedCsv openCsvFile(const QString& path, const OpenCsvOptions& options = {});

}  // namespace qg
