#include "core/export/ExportXls.h"

#include "core/Error.h"
#include "core/Grid.h"
#include "core/TextCodec.h"

namespace qg {
namespace {

void put16(char* at, unsigned value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>((value >> 8) & 0xFF);
}

[[noreturn]] void refuse(const QString& what) {
    throw Error(QStringLiteral("Cannot export to Excel format: %1").arg(what));
}

}  // namespace

void XlsExporter::check(const Grid& grid) const {
    if (grid.rowCount() > MaxRows)
        refuse(QStringLiteral("the grid has %1 rows, the format holds at most %2")
                   .arg(grid.rowCount())
                   .arg(MaxRows));
    if (grid.colCount() > MaxCols)
        refuse(QStringLiteral("the grid has %1 columns, the format holds at most %2")
                   .arg(grid.colCount())
                   .arg(MaxCols));
    for (int c = 0; c < grid.colCount(); ++c) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            // Windows-1252 never takes more bytes than UTF-16 units, so only long texts are
            // encoded.
            const QString text = grid.cell(c, r);
            if (text.size() <= MaxTextBytes) continue;
            const qsizetype bytes = toWindows1252Lossy(text).size();
            if (bytes > MaxTextBytes)
                refuse(QStringLiteral("the cell in column %1, row %2 holds %3 bytes of text, the "
                                      "format holds at most %4 in a cell")
                           .arg(c + 1)
                           .arg(r + 1)
                           .arg(bytes)
                           .arg(MaxTextBytes));
        }
    }
}

void WriteXlsLabel(ByteSink& sink, int col, int row, const QByteArray& text) {
    char head[12] = {0x04, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto n = static_cast<unsigned>(text.size());
    put16(head + 2, n + 8);
    put16(head + 4, static_cast<unsigned>(row));
    put16(head + 6, static_cast<unsigned>(col));
    put16(head + 10, n);
    sink.append(head, sizeof head);
    sink.append(text);
}

void XlsExporter::write(const Grid& grid, ByteSink& sink) const {
    static const char bof[12] = {0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0, 0, 0, 0};
    static const char eof[4] = {0x0A, 0x00, 0x00, 0x00};
    sink.append(bof, sizeof bof);
    for (int c = 0; c < grid.colCount(); ++c)
        for (int r = 0; r < grid.rowCount(); ++r)
            WriteXlsLabel(sink, c, r, toWindows1252Lossy(grid.cell(c, r)));
    sink.append(eof, sizeof eof);
}

void ExportXls(const Grid& grid, const QString& path) {
    exportToFile(XlsExporter(), grid, path);
}

}  // namespace qg
