// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <vector>

#include "core/CellStore.h"
#include "core/TextCodec.h"

namespace qg {

// What a recovery file says about the document it keeps the changes of. The file the document
// was read from is named, not copied: the rows that still stand as its lines are kept as line
// numbers, so a huge file with a few edits gives a small recovery file.
struct RecoveryInfo {
    QString path;  // empty for a document without file
    // The file as it was read: its size and modification time on disk, and a hash of the text
    // read from it, to tell whether it changed since.
    qint64 fileSize = -1;
    qint64 fileModifiedMs = 0;
    QByteArray textHash;
    QChar separator = QLatin1Char(',');
    TextEncoding encoding = TextEncoding::Utf8;
    // When the document was last changed, and how many cell texts it set.
    qint64 lastChangeMs = 0;
    qint64 changedCells = 0;
    int rows = 0;
    int cols = 0;
};

// The hash recorded as textHash of a document's file text (empty without one).
QByteArray recoveryTextHash(const CsvText* text);

// The recovery file of a document: its info, then its column widths, which field of the file
// each column shows, and its rows, runs of unchanged lines and changed rows with their texts;
// a checksum closes it, so that a torn or damaged file is told apart from a whole one.
// changedCells of info is counted here. Standalone keeps every row with its texts, for a document
// whose file no longer holds the text its rows were read from (it was saved or changed since).
QByteArray encodeRecovery(RecoveryInfo info, const CellStore& cells, const std::vector<int>& widths,
                          bool standalone = false);

// Why a recovery file can't be used.
enum class RecoveryFault {
    None,
    Unreadable,    // it could not be read
    NotRecovery,   // it is not a recovery file at all
    NewerVersion,  // a later version of the program wrote it
    Damaged,       // it was cut short or its bytes changed
    FileChanged,   // its rows no longer fit the document's file
};

// A recovery file read and checked.
struct RecoveryRead {
    RecoveryFault fault = RecoveryFault::None;
    RecoveryInfo info;
    QByteArray bytes;
    qsizetype body = 0;  // where the widths start
};
RecoveryRead decodeRecovery(QByteArray bytes);
RecoveryRead readRecoveryFile(const QString& path);

// The document's cells as recorded, rebuilt over its file's text as read again (cells of that
// file's document, or an empty store for a document without file). FileChanged when the rows
// point past the file.
struct RecoveredCells {
    RecoveryFault fault = RecoveryFault::None;
    CellStore cells;
    std::vector<int> widths;
};
RecoveredCells rebuildRecovered(const RecoveryRead& read, const CellStore& fileCells);

}  // namespace qg
