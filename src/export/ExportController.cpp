// SPDX-License-Identifier: GPL-3.0-or-later
// Export: the grid in one of the export formats; the screenshot.
#include "export/ExportController.h"

#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "core/FileIO.h"
#include "core/Grid.h"
#include "core/UiTexts.h"
#include "core/export/ExportFormats.h"
#include "core/export/ExportXml.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"
#include "platform/ImageWriters.h"
#include "platform/Prompts.h"
#include "platform/SaveTarget.h"
#include "platform/ScreenCapture.h"
#include "platform/SystemColors.h"

namespace qg {

// Only the document is held by pointer, since setDocument changes it. The other arguments are kept
// as references or a plain pointer, so they must outlive the controller.
ExportController::ExportController(Document& doc, Prompts& prompts, const UiTexts& texts,
                                   QWidget* window, const GridColors& colors,
                                   const MakerAddresses& maker)
    : QObject(window),
      doc_(&doc),
      prompts_(prompts),
      texts_(texts),
      window_(window),
      colors_(colors),
      maker_(maker) {}

void ExportController::exportFile() {
    exportGrid(doc_->grid(), true);
}

// Builds a temporary grid and exports it like a whole document. With one heading row and rows 3
// and 7 shown, part gets three rows: 0, 3 and 7 of the source.
void ExportController::exportShownRows() {
    // A grid of the heading rows and the shown rows; the document is not touched.
    const Grid& grid = doc_->grid();
    const std::vector<int> rows = doc_->rowsInScope(RowScope::Shown);
    Grid part;
    part.setColCount(grid.colCount());
    part.setRowCount(grid.fixedRows() + static_cast<int>(rows.size()));
    int at = 0;
    for (int r = 0; r < grid.fixedRows(); ++r) part.setRow(at++, grid.row(r));
    for (const int r : rows)
        if (r >= 0 && r < grid.rowCount()) part.setRow(at++, grid.row(r));
    // Rows skipped by the range check leave unused rows at the end, which are cut off here. At
    // least one row stays, even when nothing was copied.
    part.setRowCount(std::max(1, at));
    part.setFixedRows(grid.fixedRows());
    part.setColWidths(grid.colWidths());
    exportGrid(part, false);
}

// Settles everything with the user first (format, target, text loss, numbers) and only then
// writes, as a job. Each early return after the dialog was accepted still remembers the chosen
// entry.
void ExportController::exportGrid(const Grid& source, bool wholeDocument) {
    const std::vector<const ExportFormat*> offered = exportFormatsOffered(wholeDocument);
    // The dialog counts its entries from 1; 0 preselects the first.
    int preselected = 0;
    // Matched by id and not by position, since the list offered depends on wholeDocument. A format
    // in second place gives 2; one that is not offered leaves 0.
    for (std::size_t i = 0; i < offered.size(); ++i)
        if (offered[i]->id == lastFormatId) preselected = static_cast<int>(i) + 1;
    const auto choice = prompts_.saveFile(window_, texts_.plain("export"),
                                          exportFilterSpec(offered, texts_), preselected);
    if (!choice.accepted) return;
    const int index = choice.filterIndex;
    const bool listed = index >= 1 && index <= static_cast<int>(offered.size());
    // Remembered once the command is through, also when it wrote nothing; an error ends it first.
    const int chosenId = listed ? offered[static_cast<std::size_t>(index) - 1]->id : index;
    if (!listed) {
        lastFormatId = chosenId;
        return;
    }
    // A name that ends in another offered format's extension writes that format under it.
    const ExportFormat* format = exportFormatOfPath(choice.path, offered);
    // No offered extension matched the name, so the chosen entry decides; its index counts from 1.
    if (!format) format = offered[static_cast<std::size_t>(index) - 1];
    const auto target = resolveSaveTarget(prompts_, window_, texts_, choice.path,
                                          format->extensions.first(), texts_.plain("saveas"));
    // The order matters: the search for text loss runs only once there is a target.
    if (!target || !acceptTextLoss(*format, source)) {
        lastFormatId = chosenId;
        return;
    }
    ExportContext context;
    // Only formats with a question key ask this. Cancel ends the export before a writer is made,
    // and only Yes sets numbersAsNumbers.
    if (format->numbersQuestionKey) {
        const Prompts::Answer numbers = prompts_.question(window_, texts_.plain("export"),
                                                          texts_.text(format->numbersQuestionKey),
                                                          Prompts::Icon::Question, true);
        if (numbers == Prompts::Answer::Cancel) {
            lastFormatId = chosenId;
            return;
        }
        context.numbersAsNumbers = numbers == Prompts::Answer::Yes;
    }
    context.page.fontColor = colors_.font;
    context.page.line1Color = colors_.line1;
    context.page.line2Color = colors_.line2;
    context.page.windowColor = ClBtnFace;
    context.page.resolveSystem = &resolveSystemColor;
    // Name, separator, encoding and line breaks come from the document and not from source, which
    // may be the temporary grid of shown rows.
    context.page.documentName = QFileInfo(doc_->path()).fileName();
    context.page.homepage = maker_.homepage;
    context.creatorDate = todayShortDate();
    context.separator = doc_->separator();
    context.encoding = doc_->encoding();
    context.lineBreaks = doc_->lineBreaks();
    const std::unique_ptr<Exporter> exporter = format->makeWriter(context);
    const QString label =
        texts_.text("jobexporting").replace(QStringLiteral("%s"), QFileInfo(*target).fileName());
    // The lambda refers to locals of this method and to source, so it relies on run returning only
    // when the job has ended.
    doc_->jobs().run(label,
                     [&](JobControl& job) { exportToFile(*exporter, source, *target, &job); });
    // This is the entry picked in the dialog, even if the extension of the name led to another
    // format.
    lastFormatId = chosenId;
}

// A format without a findTextLoss function needs no check and passes at once.
bool ExportController::acceptTextLoss(const ExportFormat& format, const Grid& source) {
    if (!format.findTextLoss) return true;
    XlsTextLoss loss;
    const bool looked = doc_->jobs().run(texts_.text("jobsearching"), [&](JobControl& job) {
        // The search is not handed the job, so the step has to come before it.
        job.step();
        loss = format.findTextLoss(source);
    });
    // The search did not run through, so loss says nothing reliable; the export stops as if the
    // user had declined.
    if (!looked) return false;
    if (loss.cells == 0) return true;
    // Column and row count from 0 in loss and from 1 for the user: column 2, row 4 is shown as 3
    // and 5.
    const QString question = texts_.text(format.lossQuestionKey)
                                 .arg(loss.cells)
                                 .arg(loss.firstCol + 1)
                                 .arg(loss.firstRow + 1);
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
    // Every filter index other than 1 is written as BMP.
    const bool jpeg = choice.filterIndex == 1;
    const std::optional<QString> target =
        resolveSaveTarget(prompts_, window_, texts_, choice.path,
                          jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"), title);
    if (!target) return;
    const QString label =
        texts_.text("jobsaving").replace(QStringLiteral("%s"), QFileInfo(*target).fileName());
    const QImage& image = picture.image;
    // The picture is encoded before the file object is made, so a failure there comes before any
    // file work. The step stands ahead of the write, and pastReturn between the finished write and
    // the commit.
    doc_->jobs().run(label, [&](JobControl& job) {
        const QByteArray bytes = jpeg ? encodeJpeg(image) : encodeBmp(image);
        AtomicFile file(*target);
        job.step();
        file.write(bytes);
        job.pastReturn();
        file.commit();
    });
}

}  // namespace qg
