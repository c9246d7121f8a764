// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SourceDir.h"

#include <QtGlobal>

QString testSourceDir() {
    const QString fromEnv = qEnvironmentVariable("QG_SOURCE_DIR");
    if (!fromEnv.isEmpty()) return fromEnv;
    // Set for this file alone: __FILE__ may be relative to the build folder (ccache's base dir).
    return QStringLiteral(QG_TEST_SOURCE_DIR);
}
