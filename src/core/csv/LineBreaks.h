// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

namespace qg {

// How a document's lines end, so that saving an unchanged file gives its bytes back.
enum class LineBreak { CrLf, Lf, Cr };

struct LineBreaks {
    // The file's first line break outside quotes; new documents use CR LF.
    LineBreak style = LineBreak::CrLf;
    // False when the file's last line had no line break after it.
    bool afterLastLine = true;

    QByteArrayView bytes() const {
        switch (style) {
            case LineBreak::Lf:
                return QByteArrayView("\n", 1);
            case LineBreak::Cr:
                return QByteArrayView("\r", 1);
            case LineBreak::CrLf:
                break;
        }
        return QByteArrayView("\r\n", 2);
    }
    bool operator==(const LineBreaks& o) const {
        return style == o.style && afterLastLine == o.afterLastLine;
    }
};

}  // namespace qg
