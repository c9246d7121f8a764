// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

#include "core/csv/CsvReader.h"

namespace qg {

// What reading a spreadsheet may cost at most, so that a hostile file gets a clear message
// instead of filling the memory or running for hours.
struct SheetLimits {
    qint64 maxRows = 1048576;  // as many as the spreadsheets themselves allow
    qint64 maxCols = 16384;
    // What one part of the container may unpack to.
    qint64 maxPartBytes = qint64(2) << 30;
    // The cells' text, as CSV.
    qint64 maxTextBytes = qint64(1) << 30;
};

// The cells of one sheet, given row by row from the top, turned into the text of a CSV file
// (UTF-8, "," between fields, CR LF after each line, every line as wide as the widest) that
// the CSV reader then reads as it reads any file. So a sheet costs about the size of its text,
// and the document it becomes behaves as one read from a file in every way.
class SheetTable {
  public:
    SheetTable(QString sheetName, const SheetLimits& limits);

    // Starts the row at that position (0-based); rows must come down the sheet.
    void beginRow(qint64 row);
    // A cell of the current row at that column (0-based), count times side by side. An empty
    // text adds nothing. Cells may come in any order; the last one given for a column counts.
    void addCell(qint64 col, QByteArrayView utf8, qint64 count = 1);
    // Ends the current row; count > 1 repeats it in the rows below.
    void endRow(qint64 count = 1);

    qint64 textBytes() const { return text_.size(); }
    // The cells read as CSV text; nothing when the sheet holds no cell with text.
    std::optional<ParsedCsv> finish(int firstColumnWidth, const ReadProgress& progress = {});

  private:
    struct Cell {
        qint64 col;
        qsizetype at, size;
    };
    struct Line {
        qint64 start;
        qint64 fields;
    };
    [[noreturn]] void tooMany(const char* what, qint64 position, qint64 limit) const;
    [[noreturn]] void tooMuchText() const;
    void grow(qint64 more);
    void writeLine();

    QString sheetName_;
    SheetLimits limits_;
    QByteArray text_;
    std::vector<Line> lines_;
    qint64 nextRow_ = 0;       // the row the next line of the text stands for
    qint64 row_ = -1;          // the current row
    qint64 width_ = 0;         // fields of the widest line
    std::vector<Cell> cells_;  // of the current row
    QByteArray cellText_;
};

}  // namespace qg
