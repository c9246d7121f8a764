// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "core/CellStore.h"

namespace qg {

// A cell's text in UTF-8: a UTF-8 file's bytes as they stand (unescaped from quotes), any other
// cell encoded into scratch.
inline QByteArrayView cellUtf8(const CellRef& cell, QByteArray& scratch) {
    QByteArrayView bytes;
    if (cell.utf8(bytes, scratch)) return bytes;
    scratch = cell.text().toUtf8();
    return scratch;
}

// Calls f(c, QByteArrayView utf8) for every column c < cols of row r, in order, an empty view
// for an empty cell, so that writers of whole rows see each column once.
template <typename F>
void forEachRowCell(const CellStore& store, int r, int cols, QByteArray& scratch, F&& f) {
    int next = 0;
    store.visitRow(r, [&](int c, const CellRef& cell) {
        if (c >= cols) return false;
        for (; next < c; ++next) f(next, QByteArrayView());
        f(c, cellUtf8(cell, scratch));
        next = c + 1;
        return true;
    });
    for (; next < cols; ++next) f(next, QByteArrayView());
}

}  // namespace qg
