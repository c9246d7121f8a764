// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qg {

// The lines of a text: a line ends at CR LF, a lone CR or a lone LF; a line break at the very end
// starts no further, empty line.
QStringList splitTextLines(const QString& text);

}  // namespace qg
