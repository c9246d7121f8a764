// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/Exporter.h"

namespace qg {

// The grid as a Markdown table (GitHub's pipe tables) in UTF-8. The heading row, when it is on,
// heads the table; otherwise the table has an empty heading and every row below it. In a cell,
// "|" and "\" are escaped with "\" and a line break (CR LF, CR or LF) is written as "<br>", so
// that each row stays on one line and the text reads as it stands.
class MarkdownExporter : public Exporter {
  public:
    void write(const Grid& grid, ByteSink& sink) const override;
};

// A cell as a Markdown table writes it, appended to out.
void appendMarkdownCell(QByteArray& out, QByteArrayView utf8);

}  // namespace qg
