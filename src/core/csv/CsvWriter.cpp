// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv/CsvWriter.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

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

void appendCsvField(QString& line, QStringView cell, QChar separator, bool quote) {
    if (!quote && !needsQuotes(cell, separator)) {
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

// The rows and columns written: all of a document read from a file; of any other document only
// the used range, up to the last row and column holding text (nothing when none does).
struct Extent {
    int rows = 0;
    int cols = 0;
};

Extent writtenExtent(const Grid& grid) {
    const CellStore& store = grid.store();
    if (store.fileText()) return {grid.rowCount(), grid.colCount()};
    Extent used;
    for (int r = 0; r < grid.rowCount(); ++r)
        store.visitRow(r, [&](int c, const CellRef& cell) {
            if (cell.leadChar() != CellRef::kEmpty) {
                used.rows = r + 1;
                used.cols = std::max(used.cols, c + 1);
            }
            return true;
        });
    return used;
}

// True when every cell fits in Windows-1252 that is not written from the file's Windows-1252
// bytes.
bool fitsWindows1252(const Grid& grid, const Extent& extent) {
    const CellStore& store = grid.store();
    const bool file1252 = store.fileText() && !store.fileText()->utf8;
    QByteArray scratch;
    QByteArrayView bytes;
    bool fits = true;
    for (int r = 0; r < extent.rows && fits; ++r) {
        quint32 line = 0;
        if (file1252 && store.keptLine(r, line)) continue;
        store.visitRow(r, [&](int c, const CellRef& cell) {
            if (c >= extent.cols) return false;
            bool utf8 = true;
            if (cell.fileBytes(bytes, scratch, utf8) && !utf8) return true;
            fits = toWindows1252(cell.text(), scratch);
            return fits;
        });
    }
    return fits;
}

// Bytes at the start of a file that reading takes for its byte-order mark.
bool startsLikeMark(QByteArrayView bytes) {
    return bytes.startsWith(QByteArrayView("\xEF\xBB\xBF", 3)) ||
           bytes.startsWith(QByteArrayView("\xFF\xFE", 2)) ||
           bytes.startsWith(QByteArrayView("\xFE\xFF", 2));
}

// The line of the text holding a field whose opening quote never closes (read as plain text to
// the end of its line), or -1. Only the first quote of the text's last run of an odd number of
// quotes can be one: every quote after it pairs with the next.
qint64 lineWithOpenQuote(const CsvText& text) {
    const char* d = text.bytes.constData();
    qsizetype end = text.bytes.size();
    qsizetype open = -1;
    while (end > 0 && open < 0) {
        const void* hit = memrchr(d, '"', static_cast<std::size_t>(end));
        if (!hit) return -1;
        const qsizetype last = static_cast<const char*>(hit) - d;
        qsizetype first = last;
        while (first > 0 && d[first - 1] == '"') --first;
        if ((last - first) % 2 == 0) open = first;
        end = first;
    }
    if (open < 0) return -1;
    const auto& lines = text.lines;
    auto it = std::upper_bound(lines.begin(), lines.end(), open,
                               [](qsizetype pos, const CsvText::Line& l) { return pos < l.start; });
    if (it == lines.begin()) return -1;
    --it;
    if (open >= it->start + it->size) return -1;
    bool found = false;
    const CsvScanner scanner(d + it->start, it->size, text.separator);
    scanner.scanLine(0, [&](int, const FieldSpan& f) {
        found = !f.quoted && f.body == d + open;
        return !found;
    });
    return found ? it - lines.begin() : -1;
}

class LineWriter {
  public:
    LineWriter(const Grid& grid, char sep, TextEncoding encoding, const CsvSink& sink,
               const Extent& extent)
        : grid_(grid),
          store_(grid.store()),
          file_(grid.store().fileText()),
          extent_(extent),
          sep_(sep),
          fileSep_(file_ ? file_->separator : sep),
          utf8_(encoding != TextEncoding::Windows1252),
          utf16_(isUtf16(encoding)),
          bigEndian_(encoding == TextEncoding::Utf16Be),
          sink_(sink) {
        chunk_.reserve(kChunk + 4096);
    }

    // Appends row r without its line break and gives the break of its line of the file (none
    // for a row not read from the file, or a last line without one). A kept row goes out as
    // its line's bytes (its fields quoted again for another separator), with as many fields as
    // the line has; any other row is written the writer's way, padded to the columns.
    // quoteFirst writes the row the writer's way with its first cell quoted.
    QByteArrayView appendRow(int r, bool quoteFirst) {
        quint32 line = 0;
        bool kept = false;
        const bool fromFile = store_.sourceLine(r, line, kept);
        if (quoteFirst || !kept) {
            if (quoteFirst)
                appendQuotingFirst(r);
            else
                appendCells(r);
        } else if (sep_ == fileSep_ && safeToCopy(r, line)) {
            appendInEncoding(store_.lineBytes(line), file_->utf8);
        } else {
            appendLineFields(line);
        }
        return fromFile ? store_.lineBreak(line) : QByteArrayView();
    }

    qsizetype size() const { return chunk_.size(); }
    QByteArrayView bytesFrom(qsizetype at) const {
        return QByteArrayView(chunk_.constData() + at, chunk_.size() - at);
    }
    void truncate(qsizetype at) { chunk_.truncate(at); }
    void append(QByteArrayView bytes) { chunk_.append(bytes); }

    void flushIfFull() {
        if (chunk_.size() >= kChunk) flush();
    }
    void flush() {
        if (chunk_.isEmpty()) return;
        if (utf16_) {
            // Chunks end between lines, so never inside a character.
            wide_.resize(0);
            appendUtf8AsUtf16(chunk_.constData(), chunk_.size(), bigEndian_, wide_);
            sink_(wide_.constData(), wide_.size());
        } else {
            sink_(chunk_.constData(), chunk_.size());
        }
        chunk_.resize(0);
    }

  private:
    // A line's bytes read back the same wherever they stand, unless a field of it opens a quote
    // that never closes: a quote written after it would close it. That line is copied only
    // when the rest of the file follows it unchanged.
    bool safeToCopy(int r, quint32 line) {
        if (file_->lines[line].fields & CsvText::kCanonical) return true;
        if (!openQuoteLine_) openQuoteLine_ = lineWithOpenQuote(*file_);
        if (*openQuoteLine_ != static_cast<qint64>(line)) return true;
        const std::size_t after = file_->lines.size() - line - 1;
        if (static_cast<std::size_t>(extent_.rows - r - 1) != after) return false;
        quint32 next = 0;
        for (int k = 1; r + k < extent_.rows; ++k)
            if (!store_.keptLine(r + k, next) || next != line + static_cast<quint32>(k))
                return false;
        return true;
    }

    void appendInEncoding(QByteArrayView bytes, bool utf8) {
        if (utf8 == utf8_) {
            chunk_.append(bytes);
        } else {
            transcode(bytes, utf8, converted_);
            chunk_.append(converted_);
        }
    }

    // Bytes of the file in the other byte encoding; a Windows-1252 target was checked to hold
    // every character.
    static void transcode(QByteArrayView bytes, bool fromUtf8, QByteArray& out) {
        if (fromUtf8)
            toWindows1252(decodeUtf8(bytes), out);
        else
            out = fromWindows1252(bytes.data(), bytes.size()).toUtf8();
    }

    // The fields of a line as it stands in the file, each written the writer's way.
    void appendLineFields(quint32 line) {
        const QByteArrayView bytes = store_.lineBytes(line);
        used_ = 0;
        written_ = 0;
        if (!bytes.isEmpty()) {  // an empty line has no fields
            const CsvScanner scanner(bytes.data(), bytes.size(), fileSep_);
            scanner.scanLine(
                0, [&](int c, const FieldSpan& span) { putCell(c, CellRef(&span, file_->utf8)); });
        }
        chunk_.append(lineBytes_.data(), static_cast<qsizetype>(used_));
    }

    // A changed or new row: every cell written the writer's way, the file's fields from their
    // bytes, no text made of them, edited texts from their bytes in the writer's encoding.
    void appendCells(int r) {
        const int cols = extent_.cols;
        used_ = 0;
        written_ = 0;
        store_.visitRow(r, [&](int c, const CellRef& cell) {
            if (c >= cols) return false;
            putCell(c, cell);
            return true;
        });
        chunk_.append(lineBytes_.data(), static_cast<qsizetype>(used_));
        for (int c = std::max(written_, 1); c < cols; ++c) chunk_.append(sep_);
    }

    void appendQuotingFirst(int r) {
        const QStringList cells = grid_.row(r);
        const QChar qsep = QLatin1Char(sep_);
        line_.clear();
        for (int c = 0; c < extent_.cols; ++c) {
            if (c > 0) line_.append(qsep);
            appendCsvField(line_, cells.at(c), qsep, c == 0);
        }
        if (utf8_) {
            chunk_.append(line_.toUtf8());
        } else {
            toWindows1252(line_, encoded_);
            chunk_.append(encoded_);
        }
    }

    char* room(std::size_t n) {
        if (used_ + n > lineBytes_.size())
            lineBytes_.resize(std::max(2 * lineBytes_.size(), used_ + n));
        return lineBytes_.data() + used_;
    }

    // Appends cell c of the row being written, after the separators for cells left out before
    // it, in quotes when its text needs them with the separator written.
    void putCell(int c, const CellRef& cell) {
        QByteArrayView bytes;
        bool utf8 = true;
        bool quote = false;
        // A quoted field's body is its text already escaped: it goes out as it stands, in
        // quotes only when its text needs them (a doubled quote always does). Whether it
        // needs them was judged for the file's separator.
        const bool escaped = cell.quotedBody(bytes, utf8, quote);
        if (escaped && sep_ != fileSep_) quote = fieldNeedsQuotes(bytes.data(), bytes.size(), sep_);
        if (!escaped && !cell.fileBytes(bytes, field_, utf8)) {
            // An edited text: its bytes in the writer's encoding, quoted as any field.
            textBytes(cell.text(), field_);
            bytes = field_;
            utf8 = utf8_;
        }
        if (utf8 != utf8_) {
            transcode(bytes, utf8, converted_);
            bytes = converted_;
        }
        if (!escaped) quote = fieldNeedsQuotes(bytes.data(), bytes.size(), sep_);
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto n = static_cast<std::size_t>(bytes.size());
        // Separators for cells the row leaves out and before this one, the field, and room for
        // quoting it.
        char* p = room(static_cast<std::size_t>(c - written_) + 1 + 2 * n + 2);
        for (; written_ < c; ++written_) *p++ = sep_;
        if (c > 0) *p++ = sep_;
        written_ = c + 1;
        if (escaped && quote) {
            *p++ = '"';
            if (n > 0) std::memcpy(p, in, n);  // an empty cell may have no bytes at all
            p += n;
            *p++ = '"';
        } else if (!quote) {
            if (n > 0) std::memcpy(p, in, n);
            p += n;
        } else {
            *p++ = '"';
            for (std::size_t i = 0; i < n; ++i) {
                if (in[i] == '"') *p++ = '"';
                *p++ = static_cast<char>(in[i]);
            }
            *p++ = '"';
        }
        used_ = static_cast<std::size_t>(p - lineBytes_.data());
    }

    // A text's bytes in the writer's encoding (plain ASCII copied as it is). A Windows-1252
    // target was checked to hold every text.
    void textBytes(const QString& text, QByteArray& out) const {
        const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype n = text.size();
        if (std::all_of(in, in + n, [](char16_t ch) { return ch < 0x80; })) {
            out.resize(n);
            std::transform(in, in + n, out.data(),
                           [](char16_t ch) { return static_cast<char>(ch); });
        } else if (utf8_) {
            out = text.toUtf8();
        } else {
            toWindows1252(text, out);
        }
    }

    const Grid& grid_;
    const CellStore& store_;
    const CsvText* file_;
    Extent extent_;
    char sep_, fileSep_;
    bool utf8_, utf16_, bigEndian_;
    const CsvSink& sink_;
    QByteArray chunk_, encoded_, wide_, field_, converted_;
    std::vector<char> lineBytes_ = std::vector<char>(4096);
    std::size_t used_ = 0;
    int written_ = 0;
    QString line_;
    std::optional<qint64> openQuoteLine_;
};

}  // namespace

void writeCsv(const Grid& grid, QChar separator, TextEncoding& encoding, const CsvSink& sink,
              const LineBreaks& breaks) {
    const char sep = static_cast<char>(separator.unicode());
    const Extent extent = writtenExtent(grid);
    if (extent.rows == 0) return;  // a new document with no text: an empty file
    if (encoding == TextEncoding::Windows1252 && !fitsWindows1252(grid, extent))
        encoding = TextEncoding::Utf8;
    bool markWritten = true;
    switch (encoding) {
        case TextEncoding::Utf8Bom:
            sink("\xEF\xBB\xBF", 3);
            break;
        case TextEncoding::Utf16Le:
            sink("\xFF\xFE", 2);
            break;
        case TextEncoding::Utf16Be:
            sink("\xFE\xFF", 2);
            break;
        case TextEncoding::Utf8:
        case TextEncoding::Windows1252:
            markWritten = false;
            break;
    }
    LineWriter out(grid, sep, encoding, sink, extent);
    const QByteArrayView style = breaks.bytes();
    bool afterLoneCr = false;
    for (int r = 0; r < extent.rows; ++r) {
        const qsizetype start = out.size();
        const QByteArrayView ownBreak = out.appendRow(r, false);
        if (r == 0 && !markWritten && startsLikeMark(out.bytesFrom(start))) {
            out.truncate(start);
            out.appendRow(r, true);
        }
        const bool empty = out.size() == start;
        // The last line's break only when the file had one, but always after an empty row:
        // leaving it off would lose the row.
        if (r + 1 < extent.rows || breaks.afterLastLine || empty) {
            // A row read from the file keeps its line's own break, the others take the file's.
            QByteArrayView lineBreak = ownBreak.isEmpty() ? style : ownBreak;
            // After a lone CR, an LF would join it into one break and lose this empty row.
            if (empty && afterLoneCr && lineBreak.front() == '\n')
                lineBreak = QByteArrayView("\r\n", 2);
            out.append(lineBreak);
            afterLoneCr = lineBreak.size() == 1 && lineBreak.front() == '\r';
        }
        out.flushIfFull();
    }
    out.flush();
}

QByteArray SaveCsvBytes(const Grid& grid, QChar separator, TextEncoding& encoding,
                        const LineBreaks& breaks) {
    QByteArray out;
    writeCsv(
        grid, separator, encoding,
        [&out](const char* data, qsizetype size) { out.append(data, size); }, breaks);
    return out;
}

}  // namespace qg
