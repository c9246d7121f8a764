// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ExportJson.h"

#include <QSet>
#include <QStringList>
#include <vector>

#include "core/Grid.h"
#include "core/export/RowText.h"

namespace qg {

// Writes the grid as a JSON array with one row per line: objects when there is a heading row, else
// arrays of strings. headingKeys prepares each column's key complete with quotes and colon, and
// JsonExporter::write puts it before the cell of that column. Both escape through
// appendJsonString, which leaves the surrounding quotes to its caller.
void appendJsonString(QByteArray& out, QByteArrayView utf8) {
    static const char hex[] = "0123456789abcdef";
    qsizetype plain = 0;  // start of the run not yet appended
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Unsigned, because bytes of multi-byte UTF-8 characters could be negative as char and
        // would then be escaped as control characters.
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0x20 && b != '"' && b != '\\') continue;
        out.append(utf8.data() + plain, i - plain);
        plain = i + 1;
        switch (b) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default: {
                const char escaped[] = {'\\', 'u', '0', '0', hex[b >> 4], hex[b & 0xF]};
                out.append(escaped, sizeof escaped);
            }
        }
    }
    out.append(utf8.data() + plain, utf8.size() - plain);
}

namespace {

// The heading's cells as JSON keys, quoted, each one once.
std::vector<QByteArray> headingKeys(const Grid& grid) {
    std::vector<QByteArray> keys;
    QSet<QByteArray> taken;
    QByteArray scratch;
    forEachRowCell(grid.store(), 0, grid.colCount(), scratch, [&](int, QByteArrayView text) {
        QByteArray key(text.data(), text.size());
        // Headings "a", "a", "a" become "a", "a_2", "a_3". Each try starts from the cell's own
        // text and is tested against all keys so far, so a real "a_2" further left is not
        // repeated.
        for (int n = 2; taken.contains(key); ++n)
            key = QByteArray(text.data(), text.size()) + '_' + QByteArray::number(n);
        taken.insert(key);
        QByteArray quoted("\"");
        appendJsonString(quoted, key);
        quoted.append("\": ");
        keys.push_back(quoted);
    });
    return keys;
}

}  // namespace

void JsonExporter::write(const Grid& grid, ByteSink& sink) const {
    // Only row 0 supplies keys, even with more fixed rows.
    const bool heading = grid.fixedRows() > 0 && grid.rowCount() > 0;
    const std::vector<QByteArray> keys = heading ? headingKeys(grid) : std::vector<QByteArray>();
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    QByteArray line, scratch;
    sink.append("[");
    bool first = true;
    for (int r = heading ? 1 : 0; r < rows; ++r) {
        sink.setProgress(r, rows);
        line.resize(0);
        // The comma goes before every row but the first, so none trails after the last.
        line.append(first ? "\n  " : ",\n  ");
        first = false;
        line.append(heading ? '{' : '[');
        forEachRowCell(grid.store(), r, cols, scratch, [&](int c, QByteArrayView text) {
            if (c > 0) line.append(", ");
            if (heading) line.append(keys[static_cast<std::size_t>(c)]);
            line.append('"');
            appendJsonString(line, text);
            line.append('"');
        });
        line.append(heading ? '}' : ']');
        sink.append(line);
    }
    // With no rows written, first is still true and the result is "[]".
    sink.append(first ? "]\n" : "\n]\n");
}

}  // namespace qg
