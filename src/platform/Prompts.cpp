// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Prompts.h"

#include "core/Error.h"

namespace qg {

// Routes errors through the virtual message call, so a scripted implementation receives them too.
void Prompts::errorBox(QWidget* owner, const QString& text) {
    message(owner, QStringLiteral("Quillgrid"), withFullStop(text), Icon::Error);
}

}  // namespace qg
