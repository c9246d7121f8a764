// SPDX-License-Identifier: GPL-3.0-or-later
// Help, Check for Updates: asks the update server for the latest version and downloads it into
// the user's download folder on request. Nothing downloaded is ever run.
#include "online/UpdateController.h"

#include <QDir>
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
    window_->setWindowTitle(QStringLiteral("Quillgrid"));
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
    HTTPGet2->getFile(address, QDir(folders_.downloadDir()).filePath(name));
}

void UpdateController::HTTPGet1Error() {
    prompts_.message(window_, texts_.text("updates"), texts_.text("server"),
                     Prompts::Icon::Warning);
}

void UpdateController::HTTPGet2Progress(qint64 totalSize, qint64 readed) {
    window_->setWindowTitle(
        downloadCaption(NewVersionLabel, texts_.text("down"), totalSize, readed));
}

void UpdateController::HTTPGet2DoneFile(const QString& /*fileName*/, qint64 /*fileSize*/) {
    QString folder = folders_.downloadDir();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString text =
        downloadLocationText(texts_.text("location"), NewVersionLabel, folder, texts_.text("odir"));
    if (prompts_.question(window_, texts_.text("updates"), text, Prompts::Icon::Information) ==
        Prompts::Answer::Yes)
        shell_.open(folder);
    window_->setWindowTitle(QStringLiteral("Quillgrid"));
}

void UpdateController::HTTPGet2Error() {
    prompts_.message(window_, texts_.text("updates"), texts_.text("downfail"),
                     Prompts::Icon::Warning);
    window_->setWindowTitle(QStringLiteral("Quillgrid"));
}

}  // namespace qg
