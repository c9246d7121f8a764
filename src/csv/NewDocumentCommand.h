#pragma once

#include <QString>

#include "core/TextCodec.h"
#include "core/csv/LineBreaks.h"
#include "grid/GridCommand.h"

class TForm1;

namespace qg {

// New as a step of the history: besides the cells it takes the document's file (path,
// encoding and line breaks) and the heading mark away, and undo gives them back.
class NewDocumentCommand : public GridCommand {
  public:
    explicit NewDocumentCommand(TForm1& form);

    void redo() override;
    void undo() override;

  private:
    TForm1& form_;
    QString path_;
    TextEncoding encoding_;
    LineBreaks lineBreaks_;
    bool label_;
};

}  // namespace qg
