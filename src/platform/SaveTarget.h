// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace qg {

class Prompts;
class UiTexts;

// The common road of Save as, Export and Screenshot after the file dialog: a chosen name that
// names an existing file is asked about as it is; otherwise the format's extension is appended
// unless the name already ends in it (in any case), and the result is asked about if it exists.
// Returns the file to write, or nothing when the user answered No.
std::optional<QString> resolveSaveTarget(Prompts& prompts, QWidget* owner, const UiTexts& texts,
                                         const QString& chosen, const QString& extension,
                                         const QString& questionTitle);

}  // namespace qg
