// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/csv/CsvReader.h"
#include "core/sheet/SheetTable.h"
#include "core/sheet/XmlPart.h"

namespace qg {

// A spreadsheet file's sheets, read one at a time into cells (xlsx and ods).
class SheetBook {
  public:
    virtual ~SheetBook() = default;
    // The names of the sheets that hold cells, in the order the file shows them.
    virtual QStringList sheetNames() = 0;
    // The cells of sheet index as their text; nothing when the sheet is empty. Throws qg::Error,
    // or ReadCancelled when progress said stop.
    virtual std::optional<ParsedCsv> readSheet(int index, int firstColumnWidth,
                                               const PartProgress& progress) = 0;
};

}  // namespace qg
