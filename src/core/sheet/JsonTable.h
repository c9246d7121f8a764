// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/csv/CsvReader.h"
#include "core/sheet/SheetTable.h"

namespace qg {

struct JsonTable {
    std::optional<ParsedCsv> parsed;  // nothing for an empty table
    // The rows were objects: the first row holds their keys, a heading.
    bool headingRow = false;
};

// A JSON table as the JSON export writes it: an array of objects, which gives a heading row of
// their keys (in the order they first appear) and a row of values per object, or an array of
// arrays, a row each. Strings are cells as they are, numbers as written, true and false as
// such, null an empty cell, and an array or object inside a cell its JSON text. Throws qg::Error
// with the reason for anything else.
JsonTable readJsonTable(const QByteArray& bytes, const QString& name, const SheetLimits& limits,
                        int firstColumnWidth);

}  // namespace qg
