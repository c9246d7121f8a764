// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qg {

// How a document's bytes map to text; Save writes the encoding that was read.
enum class TextEncoding {
    Utf8,         // valid UTF-8 without a byte-order mark (also new documents)
    Utf8Bom,      // valid UTF-8 that started with a byte-order mark
    Windows1252,  // anything else: one byte per character, all 256 values kept
    Utf16Le,      // UTF-16 that started with the byte-order mark FF FE
    Utf16Be,      // UTF-16 that started with the byte-order mark FE FF
};

inline bool isUtf16(TextEncoding e) {
    return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16Be;
}

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Reads bytes as text: the text ends at the first NUL byte; valid UTF-8 is read as UTF-8 (a
// leading byte-order mark is dropped and remembered), anything else as Windows-1252.
DecodedText decodeText(const QByteArray& bytes);

// Writes text in the given encoding. A Windows-1252 text holding a character that code page
// cannot hold is written as UTF-8 instead, and encoding is changed to say so.
QByteArray encodeText(const QString& text, TextEncoding& encoding);

// Windows-1252 with every byte value kept: the five unassigned bytes map to U+0081, U+008D,
// U+008F, U+0090 and U+009D and back.
QString fromWindows1252(const char* data, qsizetype size);
// Returns false when a character has no Windows-1252 byte; then out is incomplete.
bool toWindows1252(QStringView text, QByteArray& out);
// Like toWindows1252, but a character it cannot hold becomes "?".
QByteArray toWindows1252Lossy(QStringView text);

bool isValidUtf8(const char* data, qsizetype size);

// UTF-8 bytes as text with every U+FEFF kept: QString::fromUtf8 drops a leading one, but inside a
// document it is a character of a cell, not a mark.
QString decodeUtf8(const char* data, qsizetype size);
inline QString decodeUtf8(QByteArrayView bytes) {
    return decodeUtf8(bytes.data(), bytes.size());
}

// UTF-16 bytes (after their byte-order mark) as UTF-8 in out. False when they are not UTF-16: an
// odd count of bytes or a surrogate without its partner.
bool utf16ToUtf8(const char* data, qsizetype size, bool bigEndian, QByteArray& out);
// Appends UTF-8 bytes as UTF-16 in the given byte order, without a byte-order mark.
void appendUtf8AsUtf16(const char* data, qsizetype size, bool bigEndian, QByteArray& out);

}  // namespace qg
