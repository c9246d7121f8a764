// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv/CsvReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/Grid.h"
#include "core/csv/CsvScanner.h"
#include "core/csv/SeparatorRecognition.h"

namespace qg {

namespace {

// Turns CSV bytes into lines that point into the shared text, along with column widths and the
// line-break style. Preparing the bytes picks an encoding from their mark, and may leave UTF-8
// unproven so that one pass can both check and parse. The parser scans line by line, widening
// columns and testing fields on the way. At the first field that is not UTF-8 it gives up that
// pass and starts over on the same bytes as Windows-1252, which needs no such test, so this
// happens at most once.
constexpr qint64 kProgressStep = 4 << 20;

// Characters in a field's bytes: UTF-8 continuation bytes and the second quote of each doubled
// pair are not characters of their own.
qsizetype fieldCharacters(const FieldSpan& f, bool utf8) {
    qsizetype n = 0;
    const auto count = [&](const char* p, qsizetype size) {
        if (!utf8) return size;
        qsizetype c = 0;
        for (qsizetype i = 0; i < size; ++i) c += (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80;
        return c;
    };
    n = count(f.body, f.bodySize) + count(f.tail, f.tailSize);
    // In a quoted body each quote is the first of a doubled pair, so one character is taken off
    // and its partner skipped: a""b counts 4 bytes and gives 3 characters.
    if (f.quoted)
        for (qsizetype i = 0; i < f.bodySize; ++i)
            if (f.body[i] == '"') --n, ++i;
    return n;
}

// isValidUtf8 for a field's bytes: ASCII and two-byte characters (accented letters) are taken
// here, without a call; anything else is left to the full check from there on.
inline bool validField(const char* data, qsizetype size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < size && (p[i + 1] & 0xC0) == 0x80) {
            i += 2;
        } else {
            // Everything before i is whole characters, so the full check can start here without
            // going back to the beginning.
            return isValidUtf8(data + i, size - i);
        }
    }
    return true;
}

}  // namespace

char detectSeparator(const char* data, qsizetype size) {
    return recogniseSeparator(data, size, false);
}

QChar DetectSeparator(QStringView text) {
    const QByteArray bytes = text.toUtf8();
    return QLatin1Char(detectSeparator(bytes.constData(), bytes.size()));
}

QChar DetectSeparator(const CsvBytes& b, const QString& path) {
    return QLatin1Char(
        recogniseSeparator(b.bytes.constData() + b.begin, b.end - b.begin, namePrefersTab(path)));
}

CsvBytes prepareCsvBytes(QByteArray fileBytes, bool checkInParse) {
    CsvBytes out;
    const char* data = fileBytes.constData();
    out.end = fileBytes.size();
    const bool utf16le = out.end >= 2 && std::memcmp(data, "\xFF\xFE", 2) == 0;
    const bool utf16be = out.end >= 2 && std::memcmp(data, "\xFE\xFF", 2) == 0;
    if (utf16le || utf16be) {
        QByteArray utf8;
        // When the conversion fails, the bytes fall through and are judged as UTF-8 or
        // Windows-1252 like a file without this mark.
        if (utf16ToUtf8(data + 2, out.end - 2, utf16be, utf8)) {
            out.bytes = std::move(utf8);
            out.end = out.bytes.size();
            out.encoding = utf16be ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
            return out;
        }
    }
    const bool bom = out.end >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    if (checkInParse || isValidUtf8(data, out.end)) {
        out.begin = bom ? 3 : 0;
        out.encoding = bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
        out.utf8Unchecked = checkInParse;
    } else {
        // begin is not moved here: in Windows-1252 the bytes EF BB BF are text, not a mark.
        out.encoding = TextEncoding::Windows1252;
    }
    // The move comes last because data points into fileBytes and is read until here.
    out.bytes = std::move(fileBytes);
    return out;
}

namespace {

// size counts the bytes of the break itself and must be at least 1; a CR not followed by LF within
// it is a break of its own.
LineBreak lineBreakAt(const char* at, qsizetype size) {
    if (at[0] == '\n') return LineBreak::Lf;
    return size >= 2 && at[1] == '\n' ? LineBreak::CrLf : LineBreak::Cr;
}

}  // namespace

std::optional<ParsedCsv> parseCsv(const CsvBytes& b, QChar separator, int firstColumnWidth,
                                  const ReadProgress& progress, const IndexHook& indexed) {
    // A file that holds nothing but a byte-order mark ends here too, as begin equals end.
    if (b.end <= b.begin) return std::nullopt;
    auto text = std::make_shared<CsvText>();
    text->bytes = b.bytes;  // shared, not copied
    text->separator = static_cast<char>(separator.unicode());
    text->utf8 = b.encoding != TextEncoding::Windows1252;
    const char* data = text->bytes.constData();
    const CsvScanner scanner(data, b.end, text->separator);
    LineBreaks breaks;
    bool styleKnown = false;
    std::vector<int> widths{firstColumnWidth};
    const bool utf8 = text->utf8;
    const qint64 total = b.end - b.begin;
    qint64 nextReport = kProgressStep;
    qsizetype pos = b.begin;
    // Bytes taken for UTF-8 on trust are checked field by field as the scan passes them (the
    // bytes between fields are ASCII); fields the scan found all printable ASCII need no check.
    const bool check = b.utf8Unchecked && utf8;
    bool valid = true;
    // Read again as Windows-1252, from the first byte on.
    const auto reread = [&]() -> std::optional<ParsedCsv> {
        // Lets go of the lines gathered so far before the second pass builds its own.
        text.reset();
        CsvBytes again;
        again.bytes = b.bytes;
        again.end = b.end;
        again.encoding = TextEncoding::Windows1252;
        // The index hook is not passed on, so it hears nothing of the second pass, while progress
        // starts again from the first byte.
        auto parsed = parseCsv(again, separator, firstColumnWidth, progress);
        if (parsed) parsed->notUtf8 = true;
        return parsed;
    };
    // A guess of 64 bytes a line: 6400 bytes reserve room for 101 lines. A wrong guess costs only
    // memory or a reallocation.
    text->lines.reserve(static_cast<std::size_t>(total / 64 + 1));
    while (pos < b.end) {
        const LineSpan line = scanner.scanLine(pos, [&](int i, const FieldSpan& f) {
            if (check && !f.printableAscii && valid)
                valid = validField(f.body, f.bodySize) && validField(f.tail, f.tailSize);
            // The list grows with the longest row so far, and its final length is the number of
            // columns.
            if (static_cast<std::size_t>(i) >= widths.size())
                widths.resize(static_cast<std::size_t>(i) + 1, Grid::DefaultColWidth);
            int& width = widths[static_cast<std::size_t>(i)];
            // Bytes are never fewer than characters: most fields are ruled out without counting.
            const qsizetype upper = f.bodySize + f.tailSize;
            // With a width of 100, a field of up to 18 bytes returns here, since 5 * 19 + 5 is
            // 100.
            if (5 * (upper + 1) + 5 <= width) return;
            const qsizetype n = fieldCharacters(f, utf8);
            // Columns only ever widen: 20 characters give 5 * 21 + 5 = 110. The upper bound keeps
            // a huge field from overflowing int.
            width = static_cast<int>(std::min<qsizetype>(
                std::max<qsizetype>(width, 5 * (n + 1) + 5), std::numeric_limits<int>::max()));
        });
        CsvText::Line l;
        l.start = line.start;
        l.size = static_cast<quint32>(line.size);
        // The field count and the canonical flag share one 32-bit value.
        l.fields = static_cast<quint32>(line.fields) | (line.canonical ? CsvText::kCanonical : 0u);
        text->lines.push_back(l);
        // The hook runs before the validity test below, so it may be shown lines that a second
        // pass then replaces.
        if (indexed && text->lines.size() % IndexHookLines == 0) indexed(*text, widths);
        const qsizetype breakAt = line.start + line.size;
        // Set anew for each line, so the last one decides, while the style is kept from the first
        // break found.
        breaks.afterLastLine = line.next > breakAt;
        if (!styleKnown && breaks.afterLastLine) {
            breaks.style = lineBreakAt(data + breakAt, line.next - breakAt);
            styleKnown = true;
        }
        pos = line.next;
        if (!valid) return reread();
        if (progress && pos - b.begin >= nextReport) {
            // Reports come only between lines. Stopping discards everything parsed so far.
            if (!progress(pos - b.begin, total)) return std::nullopt;
            nextReport += kProgressStep;
        }
    }
    text->lines.shrink_to_fit();
    ParsedCsv parsed;
    // Taken before widths is moved away below.
    const int cols = static_cast<int>(widths.size());
    parsed.cells = CellStore(std::move(text), cols);
    parsed.widths = std::move(widths);
    parsed.lineBreaks = breaks;
    return parsed;
}

std::optional<ParsedCsv> parseCsv(QStringView text, QChar separator, int firstColumnWidth) {
    CsvBytes b;
    b.bytes = text.toUtf8();
    b.end = b.bytes.size();
    return parseCsv(b, separator, firstColumnWidth);
}

bool LoadCsv(Grid& grid, QStringView text, QChar separator) {
    auto parsed = parseCsv(text, separator, grid.colWidth(0));
    // With no text to load the grid is left as it was.
    if (!parsed) return false;
    grid.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    return true;
}

}  // namespace qg
