// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SaveTarget.h"

#include <QFileInfo>

#include "core/UiTexts.h"
#include "platform/Prompts.h"

namespace qg {

// Settles the final name first and asks second, so the question shows the very path that is
// returned. Nothing is created or written here.
std::optional<QString> resolveSaveTarget(Prompts& prompts, QWidget* owner, const UiTexts& texts,
                                         const QString& chosen, const QString& extension,
                                         const QString& questionTitle) {
    QString target = chosen;
    // The extension must bring its own dot: "report" with ".csv" becomes "report.csv", while
    // "REPORT.CSV" stays.
    if (!QFileInfo::exists(chosen) && !chosen.endsWith(extension, Qt::CaseInsensitive))
        target += extension;
    if (QFileInfo::exists(target)) {
        const QString question = texts.text("overwrite").replace(QStringLiteral("%s"), target);
        if (prompts.question(owner, questionTitle, question, Prompts::Icon::Question) !=
            Prompts::Answer::Yes)
            return std::nullopt;
    }
    return target;
}

}  // namespace qg
