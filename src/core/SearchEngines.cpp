// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SearchEngines.h"

#include <QRegularExpression>
#include <QUrl>

#include "core/TextLines.h"

namespace qg {

// Carries the user's list of search engines from file bytes to lines, menu entries and search
// addresses, and back to bytes. The first "|" of a line parts the name from the address. The
// functions share no state: engineEntries and engineAddressFor work on the same split lines, and
// the address found goes on to searchAddress.
DecodedText decodeEngineFile(const QByteArray& bytes) {
    return decodeText(bytes);
}

QStringList splitEngineLines(const QString& text) {
    return splitTextLines(text);
}

std::vector<EngineEntry> engineEntries(const QStringList& lines) {
    std::vector<EngineEntry> entries;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        // Lines that give no entry are counted too: "A|x", "note", "", "B|y" give the tags 1, 3
        // and 4.
        const int tag = static_cast<int>(i + 1);
        if (bar >= 0)
            entries.push_back({line.left(bar), tag, false});
        else if (line.isEmpty())
            entries.push_back({QString(), tag, true});
    }
    return entries;
}

std::optional<QString> engineAddressFor(const QStringList& lines, const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    std::optional<QString> address;
    for (const QString& line : lines) {
        // The whole line is searched, case-sensitively, so a name that occurs in another line's
        // address matches there too.
        if (!line.contains(name)) continue;
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        address = withHttpScheme(bar >= 0 ? line.mid(bar + 1) : line);
    }
    return address;
}

namespace {

bool hasOwnScheme(const QString& address) {
    // The "://" is required, so "localhost:8080" counts as having no scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(address).hasMatch();
}

bool isWebAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace

QString withHttpScheme(const QString& address) {
    if (address.contains(QLatin1String("http://")) || hasOwnScheme(address)) return address;
    return QStringLiteral("http://") + address;
}

QString searchAddress(const QString& engineAddress, const QString& text) {
    if (text.isEmpty() || engineAddress.isEmpty() || !isWebAddress(engineAddress)) return {};
    // Encoding keeps the text inside the one query value: "a&b c" becomes "a%26b%20c".
    return engineAddress + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString defaultEngineList(const QString& googleHost, const QString& bingHost,
                          const QString& yahooHost) {
    // The empty line becomes a separator in the menu. One arg() call fills all three places at
    // once, so a "%2" inside a host would not be replaced in turn.
    return QStringLiteral(
               "Google|https://%1/search?q=\r\n\r\nBing|https://%2/search?q=\r\n"
               "Yahoo|https://%3/search?p=")
        .arg(googleHost, bingHost, yahooHost);
}

QString withCrLf(const QString& text) {
    // Splitting loses a break at the end, so it is put back: "a\nb\n" becomes "a\r\nb\r\n".
    return splitEngineLines(text).join(QStringLiteral("\r\n")) +
           (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n'))
                ? QStringLiteral("\r\n")
                : QString());
}

QByteArray engineFileBytes(const QString& text, TextEncoding& encoding) {
    return encodeText(withCrLf(text), encoding);
}

}  // namespace qg
