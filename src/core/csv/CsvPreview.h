// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

#include "core/TextCodec.h"
#include "core/csv/CsvReader.h"

namespace qg {

// The first lines of a file, read from its head alone, to show while the whole file is read.
struct CsvPreview {
    QChar separator;
    // What the head looks like; the whole file may still turn out otherwise.
    TextEncoding encoding = TextEncoding::Utf8;
    // The complete lines of the head (nothing when the head holds none).
    std::optional<ParsedCsv> parsed;
};

// Reads the lines of head (the first bytes of a file; whole when they are all of it) that lie
// wholly inside it: a line cut off by the end of the head, or one whose quoted field is still
// open there, is left out. The separator is taken or, when null, detected from the head.
CsvPreview previewCsvBytes(QByteArray head, bool whole, QChar separator, const QString& path,
                           int firstColumnWidth);

// The same for the first maxBytes of a file. Never throws: a file that cannot be read gives an
// empty preview, and the full read reports why.
CsvPreview previewCsvFile(const QString& path, qsizetype maxBytes, QChar separator,
                          int firstColumnWidth);

}  // namespace qg
