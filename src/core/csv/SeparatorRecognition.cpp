// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv/SeparatorRecognition.h"

#include <algorithm>
#include <cstring>

#include "core/csv/CsvScanner.h"

namespace qg {

namespace {

constexpr qsizetype kSampleBytes = 64 * 1024;
constexpr int kSampleLines = 100;

struct SampleSplit {
    bool fits = false;
    // Every quote stands where the candidate's fields would put one: opening a field and closing
    // it right before a separator or line break. Quotes elsewhere belong to another separator's
    // fields (or to a file without quoting).
    bool clean = true;
    qsizetype firstSeparator = -1;  // where the candidate first separates two fields
    // Fields that look like data (see looksLikeData) among all fields, and fields per line.
    qint64 fields = 0, dataFields = 0;
    int width = 0;
    // How much the split looks like a table of data: the share of fields that look like data,
    // weighed by how much a line is split (a measure of row pattern and cell type, as the
    // literature on recognising CSV dialects has it).
    double consistency() const {
        if (fields == 0 || width < 2) return 0;
        return double(dataFields) / double(fields) * (width - 1) / width;
    }
};

// A number with a decimal comma ("1,5", "-1.234,25"): data, though it holds a comma.
bool decimalCommaNumber(const char* p, qsizetype size) {
    qsizetype i = 0;
    if (i < size && (p[i] == '-' || p[i] == '+')) ++i;
    const qsizetype digitsFrom = i;
    bool comma = false;
    for (; i < size; ++i) {
        const char ch = p[i];
        if (ch >= '0' && ch <= '9') continue;
        if (ch == '.' && !comma && i > digitsFrom) continue;  // thousands
        if (ch == ',' && !comma && i > digitsFrom && i + 1 < size) {
            comma = true;
            continue;
        }
        return false;
    }
    return comma;
}

// A field looks like data unless it holds a character that separates fields in other files:
// then it is most likely a piece of two fields ("5;2"), unless it is a number written with a
// decimal comma. Quoted fields are data: someone meant them as one.
bool looksLikeData(const FieldSpan& f) {
    if (f.quoted) return true;
    const char* p = f.body;
    const qsizetype size = f.bodySize;
    for (qsizetype i = 0; i < size; ++i) {
        const char ch = p[i];
        if (ch == ',' || ch == ';' || ch == '\t' || ch == '|') return decimalCommaNumber(p, size);
    }
    return true;
}

SampleSplit splitSample(const char* data, qsizetype size, bool cutOff, char separator) {
    const CsvScanner scanner(data, size, separator);
    SampleSplit split;
    int fields = 0, lines = 0;
    bool same = true;
    qsizetype pos = 0;
    while (pos < size && lines < kSampleLines) {
        qsizetype firstEnd = -1;
        bool openAtEnd = false;
        const LineSpan line = scanner.scanLine(pos, [&](int i, const FieldSpan& f) {
            // A quote that opens a field and is still open where the sample ends belongs to a
            // field running on past it (a long multi-line cell): the line is cut off there, and
            // the text after the quote is the cell's, not lines of the file.
            if (cutOff && !f.quoted && f.bodySize > 0 && f.body[0] == '"') {
                openAtEnd = true;
                return false;
            }
            if (i == 0) firstEnd = (f.quoted ? f.tail + f.tailSize : f.body + f.bodySize) - data;
            const bool stray = f.quoted
                                   ? f.tailSize > 0
                                   : std::memchr(f.body, '"', std::size_t(f.bodySize)) != nullptr;
            if (stray) split.clean = false;
            ++split.fields;
            if (looksLikeData(f)) ++split.dataFields;
            return true;
        });
        if (openAtEnd) break;
        // A line the sample cuts off says nothing, unless it is all there is.
        const bool complete = line.start + line.size < size || !cutOff;
        if (!complete && lines > 0) break;
        ++lines;
        pos = line.next;
        if (line.fields == 0) continue;  // an empty line fits any separator
        if (fields == 0)
            fields = line.fields;
        else if (line.fields != fields)
            same = false;
        if (line.fields > 1 && split.firstSeparator < 0) split.firstSeparator = firstEnd;
    }
    split.fits = same && fields > 1;
    split.width = fields;
    return split;
}

}  // namespace

char firstSeparator(const char* data, qsizetype size) {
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

char recogniseSeparator(const char* data, qsizetype size, bool preferTab) {
    if (const char fitting = fittingSeparator(data, size)) return fitting;
    if (preferTab) return '\t';
    return firstSeparator(data, size);
}

char fittingSeparator(const char* data, qsizetype size) {
    const qsizetype sample = std::min(size, kSampleBytes);
    const bool cutOff = sample < size;
    const char candidates[] = {'\t', ',', ';', '|'};
    SampleSplit splits[4];
    for (int i = 0; i < 4; ++i) splits[i] = splitSample(data, sample, cutOff, candidates[i]);
    // Candidates whose quotes all make sense come first; then any that fits.
    for (const bool needClean : {true, false}) {
        const auto fits = [&](int i) { return splits[i].fits && (splits[i].clean || !needClean); };
        if (fits(0)) return '\t';
        // Both "," and ";" split the lines alike: the one whose fields look more like data wins
        // ("1,5;2,25" is two numbers, not "1", "5;2" and "25"); when they look alike, the one
        // that separates first.
        int best = -1;
        for (int i = 1; i <= 2; ++i) {
            if (!fits(i)) continue;
            if (best < 0) {
                best = i;
                continue;
            }
            const double a = splits[i].consistency(), b = splits[best].consistency();
            if (a > b + 1e-9 ||
                (a >= b - 1e-9 && splits[i].firstSeparator < splits[best].firstSeparator))
                best = i;
        }
        if (best >= 0) return candidates[best];
        if (fits(3)) return '|';
    }
    return 0;
}

bool namePrefersTab(const QString& path) {
    return path.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".tab"), Qt::CaseInsensitive);
}

}  // namespace qg
