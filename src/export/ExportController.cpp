// SPDX-License-Identifier: GPL-3.0-or-later
// Export: the grid as an Excel worksheet, an HTML page or an XML file; the screenshot.
#include "export/ExportController.h"

#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "core/FileIO.h"
#include "core/Grid.h"
#include "core/UiTexts.h"
#include "core/export/ExportHtml.h"
#include "core/export/ExportXls.h"
#include "core/export/ExportXml.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"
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
    const auto choice = prompts_.saveFile(window_, texts_.plain("export"), filters, EID);
    if (!choice.accepted) return;

    static const char* const extensions[] = {".xls", ".html", ".xml"};
    const int index = choice.filterIndex;
    if (index >= 1 && index <= 3) {
        const auto target =
            resolveSaveTarget(prompts_, window_, texts_, choice.path,
                              QLatin1String(extensions[index - 1]), texts_.plain("saveas"));
        if (target) {
            std::unique_ptr<Exporter> exporter;
            if (index == 1) {
                if (acceptXlsTextLoss(source)) exporter = std::make_unique<XlsExporter>();
            } else if (index == 2) {
                HtmlPageValues page;
                page.fontColor = colors_.font;
                page.line1Color = colors_.line1;
                page.line2Color = colors_.line2;
                page.windowColor = ClBtnFace;
                page.resolveSystem = &resolveSystemColor;
                page.documentName = QFileInfo(doc_.path()).fileName();
                page.homepage = maker_.homepage;
                exporter = std::make_unique<HtmlExporter>(page);
            } else {
                exporter = std::make_unique<XmlExporter>(todayShortDate());
            }
            if (exporter) {
                const QString label =
                    texts_.text("jobexporting")
                        .replace(QStringLiteral("%s"), QFileInfo(*target).fileName());
                doc_.jobs().run(label, [&](JobControl& job) {
                    exportToFile(*exporter, source, *target, &job);
                });
            }
        }
    }
    EID = index;
}

bool ExportController::acceptXlsTextLoss(const Grid& source) {
    XlsTextLoss loss;
    const bool looked = doc_.jobs().run(texts_.text("jobsearching"), [&](JobControl& job) {
        job.step();
        loss = findXlsTextLoss(source);
    });
    if (!looked) return false;
    if (loss.cells == 0) return true;
    const QString question =
        texts_.text("xlsloss").arg(loss.cells).arg(loss.firstCol + 1).arg(loss.firstRow + 1);
    return prompts_.question(window_, texts_.plain("export"), question, Prompts::Icon::Warning) ==
           Prompts::Answer::Yes;
}

void ExportController::screenshot() {
    // Taken first, so that the dialog is not in the picture.
    const WindowPicture picture = captureWindow(window_);
    const QString title = texts_.plain("screenshot");
    const QString filters = texts_.text("filter6") + QStringLiteral(" (*.jpg)|*.jpg|") +
                            texts_.text("filter7") + QStringLiteral(" (*.bmp)|*.bmp");
    const Prompts::FileChoice choice = prompts_.saveFile(window_, title, filters, 1);
    if (!choice.accepted) return;
    const bool jpeg = choice.filterIndex == 1;
    const std::optional<QString> target =
        resolveSaveTarget(prompts_, window_, texts_, choice.path,
                          jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"), title);
    if (!target) return;
    const QString label =
        texts_.text("jobsaving").replace(QStringLiteral("%s"), QFileInfo(*target).fileName());
    const QImage& image = picture.image;
    doc_.jobs().run(label, [&](JobControl& job) {
        const QByteArray bytes = jpeg ? encodeJpeg(image) : encodeBmp(image);
        AtomicFile file(*target);
        job.step();
        file.write(bytes);
        job.pastReturn();
        file.commit();
    });
}

}  // namespace qg
