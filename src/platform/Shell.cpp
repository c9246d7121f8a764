// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace qg {

// Passes folders and addresses of three schemes to the desktop and silently ignores everything
// else, plain files included.
void DesktopShell::open(const QString& target) {
    if (QFileInfo(target).isDir()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(target));
        return;
    }
    // Strict parsing leaves a malformed address without a scheme, so it is dropped below.
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(url);
}

}  // namespace qg
