// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/TextCodec.h"

namespace qg {

// One entry of the engine menu built from a line of the engine list.
struct EngineEntry {
    QString name;  // text before the first "|" (empty for a separator)
    int tag = 0;   // the line's number, counted from 1
    bool separator = false;
};

// The text of an engine-list file: ends at the first NUL byte, UTF-8 when valid, else
// Windows-1252 (the encoding is remembered so that a save writes the same bytes back).
DecodedText decodeEngineFile(const QByteArray& bytes);

// Lines end at CR, LF or CR LF; a break after the last line adds no further line.
QStringList splitEngineLines(const QString& text);

// One entry per line that holds a "|" (an engine) and per empty line (a separator).
std::vector<EngineEntry> engineEntries(const QStringList& lines);

// The address an engine name selects: every line holding the name decides in turn, so the last
// one wins. Nothing when the name is empty or found in no line.
std::optional<QString> engineAddressFor(const QStringList& lines, const QString& name);

// "http://" is put in front of an address that has neither "http://" in it nor a scheme of its
// own, so no address ever gets a second scheme.
QString withHttpScheme(const QString& address);

// The address to open for a search: the engine's address followed by the text encoded as a
// URL query value. Empty when there is nothing to search for or the address is not http(s).
QString searchAddress(const QString& engineAddress, const QString& text);

// The list used and offered when the user has none yet (lines separated by CR LF).
QString defaultEngineList(const QString& googleHost = QStringLiteral("www.google.com"),
                          const QString& bingHost = QStringLiteral("www.bing.com"),
                          const QString& yahooHost = QStringLiteral("search.yahoo.com"));

// The edit box's text as it is shown: every lone CR or LF becomes CR LF.
QString withCrLf(const QString& text);

// The bytes written for the edit box's text: its lines joined by CR LF, no break added after the
// last one. The encoding falls back to UTF-8 when the text does not fit the one given.
QByteArray engineFileBytes(const QString& text, TextEncoding& encoding);

}  // namespace qg
