#pragma once

#include <QByteArray>
#include <QStringView>

namespace qg {

// A text as the XML and HTML exports write it, in UTF-8: &, < and > escaped (with quote also
// '"' as &quot;, for attribute values); every CR LF, lone CR and lone LF written as CR LF; a
// character that XML does not allow (control characters, unpaired surrogates) written as U+FFFD,
// so that the page stays well-formed.
QByteArray markupText(QStringView text, bool quote = false);

}  // namespace qg
