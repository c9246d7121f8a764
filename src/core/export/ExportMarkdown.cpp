// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ExportMarkdown.h"

#include "core/Grid.h"
#include "core/export/RowText.h"

namespace qg {

// Turns a grid into a pipe table, handing the sink one finished line at a time from a buffer that
// is reused. write() sends a heading line, the delimiter line and then the remaining rows, and
// appendMarkdownCell escapes each cell's text on its way into the line.
void appendMarkdownCell(QByteArray& out, QByteArrayView utf8) {
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char ch = utf8[i];
        switch (ch) {
            case '|':
            case '\\':
                out.append('\\');
                out.append(ch);
                break;
            case '\r':
                // The pair is taken as one break: "a\r\nb" gives "a<br>b", where the LF left for
                // the next turn would add a second "<br>".
                if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
                out.append("<br>");
                break;
            case '\n':
                out.append("<br>");
                break;
            default:
                out.append(ch);
        }
    }
}

void MarkdownExporter::write(const Grid& grid, ByteSink& sink) const {
    const bool heading = grid.fixedRows() > 0 && grid.rowCount() > 0;
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    QByteArray line, scratch;
    const auto appendRow = [&](int r) {
        line.resize(0);
        line.append('|');
        forEachRowCell(grid.store(), r, cols, scratch, [&](int, QByteArrayView text) {
            line.append(' ');
            appendMarkdownCell(line, text);
            line.append(" |");
        });
        line.append('\n');
        sink.append(line);
    };
    if (heading) {
        appendRow(0);
    } else {
        line.resize(0);
        line.append('|');
        // Blank cells stand in for the heading, so three columns give "|  |  |  |".
        for (int c = 0; c < cols; ++c) line.append("  |");
        line.append('\n');
        sink.append(line);
    }
    line.resize(0);
    line.append('|');
    for (int c = 0; c < cols; ++c) line.append(" --- |");
    line.append('\n');
    sink.append(line);
    // Row 0 is already out when it served as the heading.
    for (int r = heading ? 1 : 0; r < rows; ++r) {
        sink.setProgress(r, rows);
        appendRow(r);
    }
}

}  // namespace qg
