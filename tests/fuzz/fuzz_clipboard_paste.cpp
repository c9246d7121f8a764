// SPDX-License-Identifier: GPL-3.0-or-later
// What Paste reads from another program: any bytes as our cells type and as text. Every block is
// rectangular, cells that decode encode back to the same bytes, and tab text written from a block
// reads back as the same cells.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "core/clipboard/CellsMime.h"
#include "core/clipboard/ClipboardData.h"
#include "core/clipboard/TabText.h"

namespace {

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "clipboard fault: %s\n", what);
    std::abort();
}

void checkRectangular(const qg::CellBlock& block) {
    for (const QStringList& row : block.rows)
        if (row.size() != block.cols) fault("a row of another length than the block");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto cells = qg::decodeCells(bytes)) {
        checkRectangular(*cells);
        if (qg::encodeCells(*cells) != bytes) fault("decoded cells encode to other bytes");
    }
    const QString text = QString::fromUtf8(bytes);
    const qg::PasteData paste = qg::pasteData(&bytes, &text);
    if (paste.kind == qg::PasteData::Kind::Block) {
        checkRectangular(paste.block);
        if (paste.block.isEmpty()) fault("an empty block");
        const qg::CellBlock back = qg::parseTabText(qg::toTabText(paste.block));
        if (back.rows != paste.block.rows) fault("tab text does not read back");
    }
    return 0;
}
