// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/csv/CsvReader.h"
#include "core/sheet/SheetTable.h"
#include "core/sheet/XmlPart.h"

namespace qg {

enum class SheetFormat { None, Xlsx, Ods };

// The spreadsheet format of a file's bytes: a zip container named .xlsx, .xlsm, .ods (or
// their templates), or holding an Excel workbook or an OpenDocument spreadsheet whatever its
// name. None for anything else.
SheetFormat spreadsheetFormat(const QByteArray& bytes, const QString& path);
// The same from the file itself; None for a file that cannot be read.
SheetFormat spreadsheetFormatOfFile(const QString& path);

// Which sheet to read: by its position (0-based) when sheetIndex >= 0, else by sheet, a name
// or a number counted from 1; the first sheet when both are unset.
struct SheetChoice {
    int sheetIndex = -1;
    QString sheet;
};

struct ReadSheet {
    QString sheetName;
    std::optional<ParsedCsv> parsed;  // nothing for an empty sheet
};

// The names of a spreadsheet's sheets. Throws qg::Error with the reason it cannot be read.
QStringList spreadsheetSheetNames(const QByteArray& bytes, SheetFormat format,
                                  const SheetLimits& limits = {});
// Reads one sheet. Throws qg::Error with the reason it cannot be read (a sheet that is not
// there among them), ReadCancelled when progress said stop.
ReadSheet readSpreadsheet(const QByteArray& bytes, SheetFormat format, const SheetChoice& choice,
                          int firstColumnWidth, const PartProgress& progress = {},
                          const SheetLimits& limits = {});

}  // namespace qg
