// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/CloseQuestion.h"

#include <QMessageBox>
#include <QPushButton>

#include "core/UiTexts.h"
#include "platform/Prompts.h"

namespace qg {

// Builds one message box for all the modified documents, with their number in the main text and
// one name per line below it, runs it through prompts.execDialog and turns the result into a
// CloseAnswer.
CloseAnswer askAboutModified(Prompts& prompts, const UiTexts& texts, QWidget* owner,
                             const QStringList& names) {
    QMessageBox box(owner);
    box.setObjectName(QStringLiteral("CloseQuestion"));
    box.setWindowTitle(QStringLiteral("Quillgrid"));
    box.setIcon(QMessageBox::Question);
    box.setText(texts.text("closemodified").arg(names.size()));
    box.setInformativeText(names.join(QLatin1Char('\n')));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    // button() gives null for a button not yet added, so the standard buttons are set before their
    // texts.
    box.button(QMessageBox::Save)->setText(texts.text("saveall"));
    box.button(QMessageBox::Discard)->setText(texts.text("discardall"));
    box.button(QMessageBox::Cancel)->setText(texts.text("cancel"));
    switch (prompts.execDialog(&box)) {
        case QMessageBox::Save:
            return CloseAnswer::SaveAll;
        case QMessageBox::Discard:
            return CloseAnswer::DiscardAll;
        // Any other result counts as Cancel, never as leave to save or discard.
        default:
            return CloseAnswer::Cancel;
    }
}

}  // namespace qg
