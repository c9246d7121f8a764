// SPDX-License-Identifier: GPL-3.0-or-later
// A language file on any bytes: every text of the table is looked up as the language menu does.
#include <QByteArray>
#include <QString>

#include "core/UiTexts.h"
#include "platform/core/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qg::ProfileFile file = qg::ProfileFile::fromBytes(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    qg::UiTexts texts;
    const QString section = QStringLiteral("Language");
    texts.apply([&](const QString& key, const QString& english) {
        return file.readString(section, key, english);
    });
    for (const auto& entry : qg::UiTexts::table()) (void)texts.text(entry.key);
    // Settings are read through the same file type: integers and switches.
    (void)file.readInteger(QStringLiteral("Main"), QStringLiteral("Left"), 0);
    (void)file.readBool(QStringLiteral("Main"), QStringLiteral("AlwaysOnTop"), false);
    return 0;
}
