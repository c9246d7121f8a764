// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the fuzz targets: a grid made from the fuzzer's bytes.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/Grid.h"
#include "core/csv/CsvReader.h"

namespace qgfuzz {

// Any UTF-16 text, lone surrogates and control characters included: the bytes taken in pairs.
inline QString anyText(const uint8_t* data, size_t size) {
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    return text;
}

// The first byte splits the input: the rest up to the split is read as a CSV file (cells held
// in the file's bytes), the part after it becomes the text of one edited cell (held as text).
inline void fillGrid(qg::Grid& grid, const uint8_t* data, size_t size) {
    if (size == 0) return;
    const size_t split = 1 + (size - 1) * data[0] / 256;
    const qg::CsvBytes bytes = qg::prepareCsvBytes(
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(split - 1)));
    if (auto parsed = qg::parseCsv(bytes, qg::DetectSeparator(bytes), qg::Grid::DefaultColWidth))
        grid.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    if (split < size) {
        const int c = data[split] % grid.colCount();
        grid.setCell(c, grid.rowCount() - 1, anyText(data + split + 1, size - split - 1));
    }
}

}  // namespace qgfuzz
