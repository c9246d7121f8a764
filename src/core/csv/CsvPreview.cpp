// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv/CsvPreview.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/FileHead.h"
#include "core/csv/CsvScanner.h"

namespace qg {

namespace {

// UTF-16 text cut anywhere: an odd byte or half a surrogate pair at the end is dropped, so that
// the rest converts as the whole file would.
bool utf16Head(const QByteArray& head, bool whole, CsvBytes& out) {
    const bool le = head.size() >= 2 && std::memcmp(head.constData(), "\xFF\xFE", 2) == 0;
    const bool be = head.size() >= 2 && std::memcmp(head.constData(), "\xFE\xFF", 2) == 0;
    if (!le && !be) return false;
    qsizetype size = whole ? head.size() : (head.size() - 2) / 2 * 2 + 2;
    for (int attempt = 0; attempt < 2 && size >= 2; ++attempt, size -= 2) {
        QByteArray utf8;
        if (utf16ToUtf8(head.constData() + 2, size - 2, be, utf8)) {
            out.bytes = std::move(utf8);
            out.begin = 0;
            out.end = out.bytes.size();
            out.encoding = be ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
            return true;
        }
        if (whole) break;
    }
    return false;
}

// Where the last line that lies wholly inside [begin, end) ends.
qsizetype completeLinesEnd(const char* data, qsizetype begin, qsizetype end, char separator) {
    const CsvScanner scanner(data, end, separator);
    qsizetype cut = begin;
    qsizetype pos = begin;
    while (pos < end) {
        bool open = false;
        const LineSpan line = scanner.scanLine(pos, [&](int, const FieldSpan& f) {
            // A quote at the start of a field the scanner read as plain: it was not closed
            // before the end, so the field goes on past it.
            if (!f.quoted && f.bodySize > 0 && f.body[0] == '"') open = true;
            return !open;
        });
        // The break at the very end may be the CR of a CR LF.
        if (open || line.next >= end) break;
        cut = pos = line.next;
    }
    return cut;
}

}  // namespace

CsvPreview previewCsvBytes(QByteArray head, bool whole, QChar separator, const QString& path,
                           int firstColumnWidth) {
    CsvPreview out;
    CsvBytes bytes;
    const bool utf16 = utf16Head(head, whole, bytes);
    if (!utf16) {
        bytes.bytes = std::move(head);
        bytes.end = bytes.bytes.size();
        bytes.begin =
            bytes.end >= 3 && std::memcmp(bytes.bytes.constData(), "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    }
    out.separator = separator.isNull() ? DetectSeparator(bytes, path) : separator;
    if (!whole) {
        bytes.end = completeLinesEnd(bytes.bytes.constData(), bytes.begin, bytes.end,
                                     static_cast<char>(out.separator.unicode()));
        bytes.bytes.truncate(bytes.end);
    }
    if (!utf16) bytes = prepareCsvBytes(std::move(bytes.bytes));
    out.encoding = bytes.encoding;
    out.parsed = parseCsv(bytes, out.separator, firstColumnWidth);
    return out;
}

CsvPreview previewCsvFile(const QString& path, qsizetype maxBytes, QChar separator,
                          int firstColumnWidth) {
    // Non-blocking and regular files only, as the full read: a pipe must not hang the window.
    std::optional<FileHead> head = readFileHead(path, maxBytes);
    if (!head) return {};
    const bool whole = head->bytes.size() >= head->fileSize;
    try {
        return previewCsvBytes(std::move(head->bytes), whole, separator, path, firstColumnWidth);
    } catch (...) {
        return {};
    }
}

}  // namespace qg
