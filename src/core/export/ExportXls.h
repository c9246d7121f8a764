// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "core/export/Exporter.h"

namespace qg {

// A minimal Excel worksheet in BIFF records: BOF, one LABEL per cell column by column, EOF. Text
// is written in Windows-1252, a character it cannot hold as "?".
class XlsExporter : public Exporter {
  public:
    // The 16-bit fields of the records: row and column numbers, and the record length n + 8.
    static constexpr int MaxRows = 65536;
    static constexpr int MaxCols = 65536;
    static constexpr int MaxTextBytes = 65527;

    void check(const Grid& grid) const override;
    void write(const Grid& grid, ByteSink& sink) const override;
};

// Appends one LABEL record for the cell at (col, row); text is already in Windows-1252.
void WriteXlsLabel(ByteSink& sink, int col, int row, QByteArrayView text);

// The cells whose text holds a character Windows-1252 cannot hold, which the worksheet would
// show as "?": how many, and the first of them in reading order (row by row; -1 when none), so
// that the user can be asked before they change.
struct XlsTextLoss {
    qint64 cells = 0;
    int firstCol = -1;
    int firstRow = -1;
};
XlsTextLoss findXlsTextLoss(const Grid& grid);

void ExportXls(const Grid& grid, const QString& path);

}  // namespace qg
