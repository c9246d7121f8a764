// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/Exporter.h"

namespace qg {

// The grid as an Excel workbook (.xlsx) of one sheet, written by libxlsxwriter in its
// constant-memory mode: rows stream out one at a time. Every cell is text, so that leading zeros,
// long ids and dates stay as they are, unless numbersAsNumbers writes the cells that hold a plain
// number (see plainNumber) as numbers. The heading row, when it is on, is bold and frozen; the
// columns are as wide as in the grid.
class XlsxExporter : public Exporter {
  public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxCols = 16384;
    static constexpr int MaxCellCharacters = 32767;

    explicit XlsxExporter(bool numbersAsNumbers = false) : numbers_(numbersAsNumbers) {}
    // Refuses a grid the format cannot hold, before anything is written: too many rows or
    // columns, a cell longer than the format's limit, a NUL character (XML cannot hold it).
    void check(const Grid& grid) const override;
    void write(const Grid& grid, ByteSink& sink) const override;

  private:
    bool numbers_;
};

}  // namespace qg
