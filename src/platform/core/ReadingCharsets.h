// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace qg {

// Every encoding the system's converters (ICU) offer, as Reopen with Encoding lists them: the
// common ones first (commonCharsetNames), then the others by name. Each is named by its MIME or
// IANA name where it has one (else its Windows name, else the converter's own), appears once,
// and is a name Charset::named takes.
QStringList readingCharsetNames();

}  // namespace qg
