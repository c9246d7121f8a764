#include "core/csv/CsvReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/Grid.h"
#include "core/csv/CsvScanner.h"

namespace qg {

namespace {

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
    if (f.quoted)
        for (qsizetype i = 0; i < f.bodySize; ++i)
            if (f.body[i] == '"') --n, ++i;
    return n;
}

}  // namespace

char detectSeparator(const char* data, qsizetype size) {
    bool fieldStart = true;
    for (qsizetype i = 0; i < size; ++i) {
        const char ch = data[i];
        if (ch == ',' || ch == ';') return ch;
        if (fieldStart && ch == '"') {
            const qsizetype close = findClosingQuote(data, size, i);
            if (close >= 0) i = close;
        }
        fieldStart = ch == '\r' || ch == '\n';
    }
    return ';';
}

QChar DetectSeparator(QStringView text) {
    const QByteArray bytes = text.toUtf8();
    return QLatin1Char(detectSeparator(bytes.constData(), bytes.size()));
}

QChar DetectSeparator(const CsvBytes& b) {
    return QLatin1Char(detectSeparator(b.bytes.constData() + b.begin, b.end - b.begin));
}

CsvBytes prepareCsvBytes(QByteArray fileBytes) {
    CsvBytes out;
    const char* data = fileBytes.constData();
    const auto* nul = static_cast<const char*>(std::memchr(data, 0, fileBytes.size()));
    out.end = nul ? nul - data : fileBytes.size();
    const bool bom = out.end >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    if (isValidUtf8(data, out.end)) {
        out.begin = bom ? 3 : 0;
        out.encoding = bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    } else {
        out.encoding = TextEncoding::Windows1252;
    }
    out.bytes = std::move(fileBytes);
    return out;
}

std::optional<ParsedCsv> parseCsv(const CsvBytes& b, QChar separator, int firstColumnWidth,
                                  const ReadProgress& progress) {
    if (b.end <= b.begin) return std::nullopt;
    auto text = std::make_shared<CsvText>();
    text->bytes = b.bytes;  // shared, not copied
    text->separator = static_cast<char>(separator.unicode());
    text->utf8 = b.encoding != TextEncoding::Windows1252;
    const char* data = text->bytes.constData();
    // The scanner sees only the text: a NUL byte ends it.
    const CsvScanner scanner(data, b.end, text->separator);
    std::vector<int> widths{firstColumnWidth};
    const bool utf8 = text->utf8;
    const qint64 total = b.end - b.begin;
    qint64 nextReport = kProgressStep;
    qsizetype pos = b.begin;
    text->lines.reserve(static_cast<std::size_t>(total / 64 + 1));
    while (pos < b.end) {
        const LineSpan line = scanner.scanLine(pos, [&](int i, const FieldSpan& f) {
            if (static_cast<std::size_t>(i) >= widths.size())
                widths.resize(static_cast<std::size_t>(i) + 1, Grid::DefaultColWidth);
            int& width = widths[static_cast<std::size_t>(i)];
            // Bytes are never fewer than characters: most fields are ruled out without counting.
            const qsizetype upper = f.bodySize + f.tailSize;
            if (5 * (upper + 1) + 5 <= width) return;
            const qsizetype n = fieldCharacters(f, utf8);
            width = static_cast<int>(std::min<qsizetype>(
                std::max<qsizetype>(width, 5 * (n + 1) + 5), std::numeric_limits<int>::max()));
        });
        CsvText::Line l;
        l.start = line.start;
        l.size = static_cast<quint32>(line.size);
        l.fields = static_cast<quint32>(line.fields) | (line.canonical ? CsvText::kCanonical : 0u);
        text->lines.push_back(l);
        pos = line.next;
        if (progress && pos - b.begin >= nextReport) {
            if (!progress(pos - b.begin, total)) return std::nullopt;
            nextReport += kProgressStep;
        }
    }
    text->lines.shrink_to_fit();
    ParsedCsv parsed;
    const int cols = static_cast<int>(widths.size());
    parsed.cells = CellStore(std::move(text), cols);
    parsed.widths = std::move(widths);
    return parsed;
}

std::optional<ParsedCsv> parseCsv(QStringView text, QChar separator, int firstColumnWidth) {
    CsvBytes b;
    b.bytes = text.toUtf8();
    const auto* nul = static_cast<const char*>(std::memchr(b.bytes.constData(), 0, b.bytes.size()));
    b.end = nul ? nul - b.bytes.constData() : b.bytes.size();
    return parseCsv(b, separator, firstColumnWidth);
}

bool LoadCsv(Grid& grid, QStringView text, QChar separator) {
    auto parsed = parseCsv(text, separator, grid.colWidth(0));
    if (!parsed) return false;
    grid.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    return true;
}

int fieldWidth(QStringView field) {
    qsizetype n = field.size();
    for (const QChar ch : field)
        if (ch.isLowSurrogate()) --n;
    return static_cast<int>(5 * (n + 1) + 5);
}

}  // namespace qg
