// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a big file on a worker thread while the window stays responsive.
#include "csv/ReadWithProgress.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "core/UiTexts.h"

namespace qg {

OpenedCsv openCsvWithProgress(const QString& path, OpenCsvOptions options, const UiTexts& texts,
                              QWidget* owner, const ProgressDialogHook& hook) {
    const QFileInfo info(path);
    if (info.size() < hook.fromBytes) return openCsvFile(path, options);

    std::atomic<int> permille{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    OpenedCsv opened;
    QProgressDialog dialog(texts.text("opening").replace(QStringLiteral("%s"), info.fileName()),
                           texts.text("cancel"), 0, 1000, owner);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);  // modal at once: no command runs while the file is read
    if (hook.shown) hook.shown(dialog);
    cancelled = dialog.wasCanceled();
    options.progress = [&](qint64 done, qint64 total) {
        permille = static_cast<int>(done * 1000 / total);
        return !cancelled.load();
    };
    std::thread worker([&] {
        try {
            opened = openCsvFile(path, options);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancelled = true; });
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (dialog.wasCanceled()) cancelled = true;
        if (finished)
            loop.quit();
        else
            dialog.setValue(permille);
    });
    poll.start(30);
    loop.exec();
    worker.join();
    if (failure) std::rethrow_exception(failure);
    // A Cancel that came after the last cell was read still leaves the document as it was.
    if (cancelled) {
        opened.cancelled = true;
        opened.parsed.reset();
    }
    return opened;
}

}  // namespace qg
