// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv/CsvCharset.h"

#include <algorithm>
#include <cstring>

#include "core/Error.h"
#include "core/Grid.h"

namespace qg {

namespace {

// Reads a CSV file's bytes in a charset that was chosen for it and writes a grid back in one,
// stopping with an error instead of replacing characters. On reading, UTF-8 and Windows-1252 bytes
// stay as they are, while other charsets are decoded and held as UTF-8 for the parser; the charset
// handed back records the byte order and mark found in the file. On writing, the cells are checked
// first, and only then does the CSV writer run, its UTF-8 output converted piece by piece on the
// way to the sink where the charset is not built in.
[[noreturn]] void refuseBytes(const QString& name, const Charset& charset, qint64 line) {
    throw Error(QStringLiteral("\"%1\" is not %2 text: line %3 holds bytes that are no character "
                               "in %2")
                    .arg(name, charset.name())
                    .arg(line));
}

bool allAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

// The first character of text that the charset cannot hold (a surrogate pair is one).
QString firstCharacterOutside(const QString& text, CharsetEncoder& encoder) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate is tested together with the unit after it; as the last unit of the text
        // it is tested alone.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView character = QStringView(text).sliced(i, n);
        if (!encoder.holds(character)) return character.toString();
        i += n - 1;
    }
    // Reached when each character fits on its own although the text as a whole was refused: the
    // message then shows the first one.
    return text.left(1);
}

// "UTF-16" and "UTF-32" take their byte order from the file's mark: the same order is written
// back, not the machine's.
Charset inMarkedOrder(QByteArrayView bytes, const Charset& charset) {
    const QByteArray converter = charset.converterName().toUpper();
    const char* order = nullptr;
    if (converter == "UTF-32") {
        // The length is given because these marks hold NUL bytes, at which a plain C string would
        // end.
        if (bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4))) order = "UTF-32BE";
        if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))) order = "UTF-32LE";
    } else if (converter == "UTF-16") {
        if (bytes.startsWith("\xFE\xFF")) order = "UTF-16BE";
        if (bytes.startsWith("\xFF\xFE")) order = "UTF-16LE";
    }
    if (!order) return charset;
    return Charset::named(QString::fromLatin1(order)).value_or(charset);
}

// Whether decoding took a byte-order mark off the start of the bytes (a charset whose mark is
// no mark to its converter keeps it as the character U+FEFF of the first cell).
bool markTaken(QByteArrayView bytes, const Charset& charset, const QString& text) {
    if (text.startsWith(QChar(0xFEFF))) return false;
    const QString mark(QChar(0xFEFF));
    QByteArray markBytes;
    // The mark is switched off for this encoder so that the result is U+FEFF itself in the
    // charset, without a second mark before it. For big-endian UTF-16 that is FE FF, which the
    // file must then start with.
    if (!CharsetEncoder(charset.withByteOrderMark(false)).encode(mark, markBytes)) return false;
    return !markBytes.isEmpty() && bytes.startsWith(markBytes);
}

}  // namespace

CsvBytes prepareCsvBytesIn(QByteArray fileBytes, const Charset& charset, const QString& name,
                           Charset* asRead) {
    CsvBytes out;
    out.end = fileBytes.size();
    if (charset.isBuiltin() && !isUtf16(charset.encoding())) {
        if (charset.encoding() != TextEncoding::Windows1252) {
            const bool bom = fileBytes.startsWith("\xEF\xBB\xBF");
            out.begin = bom ? 3 : 0;
            if (!isValidUtf8(fileBytes.constData() + out.begin, out.end - out.begin)) {
                qint64 line = 1;
                // The bytes are already known to be bad: decoding runs again only to find the line
                // for the message.
                decodeIn(fileBytes, charset, &line);
                refuseBytes(name, charset, line);
            }
            out.encoding = bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
        } else {
            out.encoding = TextEncoding::Windows1252;
        }
        // The file decides about the mark, not the choice: UTF-8 chosen for a file that starts
        // with EF BB BF comes back as UTF-8 with a mark.
        if (asRead) *asRead = Charset(out.encoding);
        out.bytes = std::move(fileBytes);
        return out;
    }
    const Charset read = inMarkedOrder(fileBytes, charset);
    qint64 line = 1;
    const std::optional<QString> text = decodeIn(fileBytes, read, &line);
    if (!text) refuseBytes(name, charset, line);
    if (asRead) *asRead = read.withByteOrderMark(markTaken(fileBytes, read, *text));
    out.bytes = text->toUtf8();
    out.end = out.bytes.size();
    // For UTF-16 this names the file's encoding, although the bytes held here are now UTF-8.
    out.encoding = read.isBuiltin() ? read.encoding() : TextEncoding::Utf8;
    return out;
}

std::optional<CellOutsideCharset> firstCellOutside(const Grid& grid, const Charset& charset) {
    if (charset.isBuiltin() && charset.encoding() != TextEncoding::Windows1252) return std::nullopt;
    const bool asciiFits = charset.asciiCompatible();
    const CellStore& store = grid.store();
    CharsetEncoder encoder(charset);
    QByteArray scratch, encoded;
    std::optional<CellOutsideCharset> found;
    for (int r = 0; r < grid.rowCount() && !found; ++r) {
        store.visitRow(r, [&](int c, const CellRef& cell) {
            QByteArrayView bytes;
            bool utf8 = true;
            if (cell.fileBytes(bytes, scratch, utf8)) {
                // Most of the cost is saved here: an ASCII cell fits a charset that extends ASCII,
                // so it is neither decoded nor encoded.
                if (asciiFits && allAscii(bytes)) return true;
                // Windows-1252 bytes of the file are Windows-1252 text.
                if (!utf8 && charset == Charset(TextEncoding::Windows1252)) return true;
            }
            const QString text = cell.text();
            encoded.resize(0);
            if (encoder.encode(text, encoded)) return true;
            // The search starts with a new encoder, not with the one that has just failed in the
            // middle of this text.
            CharsetEncoder fresh(charset);
            found = CellOutsideCharset{c, r, firstCharacterOutside(text, fresh)};
            return false;
        });
    }
    return found;
}

// Rows and columns count from 0 in the grid and from 1 in the message: row 1, col 2 reads "row 2,
// column 3".
QString outsideCharsetText(const CellOutsideCharset& cell, const Charset& charset) {
    return QStringLiteral("the cell in row %1, column %2 holds \"%3\", which %4 cannot hold")
        .arg(cell.row + 1)
        .arg(cell.col + 1)
        .arg(cell.character, charset.name());
}

void writeCsvIn(const Grid& grid, QChar separator, const Charset& charset, const CsvSink& sink,
                const LineBreaks& breaks) {
    if (const auto outside = firstCellOutside(grid, charset))
        throw Error(QStringLiteral("Cannot write %1: %2")
                        .arg(charset.name(), outsideCharsetText(*outside, charset)));
    if (charset.isBuiltin()) {
        TextEncoding encoding = charset.encoding();
        writeCsv(grid, separator, encoding, sink, breaks);
        return;
    }
    // The writer's UTF-8 pieces end between lines, so each is whole characters.
    CharsetEncoder encoder(charset);
    QByteArray converted;
    TextEncoding utf8 = TextEncoding::Utf8;
    writeCsv(
        grid, separator, utf8,
        [&](const char* data, qsizetype size) {
            converted.resize(0);
            // The check above looked at cells only; the separator, for one, meets the charset here
            // for the first time.
            if (!encoder.encode(decodeUtf8(data, size), converted))
                throw Error(QStringLiteral("Cannot write %1: a character it cannot hold")
                                .arg(charset.name()));
            sink(converted.constData(), converted.size());
        },
        breaks);
}

}  // namespace qg
