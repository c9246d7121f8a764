#include "core/csv/CsvWriter.h"

#include <algorithm>

#include "core/Grid.h"
#include "core/csv/CsvScanner.h"

namespace qg {

namespace {

bool needsQuotes(QStringView cell, QChar separator) {
    for (const QChar ch : cell)
        if (forcesQuotes(ch.unicode(), separator.unicode())) return true;
    return false;
}

}  // namespace

void appendCsvField(QString& line, QStringView cell, QChar separator) {
    if (!needsQuotes(cell, separator)) {
        line.append(cell);
        return;
    }
    line.append(QLatin1Char('"'));
    for (const QChar ch : cell) {
        if (ch == QLatin1Char('"')) line.append(QLatin1Char('"'));
        line.append(ch);
    }
    line.append(QLatin1Char('"'));
}

QString SaveCsv(const Grid& grid, QChar separator) {
    QString out;
    const int cols = grid.colCount();
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QStringList cells = grid.row(r);
        for (int c = 0; c < cols; ++c) {
            if (c > 0) out.append(separator);
            if (c < cells.size()) appendCsvField(out, cells.at(c), separator);
        }
        out.append(QLatin1String("\r\n"));
    }
    return out;
}

namespace {

constexpr qsizetype kChunk = 1 << 20;

// True when every row that is not copied from the file's bytes fits in Windows-1252 (copied rows
// came from Windows-1252 bytes).
bool fitsWindows1252(const Grid& grid, char sep) {
    QByteArrayView raw;
    int fields = 0;
    QByteArray scratch;
    for (int r = 0; r < grid.rowCount(); ++r) {
        if (grid.store().rawLine(r, sep, false, raw, fields)) continue;
        for (const QString& cell : grid.row(r))
            if (!toWindows1252(cell, scratch)) return false;
    }
    return true;
}

void writeLines(const Grid& grid, char sep, bool utf8, const CsvSink& sink) {
    const CellStore& store = grid.store();
    const int cols = grid.colCount();
    const QChar qsep = QLatin1Char(sep);
    QByteArray chunk;
    chunk.reserve(kChunk + 4096);
    QString line;
    QByteArray encoded;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QByteArrayView raw;
        int fields = 0;
        if (store.rawLine(r, sep, utf8, raw, fields)) {
            chunk.append(raw);
            for (int pad = cols - std::max(fields, 1); pad > 0; --pad) chunk.append(sep);
        } else {
            const QStringList cells = grid.row(r);
            line.clear();
            for (int c = 0; c < cols; ++c) {
                if (c > 0) line.append(qsep);
                appendCsvField(line, cells.at(c), qsep);
            }
            if (utf8) {
                chunk.append(line.toUtf8());
            } else {
                toWindows1252(line, encoded);
                chunk.append(encoded);
            }
        }
        chunk.append("\r\n", 2);
        if (chunk.size() >= kChunk) {
            sink(chunk.constData(), chunk.size());
            chunk.resize(0);
        }
    }
    if (!chunk.isEmpty()) sink(chunk.constData(), chunk.size());
}

}  // namespace

void writeCsv(const Grid& grid, QChar separator, TextEncoding& encoding, const CsvSink& sink) {
    const char sep = static_cast<char>(separator.unicode());
    if (encoding == TextEncoding::Windows1252 && !fitsWindows1252(grid, sep))
        encoding = TextEncoding::Utf8;
    if (encoding == TextEncoding::Utf8Bom) sink("\xEF\xBB\xBF", 3);
    writeLines(grid, sep, encoding != TextEncoding::Windows1252, sink);
}

QByteArray SaveCsvBytes(const Grid& grid, QChar separator, TextEncoding& encoding) {
    QByteArray out;
    writeCsv(grid, separator, encoding,
             [&out](const char* data, qsizetype size) { out.append(data, size); });
    return out;
}

}  // namespace qg
