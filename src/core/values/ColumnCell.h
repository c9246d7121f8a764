// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <string_view>

#include "core/CellStore.h"
#include "core/TextCodec.h"

namespace qg {

// The cells of one column, row by row, as UTF-8 bytes (made in scratch when the file holds them
// otherwise or the cell was edited) and, when wanted, as text. The bytes stay valid until the
// next row is asked for.
class ColumnCell {
  public:
    ColumnCell(const CellStore& store, int col) : store_(store), col_(col) {}

    QByteArrayView bytes(int row) {
        found_ = false;
        store_.visitRow(row, [&](int c, const CellRef& cell) {
            if (c < col_) return true;
            found_ = true;
            if (!cell.utf8(bytes_, scratch_)) {
                scratch_ = cell.text().toUtf8();
                bytes_ = scratch_;
            }
            return false;
        });
        if (!found_) bytes_ = QByteArrayView();
        return bytes_;
    }
    std::string_view view(int row) {
        const QByteArrayView b = bytes(row);
        return std::string_view(b.data(), static_cast<std::size_t>(b.size()));
    }
    QString text() const { return decodeUtf8(bytes_); }

  private:
    const CellStore& store_;
    int col_;
    bool found_ = false;
    QByteArrayView bytes_;
    QByteArray scratch_;
};

}  // namespace qg
