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
    HTTPGet1 = new HttpClient(this);
    HTTPGet1->setObjectName(QStringLiteral("HTTPGet1"));
    HTTPGet2 = new HttpClient(this);
    HTTPGet2->setObjectName(QStringLiteral("HTTPGet2"));
    const auto guarded = [this](const std::function<void()>& handler) {
        runGuarded(prompts_, window_, handler);
    };
    connect(HTTPGet1, &HttpClient::doneString, this,
            [=](const QByteArray& result) { guarded([&] { HTTPGet1DoneString(result); }); });
    connect(HTTPGet1, &HttpClient::error, this, [=] { guarded([&] { HTTPGet1Error(); }); });
    connect(HTTPGet2, &HttpClient::progress, this, [=](qint64 total, qint64 received) {
        guarded([&] { HTTPGet2Progress(total, received); });
    });
    connect(HTTPGet2, &HttpClient::doneFile, this, [=](const QString& fileName, qint64 fileSize) {
        guarded([&] { HTTPGet2DoneFile(fileName, fileSize); });
    });
    connect(HTTPGet2, &HttpClient::error, this, [=] { guarded([&] { HTTPGet2Error(); }); });
}

void UpdateController::checkVersion() {
    // A check already under way makes the client ignore this one.
    HTTPGet1->getString(versionCheckAddress(maker_.updateServer),
                        QByteArrayLiteral("app=quillgrid"));
}

void UpdateController::HTTPGet1DoneString(const QByteArray& result) {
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
    if (name.isEmpty()) {
        prompts_.message(window_, texts_.text("updates"), texts_.text("downfail"),
                         Prompts::Icon::Warning);
        return;
    }
    // A download already under way makes the client ignore this one.
    if (HTTPGet2->busy()) return;
    cancelled_ = false;
    HTTPGet2->getFile(address, QDir(folders_.downloadDir()).filePath(name));
}

void UpdateController::releaseTitle() {
    progressTitle_ = false;
    window_->setWindowTitle(QStringLiteral("Quillgrid"));
    emit titleReleased();
}

void UpdateController::HTTPGet1Error() {
    prompts_.message(window_, texts_.text("updates"), texts_.text("server"),
                     Prompts::Icon::Warning);
}

void UpdateController::HTTPGet2Progress(qint64 totalSize, qint64 readed) {
    const QString caption =
        downloadCaption(NewVersionLabel, texts_.text("down"), totalSize, readed);
    progressTitle_ = true;
    window_->setWindowTitle(caption);
    showProgress(caption, totalSize, readed);
}

void UpdateController::showProgress(const QString& caption, qint64 totalSize, qint64 readed) {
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
        progress_->setAutoClose(false);
        progress_->setAutoReset(false);
        progress_->setMinimumDuration(0);
        connect(progress_, &QProgressDialog::canceled, this, [this] {
            cancelled_ = true;
            HTTPGet2->cancel();
        });
    }
    // An unknown or untrue total shows a busy bar rather than a wrong share.
    const bool knownTotal = totalSize > 0 && readed <= totalSize;
    progress_->setRange(0, knownTotal ? 1000 : 0);
    if (knownTotal) progress_->setValue(static_cast<int>(readed * 1000 / totalSize));
    progress_->setLabelText(caption.mid(caption.indexOf(QLatin1String(" - ")) + 3));
    progress_->show();
}

void UpdateController::endDownload() {
    if (progress_) {
        progress_->deleteLater();
        progress_ = nullptr;
    }
    releaseTitle();
}

void UpdateController::HTTPGet2DoneFile(const QString& /*fileName*/, qint64 /*fileSize*/) {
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

void UpdateController::HTTPGet2Error() {
    if (!cancelled_)
        prompts_.message(window_, texts_.text("updates"), texts_.text("downfail"),
                         Prompts::Icon::Warning);
    endDownload();
}

}  // namespace qg
