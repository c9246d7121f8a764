#pragma once

#include <QtGlobal>

namespace qg {
// Files smaller than this are read at once; bigger ones show a progress dialog with Cancel.
constexpr qint64 kProgressDialogBytes = 16 << 20;
}  // namespace qg
