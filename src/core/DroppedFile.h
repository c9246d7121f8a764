// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qg {

// A file dropped on the window is opened when its name says it holds delimited text (".csv",
// ".tsv", ".tab" or ".txt", in any case) or when its first lines read as such: text, split by
// one of the separators into the same number of fields on every line.
bool droppedFileIsDelimited(const QString& path);

}  // namespace qg
