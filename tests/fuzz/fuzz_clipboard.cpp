// SPDX-License-Identifier: GPL-3.0-or-later
// What Paste reads from other programs, on any bytes: tab text and our own cells type never crash,
// give rectangular blocks, and whatever Copy writes reads back as the same cells.
#include <QByteArray>
#include <QString>
#include <cstdlib>

#include "FuzzGrid.h"
#include "core/CellBlock.h"
#include "core/clipboard/CellsMime.h"
#include "core/clipboard/ClipboardData.h"
#include "core/clipboard/TabText.h"

namespace {

void requireRectangular(const qg::CellBlock& block) {
    for (const QStringList& row : block.rows)
        if (row.size() != block.cols) std::abort();
}

// Cells of any text, lone surrogates and control characters included: U+0000 separates cells,
// the first byte gives the column count.
qg::CellBlock blockOf(const uint8_t* data, size_t size) {
    const int cols = 1 + (size > 0 ? data[0] % 6 : 0);
    const QStringList cells = qgfuzz::anyText(data + (size > 0), size - (size > 0)).split(QChar(0));
    std::vector<QStringList> rows;
    for (qsizetype i = 0; i < cells.size(); i += cols) rows.push_back(cells.mid(i, cols));
    return qg::CellBlock::fromRows(std::move(rows));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Our own type: refused with a reason, or read back to exactly the bytes it came from.
    QString why;
    if (const auto decoded = qg::decodeCells(bytes, &why)) {
        requireRectangular(*decoded);
        if (qg::encodeCells(*decoded) != bytes) std::abort();
    } else if (why.isEmpty()) {
        std::abort();
    }

    // Tab text from another program: any text gives a rectangle.
    const QString text = qgfuzz::anyText(data, size);
    const qg::CellBlock parsed = qg::parseTabText(text);
    requireRectangular(parsed);
    if (parsed.isEmpty()) std::abort();

    // Copy then Paste gives the same cells, through tab text and through the cells type.
    const qg::CellBlock block = blockOf(data, size);
    if (qg::parseTabText(qg::toTabText(block)).rows != block.rows) std::abort();
    const auto back = qg::decodeCells(qg::encodeCells(block));
    if (!back || back->rows != block.rows || back->cols != block.cols) std::abort();

    const QByteArray cellsType = qg::encodeCells(block);
    // Our type wins over the text offered beside it.
    const qg::PasteData paste = qg::pasteData(&cellsType, &text);
    if (block.cols * block.rowCount() > 1 &&
        (paste.kind != qg::PasteData::Kind::Block || paste.block.rows != block.rows))
        std::abort();
    const qg::PasteData fromText = qg::pasteData(nullptr, &text);
    if (fromText.kind == qg::PasteData::Kind::Block) requireRectangular(fromText.block);
    (void)qg::toHtmlTable(block);
    (void)qg::toClipboardCsv(block, QChar(u';'));
    return 0;
}
