// SPDX-License-Identifier: GPL-3.0-or-later
// Export: the grid as an Excel worksheet, an HTML page or an XML file; the screenshot.
#include "export/ExportController.h"

#include <QFileInfo>
#include <QWidget>
#include <algorithm>

#include "core/Grid.h"
#include "core/UiTexts.h"
#include "core/export/ExportHtml.h"
#include "core/export/ExportXls.h"
#include "core/export/ExportXml.h"
#include "csv/Document.h"
#include "platform/ImageWriters.h"
#include "platform/Prompts.h"
#include "platform/SaveTarget.h"
#include "platform/ScreenCapture.h"
#include "platform/SystemColors.h"

namespace qg {

ExportController::ExportController(Document& doc, Prompts& prompts, const UiTexts& texts,
                                   QWidget* window, const GridColors& colors,
                                   const MakerAddresses& maker)
    : QObject(window),
      doc_(doc),
      prompts_(prompts),
      texts_(texts),
      window_(window),
      colors_(colors),
      maker_(maker) {}

void ExportController::exportFile() {
    exportGrid(doc_.grid());
}

void ExportController::exportRows(const std::vector<int>& rows) {
    // A grid of the heading rows and the chosen rows; the document is not touched.
    const Grid& grid = doc_.grid();
    Grid part;
    part.setColCount(grid.colCount());
    part.setRowCount(grid.fixedRows() + static_cast<int>(rows.size()));
    int at = 0;
    for (int r = 0; r < grid.fixedRows(); ++r) part.setRow(at++, grid.row(r));
    for (const int r : rows)
        if (r >= 0 && r < grid.rowCount()) part.setRow(at++, grid.row(r));
    part.setRowCount(std::max(1, at));
    part.setFixedRows(grid.fixedRows());
    part.setColWidths(grid.colWidths());
    exportGrid(part);
}

void ExportController::exportGrid(const Grid& source) {
    const QString filters = texts_.text("filter2") + QStringLiteral(" (*.xls)|*.xls|") +
                            texts_.text("filter3") + QStringLiteral(" (*.html)|*.html|") +
                            texts_.text("filter1") + QStringLiteral(" (*.xml)|*.xml");
    const auto choice = prompts_.saveFile(window_, texts_.text("export"), filters, EID);
    if (!choice.accepted) return;

    static const char* const extensions[] = {".xls", ".html", ".xml"};
    const int index = choice.filterIndex;
    if (index >= 1 && index <= 3) {
        const auto target =
            resolveSaveTarget(prompts_, window_, texts_, choice.path,
                              QLatin1String(extensions[index - 1]), texts_.text("saveas"));
        if (target) {
            if (index == 1) {
                if (acceptXlsTextLoss(source)) ExportXls(source, *target);
            } else if (index == 2) {
                HtmlPageValues page;
                page.fontColor = colors_.font;
                page.line1Color = colors_.line1;
                page.line2Color = colors_.line2;
                page.windowColor = ClBtnFace;
                page.resolveSystem = &resolveSystemColor;
                page.documentName = QFileInfo(doc_.path()).fileName();
                page.homepage = maker_.homepage;
                ExportHtml(source, *target, page);
            } else {
                ExportXml(source, *target);
            }
        }
    }
    EID = index;
}

bool ExportController::acceptXlsTextLoss(const Grid& source) {
    const XlsTextLoss loss = findXlsTextLoss(source);
    if (loss.cells == 0) return true;
    const QString question =
        texts_.text("xlsloss").arg(loss.cells).arg(loss.firstCol + 1).arg(loss.firstRow + 1);
    return prompts_.question(window_, texts_.text("export"), question, Prompts::Icon::Warning) ==
           Prompts::Answer::Yes;
}

void ExportController::screenshot() {
    // Taken first, so that the dialog is not in the picture.
    const WindowPicture picture = captureWindow(window_);
    const QString title = texts_.text("screenshot");
    const QString filters = texts_.text("filter6") + QStringLiteral(" (*.jpg)|*.jpg|") +
                            texts_.text("filter7") + QStringLiteral(" (*.bmp)|*.bmp");
    const Prompts::FileChoice choice = prompts_.saveFile(window_, title, filters, 1);
    if (!choice.accepted) return;
    const bool jpeg = choice.filterIndex == 1;
    const std::optional<QString> target =
        resolveSaveTarget(prompts_, window_, texts_, choice.path,
                          jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"), title);
    if (!target) return;
    if (jpeg)
        writeJpeg(picture.image, *target);
    else
        writeBmp(picture.image, *target);
}

}  // namespace qg
