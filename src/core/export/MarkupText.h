// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace qg {

// A text as the XML and HTML exports write it, in UTF-8: &, < and > escaped (with quote also
// '"' as &quot;, for attribute values); every CR LF, lone CR and lone LF written as CR LF; a
// character that XML does not allow (control characters, unpaired surrogates) written as U+FFFD,
// so that the page stays well-formed.
QByteArray markupText(QStringView text, bool quote = false);

class CellRef;
// A cell as markupText writes it. Most cells of a UTF-8 file need no escaping: their bytes are
// handed out as they stand, without decoding; otherwise the result is built in scratch.
QByteArrayView cellMarkup(const CellRef& cell, QByteArray& scratch);

}  // namespace qg
