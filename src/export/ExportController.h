#pragma once

#include <QObject>

#include "core/Colors.h"
#include "core/Maker.h"

class QWidget;

namespace qg {

class Document;
class Prompts;
class UiTexts;

// Export (an Excel worksheet, an HTML page or an XML file) and the screenshot of the window.
class ExportController : public QObject {
    Q_OBJECT
  public:
    // colors and maker give the HTML page its look and its link; window is what the screenshot
    // shows and owns the dialogs.
    ExportController(Document& doc, Prompts& prompts, const UiTexts& texts, QWidget* window,
                     const GridColors& colors, const MakerAddresses& maker);

    void exportFile();
    void screenshot();

    // The filter last chosen in Export, 1-based.
    int EID = 0;

  private:
    Document& doc_;
    Prompts& prompts_;
    const UiTexts& texts_;
    QWidget* window_;
    const GridColors& colors_;
    const MakerAddresses& maker_;
};

}  // namespace qg
