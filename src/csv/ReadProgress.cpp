// Reading a big file on a worker thread while the window stays responsive.
#include "csv/ReadProgress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <thread>

#include "app/TForm1.h"

bool TForm1::readCsvWithProgress(const qg::CsvBytes& bytes, QChar separator, const QString& name,
                                 std::optional<qg::ParsedCsv>& parsed) {
    const int firstWidth = grid_.colWidth(0);
    if (bytes.end - bytes.begin < qg::kProgressDialogBytes) {
        parsed = qg::parseCsv(bytes, separator, firstWidth);
        return true;
    }
    std::atomic<int> permille{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        parsed = qg::parseCsv(bytes, separator, firstWidth, [&](qint64 done, qint64 total) {
            permille = static_cast<int>(done * 1000 / total);
            return !cancelled.load();
        });
        finished = true;
    });
    QProgressDialog dialog(texts.text("opening").replace(QStringLiteral("%s"), name), tr("Cancel"),
                           0, 1000, this);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(300);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] { cancelled = true; });
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (finished)
            loop.quit();
        else
            dialog.setValue(permille);
    });
    poll.start(30);
    loop.exec();
    worker.join();
    return !cancelled;
}
