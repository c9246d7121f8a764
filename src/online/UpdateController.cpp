// SPDX-License-Identifier: GPL-3.0-or-later
// Help, Check for Updates: asks the update server for the latest version and downloads it into
// the user's download folder on request. Nothing downloaded is ever run.
#include "online/UpdateController.h"

#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QWidget>

#include "core/Maker.h"
#include "core/UiTexts.h"
#include "core/UpdateCheck.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/core/AppFolders.h"
#include "platform/core/HttpClient.h"

namespace qg {

// Runs the update check as a chain of signals: checkVersion() sends the request, versionAnswered()
// may start the download, and progress, completion or failure then come back from the second
// client. NewVersionLabel, cancelled_ and progressTitle_ carry the state between those calls. The
// window's title is borrowed while progress is shown and handed back through releaseTitle(), whose
// signal lets the window restore its own. The services are held by reference, so they must outlive
// this object, which is a child of the window.
UpdateController::UpdateController(Prompts& prompts, const UiTexts& texts, Shell& shell,
                                   const AppFolders& folders, const MakerAddresses& maker,
                                   QWidget* window)
    : QObject(window),
      prompts_(prompts),
      texts_(texts),
      shell_(shell),
      folders_(folders),
      maker_(maker),
      window_(window) {
    versionClient = new HttpClient(this);
    versionClient->setObjectName(QStringLiteral("versionClient"));
    downloadClient = new HttpClient(this);
    downloadClient->setObjectName(QStringLiteral("downloadClient"));
    // The connections capture this local lambda by copy, because they outlive the constructor. The
    // inner lambdas may capture by reference, since runGuarded() calls them before the slot
    // returns.
    const auto guarded = [this](const std::function<void()>& handler) {
        runGuarded(prompts_, window_, handler);
    };
    connect(versionClient, &HttpClient::doneString, this,
            [=](const QByteArray& result) { guarded([&] { versionAnswered(result); }); });
    connect(versionClient, &HttpClient::error, this,
            [=] { guarded([&] { versionCheckFailed(); }); });
    connect(downloadClient, &HttpClient::progress, this, [=](qint64 total, qint64 received) {
        guarded([&] { downloadProgress(total, received); });
    });
    connect(downloadClient, &HttpClient::doneFile, this,
            [=](const QString& fileName, qint64 fileSize) {
                guarded([&] { downloadDone(fileName, fileSize); });
            });
    connect(downloadClient, &HttpClient::error, this, [=] { guarded([&] { downloadFailed(); }); });
}

void UpdateController::checkVersion() {
    // A check already under way makes the client ignore this one.
    versionClient->getString(versionCheckAddress(maker_.updateServer),
                             QByteArrayLiteral("app=quillgrid"));
}

void UpdateController::versionAnswered(const QByteArray& result) {
    releaseTitle();
    const UpdateAnswer answer(result);
    const QString latest = answer.line(0);
    NewVersionLabel = answer.line(1);
    if (!isNewerThanOwn(latest)) {
        prompts_.message(window_, texts_.text("updates"), texts_.text("notnew"),
                         Prompts::Icon::Information);
        return;
    }
    const QString question =
        texts_.text("newversion").replace(QStringLiteral("%s"), NewVersionLabel);
    if (prompts_.question(window_, texts_.text("updates"), question, Prompts::Icon::Question) !=
        Prompts::Answer::Yes)
        return;
    const QString address = answer.line(3);
    const QString name = downloadFileName(answer.line(2), address);
    // An empty name ends the attempt here, because joined to the download folder it would name the
    // folder itself.
    if (name.isEmpty()) {
        prompts_.message(window_, texts_.text("updates"), texts_.text("downfail"),
                         Prompts::Icon::Warning);
        return;
    }
    // A download already under way makes the client ignore this one.
    if (downloadClient->busy()) return;
    // Cleared only once the client is known to be idle, so a second check made during a download
    // can't wipe out the Cancel of the one still running.
    cancelled_ = false;
    downloadClient->getFile(address, QDir(folders_.downloadDir()).filePath(name));
}

// The flag is cleared before the signal goes out, so a slot that asks showsProgressTitle() already
// gets false and can set its own title over the plain one.
void UpdateController::releaseTitle() {
    progressTitle_ = false;
    window_->setWindowTitle(QStringLiteral("Quillgrid"));
    emit titleReleased();
}

void UpdateController::versionCheckFailed() {
    prompts_.message(window_, texts_.text("updates"), texts_.text("server"),
                     Prompts::Icon::Warning);
}

void UpdateController::downloadProgress(qint64 totalSize, qint64 readed) {
    const QString caption =
        downloadCaption(NewVersionLabel, texts_.text("down"), totalSize, readed);
    // Set before the title changes, so code reacting to the change already sees that the title is
    // in use for progress.
    progressTitle_ = true;
    window_->setWindowTitle(caption);
    showProgress(caption, totalSize, readed);
}

void UpdateController::showProgress(const QString& caption, qint64 totalSize, qint64 readed) {
    // Progress that still arrives after Cancel must not bring the window back: show() below would
    // reopen it.
    if (cancelled_) return;
    if (!progress_) {
        // Not modal: the user goes on editing while the file comes in.
        progress_ = new QProgressDialog(window_);
        progress_->setObjectName(QStringLiteral("DownloadProgress"));
        // The version's name comes from the server: never read as rich text.
        auto* label = new QLabel(progress_);
        label->setTextFormat(Qt::PlainText);
        progress_->setLabel(label);
        progress_->setWindowTitle(texts_.text("updates"));
        progress_->setCancelButtonText(texts_.text("cancel"));
        progress_->setWindowModality(Qt::NonModal);
        // With automatic reset and close, the dialog would hide itself on reaching 1000. Here it
        // stays until downloadDone() or endDownload() removes it.
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->setMinimumDuration(0);
        connect(progress_, &QProgressDialog::canceled, this, [this] {
            // The flag goes up before cancel(), so if the client reports the stop as an error,
            // even from within that call, downloadFailed() shows no message.
            cancelled_ = true;
            downloadClient->cancel();
        });
    }
    // An unknown or untrue total shows a busy bar rather than a wrong share.
    const bool knownTotal = totalSize > 0 && readed <= totalSize;
    // A range of 0 to 0 is Qt's busy bar. Otherwise the scale is thousandths, because the dialog
    // takes int values and a byte count may not fit in one.
    progress_->setRange(0, knownTotal ? 1000 : 0);
    // The product is computed in 64 bits and only the result is narrowed: 3,000,000 of 12,000,000
    // bytes gives 250 out of 1000.
    if (knownTotal) progress_->setValue(static_cast<int>(readed * 1000 / totalSize));
    // Keeps what follows the first " - ", so a caption "a - b" is shown here as "b", while the
    // title keeps it whole.
    progress_->setLabelText(caption.mid(caption.indexOf(QLatin1String(" - ")) + 3));
    progress_->show();
}

void UpdateController::endDownload() {
    if (progress_) {
        // Deletion is deferred because this can be reached from the dialog's own canceled signal.
        // The null pointer makes the next download build a new dialog.
        progress_->deleteLater();
        progress_ = nullptr;
    }
    releaseTitle();
}

// The progress window goes before the question is asked, but the title is released only after the
// answer. That is why endDownload() is not used here.
void UpdateController::downloadDone(const QString& /*fileName*/, qint64 /*fileSize*/) {
    if (progress_) {
        progress_->deleteLater();
        progress_ = nullptr;
    }
    QString folder = folders_.downloadDir();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString text =
        downloadLocationText(texts_.text("location"), NewVersionLabel, folder, texts_.text("odir"));
    if (prompts_.question(window_, texts_.text("updates"), text, Prompts::Icon::Information) ==
        Prompts::Answer::Yes)
        shell_.open(folder);
    releaseTitle();
}

// A stop by the user skips the message but still goes through endDownload(), which removes the
// window and frees the title.
void UpdateController::downloadFailed() {
    if (!cancelled_)
        prompts_.message(window_, texts_.text("updates"), texts_.text("downfail"),
                         Prompts::Icon::Warning);
    endDownload();
}

}  // namespace qg
