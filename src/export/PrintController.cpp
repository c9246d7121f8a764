// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the printer set-up dialog and the painter that draws the print layout.
#include "export/PrintController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/Error.h"
#include "core/UiTexts.h"
#include "core/print/PrintLayout.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"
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

PrintController::PrintController(Document& doc, Prompts& prompts, QWidget* window,
                                 const UiTexts& texts)
    : QObject(window), doc_(&doc), prompts_(prompts), window_(window), texts_(texts) {}

QPrinter& PrintController::printer() {
    if (!printer_) printer_ = std::make_shared<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void PrintController::print() {
    if (!prompts_.printerSetup(window_, &printer())) return;
    printGrid(doc_->grid());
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
    JobRunner& jobs = doc_->jobs();
    const QString label = texts_.text("jobprinting");
    // The pages are laid out beside the window.
    PrintLayout layout;
    if (!jobs.run(label, [&](JobControl& job) {
            job.step();
            layout = layoutPrint(grid, metrics);
        }))
        return;

    const QString path = doc_->path();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    device.setDocName(name);

    // A print into a file goes to a temporary file beside it, renamed over it when complete, so
    // that a cancelled or failed print leaves the old file as it was.
    const QString target = device.outputFileName();
    QString part;
    if (!target.isEmpty()) {
        const QFileInfo info(target);
        // The name keeps its suffix: the printer picks its format by it.
        part = info.absoluteDir().filePath(QStringLiteral(".part%1-%2")
                                               .arg(QCoreApplication::applicationPid())
                                               .arg(info.fileName()));
        device.setOutputFileName(part);
    }
    struct RestoreName {
        QPrinter& device;
        const QString& target;
        const QString& part;
        ~RestoreName() {
            if (target.isEmpty()) return;
            device.setOutputFileName(target);
            QFile::remove(part);
        }
    } restore{device, target, part};

    QPainter painter;
    if (!painter.begin(&device)) throw Error(QStringLiteral("The printer refused the print job"));
    const QColor textColor = paperTextColor(window_->palette().color(QPalette::WindowText));
    const int pages = static_cast<int>(layout.pages.size());
    int page = 0;
    // Painting stays on this thread (the printer is not thread-safe): a page per turn of the
    // event loop, so that the window repaints and Cancel is heard between pages.
    std::optional<Error> failure;
    const bool done = jobs.runHere(label, [&](JobControl& job) {
        if (page >= pages) return false;
        if (page > 0 && !device.newPage()) {
            failure = Error(QStringLiteral("The printer refused a new page"));
            return false;
        }
        paintPageHeading(painter, layout, page, name, window_->font(), textColor);
        paintPrintPage(painter, layout, grid, page, window_->font(), textColor);
        ++page;
        job.step(page, pages);
        return true;
    });
    if (!done || failure) {
        device.abort();
        painter.end();
        if (failure) throw *failure;
        return;
    }
    if (!painter.end()) throw Error(QStringLiteral("The printer could not finish the job"));
    if (!target.isEmpty() &&
        ::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        throw Error(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
}

}  // namespace qg
