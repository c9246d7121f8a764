// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <vector>

#include "core/Colors.h"
#include "core/Maker.h"

class QWidget;

namespace qg {

class Document;
class Grid;
struct ExportFormat;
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
    // Points the controller at another open document.
    void setDocument(Document& doc) { doc_ = &doc; }

    void exportFile();
    // Export of the heading and the rows a filter shows; it offers CSV as well, in the
    // document's separator and encoding.
    void exportShownRows();
    void screenshot();

    // The entry last chosen in an Export dialog: the id of its format (kept in the settings), or
    // the dialog's index when it named none. 0 before the first export.
    int lastFormatId = 0;

  private:
    // Before writing a format that cannot hold every character: those would become "?"; asks
    // whether to go on, naming how many cells and the first. True when nothing is lost or the
    // user answered Yes.
    bool acceptTextLoss(const ExportFormat& format, const Grid& source);
    void exportGrid(const Grid& source, bool wholeDocument);

    Document* doc_;
    Prompts& prompts_;
    const UiTexts& texts_;
    QWidget* window_;
    const GridColors& colors_;
    const MakerAddresses& maker_;
};

}  // namespace qg
