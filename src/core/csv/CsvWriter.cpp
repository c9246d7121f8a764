// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv/CsvWriter.h"

#include <algorithm>
#include <cstring>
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

// Bytes at the start of a file that reading takes for its byte-order mark.
bool startsLikeMark(QByteArrayView bytes) {
    return bytes.startsWith(QByteArrayView("\xEF\xBB\xBF", 3)) ||
           bytes.startsWith(QByteArrayView("\xFF\xFE", 2)) ||
           bytes.startsWith(QByteArrayView("\xFE\xFF", 2));
}

class LineWriter {
  public:
    LineWriter(const Grid& grid, char sep, TextEncoding encoding, const CsvSink& sink)
        : grid_(grid),
          sep_(sep),
          utf8_(encoding != TextEncoding::Windows1252),
          utf16_(isUtf16(encoding)),
          bigEndian_(encoding == TextEncoding::Utf16Be),
          sink_(sink) {
        chunk_.reserve(kChunk + 4096);
    }

    // Appends row r without its line break; quoteFirst quotes its first cell.
    void appendRow(int r, bool quoteFirst) {
        QByteArrayView raw;
        int fields = 0;
        if (!quoteFirst && grid_.store().rawLine(r, sep_, utf8_, raw, fields)) {
            chunk_.append(raw);
            for (int pad = grid_.colCount() - std::max(fields, 1); pad > 0; --pad)
                chunk_.append(sep_);
            return;
        }
        if (!quoteFirst && appendFields(r)) return;
        const QStringList cells = grid_.row(r);
        const QChar qsep = QLatin1Char(sep_);
        line_.clear();
        for (int c = 0; c < grid_.colCount(); ++c) {
            if (c > 0) line_.append(qsep);
            appendCsvField(line_, cells.at(c), qsep, quoteFirst && c == 0);
        }
        if (utf8_) {
            chunk_.append(line_.toUtf8());
        } else {
            toWindows1252(line_, encoded_);
            chunk_.append(encoded_);
        }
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
    // A row whose cells are fields of a file in this byte encoding, not in the writer's quoting
    // (quoted more than needed, say), or edited texts: the fields are quoted again from their
    // bytes, with no text made of them, and the texts from their bytes in the writer's encoding.
    // False, with nothing appended, for a row with fields in another encoding.
    bool appendFields(int r) {
        const int cols = grid_.colCount();
        std::size_t used = 0;
        const auto room = [&](std::size_t n) {
            if (used + n > line_bytes_.size())
                line_bytes_.resize(std::max(2 * line_bytes_.size(), used + n));
            return line_bytes_.data() + used;
        };
        int written = 0;
        bool ok = true;
        grid_.store().visitRow(r, [&](int c, const CellRef& cell) {
            QByteArrayView bytes;
            bool utf8 = true;
            // A quoted field's body is its text already escaped: it goes out as it stands,
            // in quotes only when its text needs them (a doubled quote always does).
            bool quote = false;
            if (c >= cols) return false;
            const bool escaped = cell.quotedBody(bytes, utf8, quote);
            if (!escaped && !cell.fileBytes(bytes, field_, utf8)) {
                // An edited text: its bytes in the writer's encoding, quoted as any field.
                if (!textBytes(cell.text(), field_)) {
                    ok = false;
                    return false;
                }
                bytes = field_;
                utf8 = utf8_;
            }
            if (utf8 != utf8_) {
                ok = false;
                return false;
            }
            const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
            const auto n = static_cast<std::size_t>(bytes.size());
            // Separators for cells the row leaves out and before this one, the field, and
            // room for quoting it.
            char* p = room(static_cast<std::size_t>(c - written) + 1 + 2 * n + 2);
            for (; written < c; ++written) *p++ = sep_;
            if (c > 0) *p++ = sep_;
            written = c + 1;
            if (!escaped) quote = fieldNeedsQuotes(bytes.data(), bytes.size(), sep_);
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
            used = static_cast<std::size_t>(p - line_bytes_.data());
            return true;
        });
        if (!ok) return false;
        if (used > 0) chunk_.append(line_bytes_.data(), static_cast<qsizetype>(used));
        for (int c = std::max(written, 1); c < cols; ++c) chunk_.append(sep_);
        return true;
    }

    // A text's bytes in the writer's encoding (plain ASCII copied as it is); false when the text
    // does not fit Windows-1252.
    bool textBytes(const QString& text, QByteArray& out) const {
        const auto* in = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype n = text.size();
        if (std::all_of(in, in + n, [](char16_t ch) { return ch < 0x80; })) {
            out.resize(n);
            std::transform(in, in + n, out.data(),
                           [](char16_t ch) { return static_cast<char>(ch); });
            return true;
        }
        if (utf8_) {
            out = text.toUtf8();
            return true;
        }
        return toWindows1252(text, out);
    }

    const Grid& grid_;
    char sep_;
    bool utf8_, utf16_, bigEndian_;
    const CsvSink& sink_;
    QByteArray chunk_, encoded_, wide_, field_;
    std::vector<char> line_bytes_ = std::vector<char>(4096);
    QString line_;
};

}  // namespace

void writeCsv(const Grid& grid, QChar separator, TextEncoding& encoding, const CsvSink& sink,
              const LineBreaks& breaks) {
    const char sep = static_cast<char>(separator.unicode());
    if (encoding == TextEncoding::Windows1252 && !fitsWindows1252(grid, sep))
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
    LineWriter out(grid, sep, encoding, sink);
    const QByteArrayView lineBreak = breaks.bytes();
    const int rows = grid.rowCount();
    for (int r = 0; r < rows; ++r) {
        const qsizetype start = out.size();
        out.appendRow(r, false);
        if (r == 0 && !markWritten && startsLikeMark(out.bytesFrom(start))) {
            out.truncate(start);
            out.appendRow(r, true);
        }
        if (r + 1 < rows || breaks.afterLastLine || out.size() == start) out.append(lineBreak);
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
