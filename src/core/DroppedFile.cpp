// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DroppedFile.h"

#include <QStringList>

#include "core/BinaryFile.h"
#include "core/FileHead.h"
#include "core/csv/SeparatorRecognition.h"

namespace qg {

// Decides by the extension first, without opening the file; for other names it examines the start
// of the content, and an unreadable, empty or binary-looking file is refused before a separator is
// sought.
bool droppedFileIsDelimited(const QString& path) {
    static const QStringList kExtensions{QStringLiteral(".csv"), QStringLiteral(".tsv"),
                                         QStringLiteral(".tab"), QStringLiteral(".txt")};
    for (const QString& extension : kExtensions)
        if (path.endsWith(extension, Qt::CaseInsensitive)) return true;
    const std::optional<FileHead> head = readFileHead(path, qsizetype(64) << 10);
    if (!head || head->bytes.isEmpty() || fileLooksBinary(path)) return false;
    // Zero means that no separator fits.
    return fittingSeparator(head->bytes.constData(), head->bytes.size()) != 0;
}

}  // namespace qg
