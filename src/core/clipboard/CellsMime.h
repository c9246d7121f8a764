// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "core/CellBlock.h"

namespace qg {

// The clipboard type that carries cells between Quillgrid windows exactly as they are: every
// text, with NUL, U+FEFF, CR LF or lone surrogates, comes back unchanged.
inline constexpr char kCellsMimeType[] = "application/x-quillgrid-cells";

// "QGCELLS1", the column and row counts (32-bit little-endian), then for each cell row by row its
// length in UTF-16 units (32-bit little-endian) and those units (little-endian).
QByteArray encodeCells(const CellBlock& block);
// The same a row at a time: the header for the counts, then each row's cols cells appended.
QByteArray cellsHeader(int cols, int rows);
void appendCellsRow(QByteArray& out, const QStringList& row, int cols);

// Reads what encodeCells wrote. Anything else (wrong header, counts the data cannot hold, a text
// running past the end, bytes left over) is refused with a reason in why; nothing is allocated
// beyond what the data itself can fill.
std::optional<CellBlock> decodeCells(QByteArrayView data, QString* why = nullptr);

}  // namespace qg
