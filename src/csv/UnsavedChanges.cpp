// The question before New, Open, a dropped file, closing the window or Exit would throw away
// unsaved edits.
#include <QFileInfo>

#include "app/TForm1.h"
#include "platform/Prompts.h"

bool TForm1::askSaveChanges() {
    if (!isModified()) return true;
    const QString name =
        DocumentPath.isEmpty() ? texts.text("untitled") : QFileInfo(DocumentPath).fileName();
    const QString question = texts.text("savechanges").replace(QStringLiteral("%s"), name);
    switch (prompts_->question(this, QStringLiteral("Quillgrid"), question,
                               qg::Prompts::Icon::Question, true)) {
        case qg::Prompts::Answer::Yes:
            // Save falls back to Save as without a path; a cancelled or failed save keeps the
            // document, so the command does not go on.
            if (!guarded([this] { Save1Click(); })) return false;
            return !isModified();
        case qg::Prompts::Answer::No:
            return true;
        default:
            return false;
    }
}
