/*
 * Makes New undoable: the constructor copies the path, encoding, line breaks and check mark from
 * the form while they still describe the old document. Each redo then resets them along with the
 * grid step, and each undo writes the same copies back.
 */
#include "csv/NewDocumentCommand.h"

#include <QAction>
#include <QLabel>

#include "app/TForm1.h"

namespace qg {

NewDocumentCommand::NewDocumentCommand(TForm1& form)
    : GridCommand(form.grid(), newDocumentStep(form.grid())),
      form_(form),
      path_(form.DocumentPath),
      encoding_(form.DocumentEncoding),
      lineBreaks_(form.DocumentLineBreaks),
      label_(form.Label1->isChecked()) {}

void NewDocumentCommand::redo() {
    form_.DocumentPath.clear();
    form_.statusPanels[2]->clear();
    form_.DocumentEncoding = TextEncoding::Utf8;
    form_.DocumentLineBreaks = LineBreaks();
    GridCommand::redo();
    form_.Label1->setChecked(false);
}

void NewDocumentCommand::undo() {
    GridCommand::undo();
    form_.DocumentPath = path_;
    form_.statusPanels[2]->setText(path_);
    form_.DocumentEncoding = encoding_;
    form_.DocumentLineBreaks = lineBreaks_;
    form_.Label1->setChecked(label_);
}

}  // namespace qg
