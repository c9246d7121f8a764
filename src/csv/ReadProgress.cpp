// Reading a big file on a worker thread while the window stays responsive.

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "app/TForm1.h"
#include "core/FileIO.h"

// Returns false only when the read was cancelled. out may then be partly or even completely
// filled, so callers must go by the result, not by out.
bool TForm1::readCsvWithProgress(const QString& path, QChar separator, LoadedCsv& out) {
    // Read here, before the worker starts, so that the grid is not touched from the other thread.
    const int firstWidth = grid_.colWidth(0);
    const auto read = [&](const qg::ReadProgress& progress) {
        const qg::CsvBytes bytes = qg::prepareCsvBytes(qg::readWholeFile(path));
        out.separator = separator.isNull() ? qg::DetectSeparator(bytes, path) : separator;
        out.encoding = bytes.encoding;
        out.parsed = qg::parseCsv(bytes, out.separator, firstWidth, progress);
        if (out.parsed) out.lineBreaks = out.parsed->lineBreaks;
    };
    const QFileInfo info(path);
    if (info.size() < progressDialogBytes) {
        read({});
        return true;
    }
    std::atomic<int> permille{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    QProgressDialog dialog(texts.text("opening").replace(QStringLiteral("%s"), info.fileName()),
                           texts.text("cancel"), 0, 1000, this);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);  // modal at once: no command runs while the file is read
    if (progressDialogShown) progressDialogShown(dialog);
    // The hook above may already have cancelled the dialog, before the canceled signal is
    // connected below.
    cancelled = dialog.wasCanceled();
    std::thread worker([&] {
        try {
            read([&](qint64 done, qint64 total) {
                // Multiplied before dividing, or the integer division would stay at 0 until the
                // end: 5 of 20 million bytes gives 250.
                permille = static_cast<int>(done * 1000 / total);
                return !cancelled.load();
            });
        } catch (...) {
            // An exception leaving the thread function would end the program, so it is carried
            // over and thrown again on the window thread.
            failure = std::current_exception();
        }
        finished = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancelled = true; });
    // The worker only sets atomics; this timer brings them to the dialog on the window thread.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (dialog.wasCanceled()) cancelled = true;
        if (finished)
            loop.quit();
        else
            dialog.setValue(permille);
    });
    poll.start(30);
    loop.exec();
    // Joined before failure and out are used, so the worker's writes to them are complete.
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return !cancelled;
}
