// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QStringView>
#include <optional>

#include "core/TextCodec.h"

namespace qg {

// A text encoding a file is read or written in: one the program recognises by itself
// (TextEncoding, which keeps its own rules for byte-order marks and Windows-1252), or any other
// the system's converters (ICU, through QtCore) know by name, such as ISO-8859-2, Shift_JIS,
// GB18030 or KOI8-R.
class Charset {
  public:
    // Implicit: every recognised encoding is a charset.
    Charset(TextEncoding encoding = TextEncoding::Utf8) : encoding_(encoding) {}  // NOLINT

    // By name, in any case. "UTF-8", "UTF-8-BOM" (also "UTF-8-SIG"), "UTF-16LE" and "UTF-16BE"
    // (written with their byte-order mark) and "Windows-1252" are the recognised ones; any other
    // name the converters know is taken as it is. Nothing for a name nobody knows.
    static std::optional<Charset> named(const QString& name);

    // True for one of the recognised encodings, false for one of the converters'.
    bool isBuiltin() const { return converter_.isEmpty(); }
    // The recognised encoding; for a converter's one, the form the text is held in (UTF-8).
    TextEncoding encoding() const { return encoding_; }
    // The converter's own name of it ("ISO-8859-2"); empty for a recognised one.
    const QByteArray& converterName() const { return converter_; }
    // For messages and lists: "UTF-8", "UTF-8 with BOM", "UTF-16LE", "Windows-1252", "KOI8-R".
    QString name() const;
    // True when tab, CR, LF and the printable ASCII characters are one byte each, as in ASCII.
    bool asciiCompatible() const;

    // Whether a file in the charset starts with a byte-order mark: the same charset as a file
    // had it. UTF-8 and UTF-16 of the recognised ones say it themselves (UTF-16 without one is
    // the converters' UTF-16, which writes none); a converter's Unicode form (UTF-32, UTF-16)
    // keeps the flag and writes the mark first.
    bool byteOrderMark() const;
    Charset withByteOrderMark(bool mark) const;

    bool operator==(const Charset& other) const {
        return encoding_ == other.encoding_ && converter_ == other.converter_ &&
               mark_ == other.mark_;
    }
    bool operator!=(const Charset& other) const { return !(*this == other); }

  private:
    // A converter's charset by its own name, as it stands.
    static Charset converter(QByteArray name);

    TextEncoding encoding_ = TextEncoding::Utf8;
    QByteArray converter_;
    bool mark_ = false;  // a converter's charset writes a byte-order mark first
};

// The encodings Save with Encoding offers, in the order of its list: UTF-8 with and without a
// byte-order mark, UTF-16 LE and BE, Windows-1250 to 1258, ISO-8859-1 to 16. Only the ones the
// system's converters know are listed.
QStringList savingCharsetNames();

// Every encoding the system's converters offer for reading a file, the most common first (see
// readingCharsetNames in platform/core for the full list); the ones that lead it.
QStringList commonCharsetNames();

// Text into a charset's bytes, in pieces: the converter keeps its state between them (stateful
// encodings such as ISO-2022-JP). A piece never ends inside a character.
class CharsetEncoder {
  public:
    explicit CharsetEncoder(const Charset& charset);
    // Appends text's bytes to out; false when a character has no bytes in the charset (out
    // then holds a substitute, which must not be written).
    bool encode(QStringView text, QByteArray& out);
    // True when the charset holds every character of text (a fresh converter, no state kept).
    bool holds(QStringView text);

  private:
    Charset charset_;
    std::optional<QStringEncoder> encoder_;
    QByteArray scratch_;
};

// The bytes as text in the charset; a byte-order mark at the start of UTF-8 or UTF-16 bytes is
// left out. Nothing when some bytes are not text in it; then badLine (when given) is the line, from
// 1, that holds the first of them.
std::optional<QString> decodeIn(QByteArrayView bytes, const Charset& charset,
                                qint64* badLine = nullptr);

}  // namespace qg
