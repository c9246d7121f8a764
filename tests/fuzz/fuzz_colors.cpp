// SPDX-License-Identifier: GPL-3.0-or-later
// Colour texts on any bytes: reading never fails but with the conversion error, and every colour
// written as text reads back as itself.
#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <cstring>

#include "FuzzGrid.h"
#include "core/Colors.h"
#include "core/Error.h"
#include "core/export/ExportHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const qg::Color value = qg::StringToColor(text);
        (void)qg::ColorToHtml(value, &qg::classicSystemColor);
    } catch (const qg::Error&) {
    }
    (void)qg::parseInteger(qgfuzz::anyText(data, size));
    if (size >= 4) {
        qg::Color value;
        std::memcpy(&value, data, 4);
        if (qg::StringToColor(qg::ColorToString(value)) != value) std::abort();
        (void)qg::ColorToHtml(value);
    }
    return 0;
}
