// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the printer set-up dialog and the painter that draws the print layout.
#include "export/PrintController.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include "core/Error.h"
#include "core/print/PrintLayout.h"
#include "csv/Document.h"
#include "export/PrintPainter.h"
#include "platform/Prompts.h"

namespace qg {

namespace {

// The busy pointer for the whole application while it lives, the previous one afterwards.
class BusyPointer {
  public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

PrintController::PrintController(Document& doc, Prompts& prompts, QWidget* window)
    : QObject(window), doc_(doc), prompts_(prompts), window_(window) {}

QPrinter& PrintController::printer() {
    if (!printer_) printer_ = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void PrintController::print() {
    if (!prompts_.printerSetup(window_, &printer())) return;
    printGrid(doc_.grid());
}

void PrintController::printGrid(const Grid& grid) {
    BusyPointer busy;
    QPrinter& device = printer();
    PrintMetrics metrics;
    metrics.screenDpi = window_->logicalDpiY();
    metrics.printerDpiX = device.logicalDpiX();
    metrics.printerDpiY = device.logicalDpiY();
    metrics.pageHeight = device.height();
    metrics.pageWidth = device.width();
    const PrintLayout layout = layoutPrint(grid, metrics);

    const QString path = doc_.path();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    device.setDocName(name);

    QPainter painter;
    if (!painter.begin(&device)) throw Error(QStringLiteral("The printer refused the print job"));
    const QColor textColor = paperTextColor(window_->palette().color(QPalette::WindowText));
    for (int page = 0; page < static_cast<int>(layout.pages.size()); ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            throw Error(QStringLiteral("The printer refused a new page"));
        }
        paintPageHeading(painter, layout, page, name, window_->font(), textColor);
        paintPrintPage(painter, layout, grid, page, window_->font(), textColor);
    }
    if (!painter.end()) throw Error(QStringLiteral("The printer could not finish the job"));
}

}  // namespace qg
