// SPDX-License-Identifier: GPL-3.0-or-later
// The update server's answer on any bytes: the lines, the version number, the comparison and
// the download name, which must never leave the download folder or hide itself.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "core/Error.h"
#include "core/UpdateCheck.h"

namespace {

[[noreturn]] void fault(const char* what, const QString& name) {
    std::fprintf(stderr, "download name fault: %s: %s\n", what, qPrintable(name));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qg::UpdateAnswer answer(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (answer.lines().size() > 4) std::abort();
    try {
        (void)qg::isNewerThanOwn(answer.line(0));
        (void)qg::downloadCaption(answer.line(1), QStringLiteral("download"), qint64(size) * 977,
                                  qint64(size));
        const QString name = qg::downloadFileName(answer.line(2), answer.line(3));
        if (name.isEmpty()) return 0;
        if (name.contains(u'/') || name.contains(u'\\')) fault("folder part", name);
        if (name.startsWith(u'.')) fault("hidden or relative name", name);
        if (name.trimmed().isEmpty()) fault("blank name", name);
        for (const char32_t code : name.toUcs4()) {
            // toUcs4 joins surrogate pairs; a lone surrogate stays a surrogate code point.
            const auto category = QChar::category(code);
            if (category == QChar::Other_Control || category == QChar::Other_Format ||
                category == QChar::Other_Surrogate || category == QChar::Separator_Line ||
                category == QChar::Separator_Paragraph)
                fault("control or format character", name);
        }
        if (name.toUtf8().size() > 255) fault("longer than a file name may be", name);
    } catch (const qg::Error&) {
        // Not a number, or too few lines: the error box shows it.
    }
    return 0;
}
