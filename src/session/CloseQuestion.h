// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QWidget;

namespace qg {

class Prompts;
class UiTexts;

enum class CloseAnswer { SaveAll, DiscardAll, Cancel };

// Closing the window with several modified documents: one question for all of them, naming
// each: "Save all", "Discard all" or "Cancel".
CloseAnswer askAboutModified(Prompts& prompts, const UiTexts& texts, QWidget* owner,
                             const QStringList& names);

}  // namespace qg
