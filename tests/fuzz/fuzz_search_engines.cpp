// SPDX-License-Identifier: GPL-3.0-or-later
// The search-engine list (search.egs) on any bytes: the menu entries, the address of every
// engine, the search address built from it, and a write of the edit box's text that reads back
// as the same lines.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "core/SearchEngines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qg::DecodedText decoded =
        qg::decodeEngineFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList lines = qg::splitEngineLines(decoded.text);
    const QString searched = lines.isEmpty() ? QString() : lines.back();
    for (const qg::EngineEntry& entry : qg::engineEntries(lines)) {
        if (entry.tag < 1 || entry.tag > lines.size()) std::abort();
        if (const auto address = qg::engineAddressFor(lines, entry.name)) {
            const QString url = qg::searchAddress(*address, searched);
            if (!url.isEmpty() && !url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
                !url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
                std::fprintf(stderr, "search address with another scheme\n");
                std::abort();
            }
        }
    }
    qg::TextEncoding encoding = decoded.encoding;
    const QString shown = qg::withCrLf(decoded.text);
    const QByteArray written = qg::engineFileBytes(shown, encoding);
    if (qg::splitEngineLines(qg::decodeEngineFile(written).text) != lines) {
        std::fprintf(stderr, "the list written back reads as other lines\n");
        std::abort();
    }
    return 0;
}
