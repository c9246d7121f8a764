// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clipboard/CellsMime.h"

#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cstring>

namespace qg {

namespace {

// Writes a block of cells as bytes and reads it back. encodeCells puts cellsHeader in front and
// lets appendCellsRow add the rows in order; a caller building the bytes itself must keep that
// order and append as many rows as the header announces. decodeCells walks the same layout with
// one pointer and checks the bytes left before each read, so a mismatch ends in a refusal.
constexpr QByteArrayView kMagic = "QGCELLS1";

std::optional<CellBlock> refuse(QString* why, const char* reason) {
    if (why) *why = QString::fromLatin1(reason);
    return std::nullopt;
}

}  // namespace

// Eight bytes of magic and two counts of four make 16; the three writes fill them all, which is
// why the buffer may start uninitialized.
QByteArray cellsHeader(int cols, int rows) {
    QByteArray out(kMagic.size() + 8, Qt::Uninitialized);
    std::memcpy(out.data(), kMagic.data(), static_cast<std::size_t>(kMagic.size()));
    qToLittleEndian(static_cast<quint32>(cols), out.data() + kMagic.size());
    qToLittleEndian(static_cast<quint32>(rows), out.data() + kMagic.size() + 4);
    return out;
}

// Writes exactly cols cells: a shorter row is filled up with empty ones, a longer one cut. With
// cols 2, the row "ab" takes 4 + 4 bytes for its text and 4 for the empty cell, 12 in all.
void appendCellsRow(QByteArray& out, const QStringList& row, int cols) {
    qsizetype size = 0;
    for (int c = 0; c < cols; ++c) size += 4 + 2 * (c < row.size() ? row.at(c).size() : 0);
    // Grown by doubling and written in place: a million rows are hundreds of megabytes.
    const qsizetype at = out.size();
    if (out.capacity() < at + size) out.reserve(std::max(at + size, 2 * out.capacity()));
    out.resize(at + size);
    char* p = out.data() + at;
    for (int c = 0; c < cols; ++c) {
        const qsizetype units = c < row.size() ? row.at(c).size() : 0;
        qToLittleEndian(static_cast<quint32>(units), p);
        p += 4;
        if (units == 0) continue;
        qToLittleEndian<quint16>(row.at(c).utf16(), units, p);
        p += 2 * units;
    }
}

QByteArray encodeCells(const CellBlock& block) {
    QByteArray out = cellsHeader(block.cols, static_cast<int>(block.rows.size()));
    qsizetype size = out.size();
    for (const QStringList& row : block.rows)
        for (int c = 0; c < block.cols; ++c)
            size += 4 + 2 * (c < row.size() ? row.at(c).size() : 0);
    // The exact final size, so appendCellsRow never has to grow the buffer here.
    out.reserve(size);
    for (const QStringList& row : block.rows) appendCellsRow(out, row, block.cols);
    return out;
}

std::optional<CellBlock> decodeCells(QByteArrayView data, QString* why) {
    if (!data.startsWith(kMagic) || data.size() < kMagic.size() + 8)
        return refuse(why, "not Quillgrid cells");
    const char* p = data.data() + kMagic.size();
    const char* end = data.data() + data.size();
    const quint32 cols = qFromLittleEndian<quint32>(p);
    const quint32 rows = qFromLittleEndian<quint32>(p + 4);
    p += 8;
    if (cols == 0 || rows == 0) return refuse(why, "no cells");
    // Every cell needs at least its length: counts beyond that are a lie, whatever they say.
    if (quint64(cols) * rows > quint64(end - p) / 4 || cols > quint32(INT_MAX) ||
        rows > quint32(INT_MAX))
        return refuse(why, "more cells than data");
    // From here both counts fit an int and the data has at least four bytes per cell, which bounds
    // the reserves below.
    CellBlock block;
    block.cols = static_cast<int>(cols);
    block.rows.reserve(rows);
    for (quint32 r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(static_cast<qsizetype>(cols));
        for (quint32 c = 0; c < cols; ++c) {
            // Still needed after the check of the counts, as the texts use up bytes that later
            // lengths need.
            if (end - p < 4) return refuse(why, "cut short");
            const quint32 units = qFromLittleEndian<quint32>(p);
            p += 4;
            // Widened to 64 bits because doubling a large 32-bit length would wrap.
            if (quint64(units) * 2 > quint64(end - p)) return refuse(why, "cut short");
            QString cell;
            if (units > 0) {
                cell.resize(static_cast<qsizetype>(units));
                qFromLittleEndian<quint16>(p, units, cell.data());
                p += 2 * qsizetype(units);
            }
            row.append(std::move(cell));
        }
        block.rows.push_back(std::move(row));
    }
    if (p != end) return refuse(why, "bytes after the cells");
    return block;
}

}  // namespace qg
