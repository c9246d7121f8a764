// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Charset.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace qg {

namespace {

// A converter's decoder or encoder for the charset; the recognised encodings use Qt's own.
template <typename Coder>
Coder coderFor(const Charset& charset,
               QStringConverter::Flags flags = QStringConverter::Flag::Default) {
    // The flags reach only encodings known by converter name; the recognised ones below are built
    // without them, so a caller asking for a written mark gets none from those.
    if (!charset.isBuiltin()) return Coder(charset.converterName().constData(), flags);
    switch (charset.encoding()) {
        case TextEncoding::Utf16Le:
            return Coder(QStringConverter::Utf16LE);
        case TextEncoding::Utf16Be:
            return Coder(QStringConverter::Utf16BE);
        case TextEncoding::Windows1252:
            return Coder("windows-1252");
        case TextEncoding::Utf8:
        case TextEncoding::Utf8Bom:
            break;
    }
    // Both UTF-8 forms share one coder: with or without a mark, the text itself is coded alike.
    return Coder(QStringConverter::Utf8);
}

// Reduces a name to a key for comparing spellings: " UTF-8 ", "utf_8" and "Utf 8" all become
// "utf8". The key is for comparison only; Qt is given the trimmed name instead.
QString folded(const QString& name) {
    QString out = name.trimmed().toLower();
    out.remove(QLatin1Char('_'));
    out.remove(QLatin1Char('-'));
    out.remove(QLatin1Char(' '));
    return out;
}

// The line, from 1, of the first bytes that are not text in the charset: the text decoded up to
// them counts the line breaks before them. A fresh decoder takes the bytes in growing steps, then
// one at a time from the step where its error shows.
qint64 lineOfFirstError(QByteArrayView bytes, const Charset& charset) {
    constexpr qsizetype kStep = 1 << 16;
    qsizetype clean = 0;  // bytes known to decode without an error, from the start
    {
        QStringDecoder decoder = coderFor<QStringDecoder>(charset);
        // With 150000 bytes the steps start at 0, 65536 and 131072; an error in the second leaves
        // clean at 65536. A character cut by a step's end is no error, since the decoder keeps its
        // first bytes for the next call.
        for (qsizetype at = 0; at < bytes.size(); at += kStep) {
            // The result converts lazily: taking it is what decodes.
            const QString piece =
                decoder.decode(bytes.sliced(at, std::min(kStep, bytes.size() - at)));
            if (decoder.hasError()) break;
            clean = std::min(at + kStep, bytes.size());
        }
    }
    // The first decoder has already taken in the failing step, so its state cannot be used to go
    // over those bytes again.
    QStringDecoder decoder = coderFor<QStringDecoder>(charset);
    QString text = decoder.decode(bytes.first(clean));
    // Adding each piece to text makes the conversion happen before the condition asks for an
    // error, so the loop stops at the byte that shows it.
    for (qsizetype at = clean; at < bytes.size() && !decoder.hasError(); ++at)
        text += decoder.decode(bytes.sliced(at, 1));
    return text.count(QLatin1Char('\n')) + 1;
}

// Where text holds a surrogate without its partner, or -1.
qsizetype loneSurrogate(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (!ch.isSurrogate()) continue;
        if (ch.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            // Steps over the low half of a good pair; otherwise the next round would report it as
            // alone.
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

}  // namespace

// Finds a charset by a user's or a list's spelling. The Unicode names are settled here first, so
// that they become the recognised encodings and not Qt converters; other names count only if Qt
// can build an encoder for them.
std::optional<Charset> Charset::named(const QString& name) {
    const QString key = folded(name);
    if (key.isEmpty()) return std::nullopt;
    if (key == QLatin1String("utf8")) return Charset(TextEncoding::Utf8);
    // "utf8withbom" is the folded form of what name() gives for this encoding, so that name can be
    // read back.
    if (key == QLatin1String("utf8bom") || key == QLatin1String("utf8sig") ||
        key == QLatin1String("utf8withbom"))
        return Charset(TextEncoding::Utf8Bom);
    if (key == QLatin1String("utf16le")) return Charset(TextEncoding::Utf16Le);
    if (key == QLatin1String("utf16be")) return Charset(TextEncoding::Utf16Be);
    const QByteArray latin = name.trimmed().toLatin1();
    QStringEncoder encoder(latin.constData());
    if (!encoder.isValid()) return std::nullopt;
    // Some of the converters' encodings have no name in Qt: the one given stands.
    const QByteArray canonical =
        encoder.name() && *encoder.name() ? QByteArray(encoder.name()) : latin;
    // Every alias of Windows-1252 ("cp1252") is the recognised one, which keeps all 256 bytes.
    if (folded(QString::fromLatin1(canonical)) == QLatin1String("windows1252"))
        return Charset(TextEncoding::Windows1252);
    Charset charset;
    charset.converter_ = canonical;
    return charset;
}

// Takes the name as it is, without asking Qt whether it has such a converter; named() is the one
// that checks.
Charset Charset::converter(QByteArray name) {
    Charset charset;
    charset.converter_ = std::move(name);
    return charset;
}

// mark_ counts only for a converter. A recognised encoding carries the answer in itself: UTF-16
// has a mark, as has the UTF-8 form made for it.
bool Charset::byteOrderMark() const {
    if (!isBuiltin()) return mark_;
    return encoding_ == TextEncoding::Utf8Bom || isUtf16(encoding_);
}

// Gives the nearest charset with or without a mark. The result may still differ from the request:
// a code page comes back unchanged when a mark is asked for.
Charset Charset::withByteOrderMark(bool mark) const {
    if (byteOrderMark() == mark) return *this;
    if (!isBuiltin()) {
        Charset out = *this;
        out.mark_ = mark;
        return out;
    }
    switch (encoding_) {
        case TextEncoding::Utf8:
        case TextEncoding::Utf8Bom:
            return Charset(mark ? TextEncoding::Utf8Bom : TextEncoding::Utf8);
        case TextEncoding::Utf16Le:
            // Reached only when the mark is to go, as recognised UTF-16 has one. Built directly,
            // because named() would turn this spelling back into the recognised encoding with its
            // mark.
            return converter("UTF-16LE");
        case TextEncoding::Utf16Be:
            return converter("UTF-16BE");
        case TextEncoding::Windows1252:
            break;
    }
    return *this;  // no mark in a code page
}

QString Charset::name() const {
    if (!isBuiltin())
        return mark_ ? QString::fromLatin1(converter_) + QStringLiteral(" with BOM")
                     : QString::fromLatin1(converter_);
    switch (encoding_) {
        case TextEncoding::Utf8Bom:
            return QStringLiteral("UTF-8 with BOM");
        case TextEncoding::Utf16Le:
            return QStringLiteral("UTF-16LE");
        case TextEncoding::Utf16Be:
            return QStringLiteral("UTF-16BE");
        case TextEncoding::Windows1252:
            return QStringLiteral("Windows-1252");
        case TextEncoding::Utf8:
            break;
    }
    return QStringLiteral("UTF-8");
}

// Tries it out instead of keeping a list: tab, CR, LF and the 95 characters from 0x20 to 0x7E must
// encode to their own single bytes. No mark is requested from the encoder, since it would spoil
// the comparison. Other control characters are not tested.
bool Charset::asciiCompatible() const {
    if (isBuiltin()) return !isUtf16(encoding_);
    QString ascii = QStringLiteral("\t\r\n");
    for (char16_t ch = 0x20; ch < 0x7F; ++ch) ascii += QChar(ch);
    QStringEncoder encoder = coderFor<QStringEncoder>(*this);
    const QByteArray bytes = encoder.encode(ascii);
    return !encoder.hasError() && bytes == ascii.toLatin1();
}

QStringList savingCharsetNames() {
    QStringList names{QStringLiteral("UTF-8"), QStringLiteral("UTF-8 with BOM"),
                      QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE")};
    for (int n = 1250; n <= 1258; ++n) names << QStringLiteral("Windows-%1").arg(n);
    for (int n = 1; n <= 16; ++n) {
        if (n == 12) continue;  // never published
        names << QStringLiteral("ISO-8859-%1").arg(n);
    }
    // Which code pages remain depends on the converters Qt has at run time, so each candidate is
    // put to named() and dropped when it finds nothing.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& name) { return !Charset::named(name); }),
                names.end());
    return names;
}

// A fixed list, not filtered as savingCharsetNames() is: named() may find nothing for an entry.
QStringList commonCharsetNames() {
    return {QStringLiteral("UTF-8"),        QStringLiteral("UTF-16LE"),
            QStringLiteral("UTF-16BE"),     QStringLiteral("Windows-1252"),
            QStringLiteral("ISO-8859-1"),   QStringLiteral("ISO-8859-2"),
            QStringLiteral("ISO-8859-15"),  QStringLiteral("Windows-1250"),
            QStringLiteral("Windows-1251"), QStringLiteral("Shift_JIS"),
            QStringLiteral("GB18030"),      QStringLiteral("Big5"),
            QStringLiteral("EUC-KR"),       QStringLiteral("KOI8-R"),
            QStringLiteral("EUC-JP"),       QStringLiteral("GBK"),
            QStringLiteral("Windows-1253"), QStringLiteral("Windows-1254"),
            QStringLiteral("Windows-1255"), QStringLiteral("Windows-1256"),
            QStringLiteral("Windows-1257"), QStringLiteral("Windows-1258"),
            QStringLiteral("Windows-874"),  QStringLiteral("KOI8-U"),
            QStringLiteral("ISO-8859-5"),   QStringLiteral("ISO-8859-7"),
            QStringLiteral("ISO-8859-9"),   QStringLiteral("IBM437"),
            QStringLiteral("IBM850"),       QStringLiteral("IBM866"),
            QStringLiteral("macintosh"),    QStringLiteral("UTF-32LE"),
            QStringLiteral("UTF-32BE"),     QStringLiteral("ISO-2022-JP")};
}

CharsetEncoder::CharsetEncoder(const Charset& charset) : charset_(charset) {}

// Appends to out, so a text can be written in pieces. For the recognised encodings each call
// stands alone; a converter's encoder lives on between calls, which keeps its shift state and
// writes a mark only at the start.
bool CharsetEncoder::encode(QStringView text, QByteArray& out) {
    if (charset_.isBuiltin()) {
        switch (charset_.encoding()) {
            case TextEncoding::Windows1252:
                // Converted into scratch_ first, so a failure leaves out as it was.
                if (!toWindows1252(text, scratch_)) return false;
                out += scratch_;
                return true;
            case TextEncoding::Utf16Le:
            case TextEncoding::Utf16Be: {
                const QByteArray utf8 = text.toUtf8();
                appendUtf8AsUtf16(utf8.constData(), utf8.size(),
                                  charset_.encoding() == TextEncoding::Utf16Be, out);
                return true;
            }
            case TextEncoding::Utf8:
            case TextEncoding::Utf8Bom:
                out += text.toUtf8();
                return true;
        }
    }
    // Built in place: a moved QStringEncoder loses its converter's error state.
    if (!encoder_)
        encoder_.emplace(charset_.converterName().constData(),
                         charset_.byteOrderMark() ? QStringConverter::Flag::WriteBom
                                                  : QStringConverter::Flag::Default);
    // The error is known only once the bytes are taken, so on failure out has already been added
    // to.
    out += encoder_->encode(text);
    return !encoder_->hasError();
}

// Tests a text without writing it. The Unicode encodings need no trial.
bool CharsetEncoder::holds(QStringView text) {
    if (charset_.isBuiltin()) {
        if (charset_.encoding() != TextEncoding::Windows1252) return true;
        return toWindows1252(text, scratch_);
    }
    // A separate encoder, so that a trial neither moves the state of encoder_ nor uses up its
    // mark.
    QStringEncoder encoder = coderFor<QStringEncoder>(charset_);
    const QByteArray bytes = encoder.encode(text);  // converts lazily: taking it encodes
    return !encoder.hasError();
}

// Decodes all the bytes or gives nothing. badLine may be null and is set only on failure;
// Windows-1252 returns early and never sets it.
std::optional<QString> decodeIn(QByteArrayView bytes, const Charset& charset, qint64* badLine) {
    if (charset.isBuiltin() && charset.encoding() == TextEncoding::Windows1252)
        return fromWindows1252(bytes.data(), bytes.size());
    QStringDecoder decoder = coderFor<QStringDecoder>(charset);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Finding the line means decoding again from the start, so it is done only after a failure
        // and when the caller wants it.
        if (badLine) *badLine = lineOfFirstError(bytes, charset);
        return std::nullopt;
    }
    // Qt's UTF-16 decoders pass a surrogate without its partner through.
    const qsizetype lone = loneSurrogate(text);
    if (lone < 0) return text;
    if (badLine) *badLine = QStringView(text).first(lone).count(QLatin1Char('\n')) + 1;
    return std::nullopt;
}

}  // namespace qg
