// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/RecoveryFile.h"

namespace qg {

class Document;
class UiTexts;

// Puts the changes of a recovery file back into doc, which holds their file as read again (or is
// a new document when they had none): one step of the history, so they stand as unsaved changes
// and Undo gives the file's own cells back. The file itself is not touched. On a fault nothing
// changes.
RecoveryFault restoreRecovered(const RecoveryRead& read, Document& doc);

// The file the changes were made to is no longer as it was read: gone, or another size or time
// (cheap, nothing read), or, once it was read again into doc, another text.
bool fileChangedSince(const RecoveryInfo& info);
bool fileChangedSince(const RecoveryInfo& info, const Document& doc);

// What a fault means, for the user.
QString recoveryFaultText(RecoveryFault fault, const UiTexts& texts);

}  // namespace qg
