// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qg {

// The first bytes of a regular file, at most maxBytes of them, and the file's size. Opened without
// blocking, so that a pipe or a device named by mistake never hangs the caller; nothing for a file
// that cannot be opened or is not a regular file.
struct FileHead {
    QByteArray bytes;
    qint64 fileSize = 0;
};
std::optional<FileHead> readFileHead(const QString& path, qsizetype maxBytes);

}  // namespace qg
