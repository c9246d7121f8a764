// Printing: the printer set-up dialog and the painter that draws the print layout.
#include <QApplication>
#include <QPainter>
#include <QPrinter>

#include "app/TForm1.h"
#include "core/Error.h"
#include "core/print/PrintLayout.h"
#include "export/PrintPainter.h"
#include "platform/Prompts.h"

namespace {

// The busy pointer for the whole application while it lives, the previous one afterwards.
class BusyPointer {
  public:
    // Qt keeps override cursors on a stack, so the constructor's push needs exactly one pop; the
    // copy operations are deleted because a copy's destructor would pop a second time.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace

// Made on first use and then kept, so what the set-up dialog changes on it still holds at the next
// print.
QPrinter& TForm1::printer() {
    if (!printer_) printer_ = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void TForm1::Print1Click() {
    if (!prompts().printerSetup(this, &printer())) return;
    PrintGrid(grid());
}

void TForm1::PrintGrid(qg::Grid& grid) {
    // Being a local object, it gives the pointer back on every way out, the throws below included.
    BusyPointer busy;
    QPrinter& device = printer();
    qg::PrintMetrics metrics;
    metrics.screenDpi = logicalDpiY();
    metrics.printerDpiX = device.logicalDpiX();
    metrics.printerDpiY = device.logicalDpiY();
    metrics.pageHeight = device.height();
    const qg::PrintLayout layout = qg::layoutPrint(grid, metrics);

    // Without a slash lastIndexOf returns -1, and mid(0) keeps the whole string; "/tmp/a.csv"
    // becomes "a.csv". The name is set before begin() starts the job.
    const int slash = DocumentPath.lastIndexOf(QLatin1Char('/'));
    device.setDocName(DocumentPath.mid(slash + 1));

    QPainter painter;
    if (!painter.begin(&device))
        throw qg::Error(QStringLiteral("The printer refused the print job"));
    const QColor textColor = palette().color(QPalette::WindowText);
    for (int page = 0; page < static_cast<int>(layout.pages.size()); ++page) {
        // begin() has already opened the first page, so three pages ask for a new one only twice.
        if (page > 0 && !device.newPage()) {
            painter.end();
            throw qg::Error(QStringLiteral("The printer refused a new page"));
        }
        qg::paintPrintPage(painter, layout, grid, page, font(), textColor);
    }
    if (!painter.end()) throw qg::Error(QStringLiteral("The printer could not finish the job"));
}
