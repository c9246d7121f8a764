// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/RecoveryRestore.h"

#include <QDateTime>
#include <QFileInfo>

#include "core/EditSteps.h"
#include "core/UiTexts.h"
#include "csv/Document.h"

namespace qg {

// Puts recovered cells back into a document and tells whether the file they belong to is still the
// one that was edited. The cells are rebuilt over the store of the document's present grid, so the
// file must be loaded first.
RecoveryFault restoreRecovered(const RecoveryRead& read, Document& doc) {
    RecoveredCells back = rebuildRecovered(read, doc.grid().store());
    if (back.fault != RecoveryFault::None) return back.fault;
    doc.pushStep(replaceContentStep(doc.grid(), std::move(back.cells), std::move(back.widths)));
    return RecoveryFault::None;
}

bool fileChangedSince(const RecoveryInfo& info) {
    // Without a path or with a negative recorded size there is nothing to compare, which counts as
    // unchanged.
    if (info.path.isEmpty() || info.fileSize < 0) return false;
    const QFileInfo file(info.path);
    return !file.exists() || file.size() != info.fileSize ||
           file.lastModified().toMSecsSinceEpoch() != info.fileModifiedMs;
}

bool fileChangedSince(const RecoveryInfo& info, const Document& doc) {
    // A recorded hash outranks size and time: a file saved again with the same text is changed for
    // the overload above, but not here.
    if (info.textHash.isEmpty()) return fileChangedSince(info);
    return recoveryTextHash(doc.grid().store().fileText()) != info.textHash;
}

QString recoveryFaultText(RecoveryFault fault, const UiTexts& texts) {
    switch (fault) {
        case RecoveryFault::None:
            return QString();
        case RecoveryFault::Unreadable:
            return texts.text("recoveryunreadable");
        case RecoveryFault::NotRecovery:
        case RecoveryFault::Damaged:
            return texts.text("recoverydamaged");
        case RecoveryFault::NewerVersion:
            return texts.text("recoverynewer");
        case RecoveryFault::FileChanged:
            return texts.text("recoveryfilechanged");
    }
    return QString();
}

}  // namespace qg
