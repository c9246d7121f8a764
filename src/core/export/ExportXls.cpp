// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ExportXls.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Grid.h"
#include "core/TextCodec.h"

namespace qg {
namespace {

// Streams a grid as little-endian BIFF records, walking the cells column by column. check() has to
// pass before write() runs, because write() puts positions and lengths into 16-bit fields without
// testing them. XlsText supplies the cell text to both, and to findXlsTextLoss, which counts the
// cells that would change. It reuses its buffers, so a view it returns must be used up before the
// next call on the same object.
void put16(char* at, unsigned value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>((value >> 8) & 0xFF);
}

[[noreturn]] void refuse(const QString& what) {
    throw Error(QStringLiteral("Cannot export to Excel format: %1").arg(what));
}

// Bytes below 0x80 mean the same in UTF-8 and Windows-1252, so a UTF-8 cell that passes needs no
// conversion. An empty cell passes too.
bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// A cell's text as the worksheet holds it, one Windows-1252 byte per character, "?" for a
// character that code page lacks. Cells of the file are taken as they stand when their bytes
// already are that text.
class XlsText {
  public:
    QByteArrayView of(const CellRef* cell) {
        if (!cell) return {};
        QByteArrayView bytes;
        bool utf8 = true;
        if (cell->fileBytes(bytes, scratch_, utf8) && (!utf8 || isAscii(bytes))) return bytes;
        encoded_ = toWindows1252Lossy(cell->text());
        return encoded_;
    }
    // True when the cell's text has a character Windows-1252 cannot hold.
    bool loses(const CellRef* cell) {
        if (!cell) return false;
        QByteArrayView bytes;
        bool utf8 = true;
        // The same shortcut as in of(): cells passed through there cannot lose a character. Below
        // it, encoded_ is just a place for the conversion to write to.
        if (cell->fileBytes(bytes, scratch_, utf8) && (!utf8 || isAscii(bytes))) return false;
        return !toWindows1252(cell->text(), encoded_);
    }
    // No fewer bytes than the worksheet text, found without encoding: Windows-1252 never takes
    // more bytes than the file's UTF-8 or the text's UTF-16 units.
    qsizetype upperSize(const CellRef* cell) {
        if (!cell) return 0;
        QByteArrayView bytes;
        bool utf8 = true;
        if (cell->fileBytes(bytes, scratch_, utf8)) return bytes.size();
        return cell->text().size();
    }

  private:
    QByteArray scratch_, encoded_;
};

}  // namespace

void XlsExporter::check(const Grid& grid) const {
    refuseBeyondSheet(grid, MaxRows, MaxCols, QStringLiteral("Excel"));
    CellStore::ColumnWalker walker(grid.store());
    XlsText text;
    for (int c = 0; c < grid.colCount(); ++c) {
        walker.walk(c, [&](int r, const CellRef* cell) {
            // The cheap bound spares most work, and only a cell above it is encoded for its real
            // size. 40000 "é" are 80000 bytes in a UTF-8 file but 40000 in the worksheet, so they
            // pass.
            if (text.upperSize(cell) <= MaxTextBytes) return;
            const qsizetype bytes = text.of(cell).size();
            if (bytes > MaxTextBytes)
                refuse(QStringLiteral("the cell in column %1, row %2 holds %3 bytes of text, the "
                                      "format holds at most %4 in a cell")
                           .arg(c + 1)
                           .arg(r + 1)
                           .arg(bytes)
                           .arg(MaxTextBytes));
        });
    }
}

XlsTextLoss findXlsTextLoss(const Grid& grid) {
    XlsTextLoss loss;
    CellStore::ColumnWalker walker(grid.store());
    XlsText text;
    for (int c = 0; c < grid.colCount(); ++c) {
        walker.walk(c, [&](int r, const CellRef* cell) {
            if (!text.loses(cell)) return;
            ++loss.cells;
            // Columns are walked in turn, so a later column can hold an earlier row: a loss at row
            // 5 of column 0 gives way to one at row 3 of column 2. The strict "<" then keeps
            // column 2 against row 3 of column 3.
            if (loss.firstRow < 0 || r < loss.firstRow) {
                loss.firstRow = r;
                loss.firstCol = c;
            }
        });
    }
    return loss;
}

// The caller keeps row, col and text within XlsExporter's limits: put16 keeps the low 16 bits, so
// row 65536 would be written as row 0.
void WriteXlsLabel(ByteSink& sink, int col, int row, QByteArrayView text) {
    char head[12] = {0x04, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto n = static_cast<unsigned>(text.size());
    // The length leaves out the 4 bytes of record type and length. "abc" gives 3 + 8 = 11 in a
    // record of 15 bytes, and 65527 bytes of text give 65535, the most the field holds.
    put16(head + 2, n + 8);
    put16(head + 4, static_cast<unsigned>(row));
    put16(head + 6, static_cast<unsigned>(col));
    put16(head + 10, n);
    sink.append(head, sizeof head);
    sink.append(text.data(), text.size());
}

void XlsExporter::write(const Grid& grid, ByteSink& sink) const {
    static const char bof[12] = {0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0, 0, 0, 0};
    static const char eof[4] = {0x0A, 0x00, 0x00, 0x00};
    sink.append(bof, sizeof bof);
    CellStore::ColumnWalker walker(grid.store());
    XlsText text;
    for (int c = 0; c < grid.colCount(); ++c) {
        sink.setProgress(c, grid.colCount());
        walker.walk(c,
                    [&](int r, const CellRef* cell) { WriteXlsLabel(sink, c, r, text.of(cell)); });
    }
    sink.append(eof, sizeof eof);
}

void ExportXls(const Grid& grid, const QString& path) {
    exportToFile(XlsExporter(), grid, path);
}

}  // namespace qg
