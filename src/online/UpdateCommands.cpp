// Help, Check for Updates: asks the update server for the latest version and downloads it into
// the user's download folder on request. Nothing downloaded is ever run.
#include <QAction>
#include <QDir>

#include "app/TForm1.h"
#include "core/UpdateCheck.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/core/HttpClient.h"

using qg::Prompts;

// Two HTTP clients owned by the form carry the work in two stages: the answer to the version check
// arrives as text, and its handler decides whether the second client fetches a file. The clients
// report back through signals, and the handlers connected here run inside guarded().
// NewVersionLabel is the state shared between the stages: the answer sets it, and the progress
// title and the closing question read it later. This method has to run before
// Checkversion1Click(), which uses HTTPGet1 without a null test.
void TForm1::buildUpdateClients() {
    HTTPGet1 = new qg::HttpClient(this);
    HTTPGet1->setObjectName(QStringLiteral("HTTPGet1"));
    HTTPGet2 = new qg::HttpClient(this);
    HTTPGet2->setObjectName(QStringLiteral("HTTPGet2"));
    connect(HTTPGet1, &qg::HttpClient::doneString, this,
            [this](const QByteArray& result) { guarded([&] { HTTPGet1DoneString(result); }); });
    connect(HTTPGet1, &qg::HttpClient::error, this, [this] { guarded([&] { HTTPGet1Error(); }); });
    connect(HTTPGet2, &qg::HttpClient::progress, this, [this](qint64 total, qint64 received) {
        guarded([&] { HTTPGet2Progress(total, received); });
    });
    connect(HTTPGet2, &qg::HttpClient::doneFile, this,
            [this](const QString& fileName, qint64 fileSize) {
                guarded([&] { HTTPGet2DoneFile(fileName, fileSize); });
            });
    connect(HTTPGet2, &qg::HttpClient::error, this, [this] { guarded([&] { HTTPGet2Error(); }); });
}

void TForm1::Checkversion1Click() {
    // A check already under way makes the client ignore this one.
    HTTPGet1->getString(qg::versionCheckAddress(Maker.updateServer),
                        QByteArrayLiteral("app=quillgrid"));
}

void TForm1::HTTPGet1DoneString(const QByteArray& result) {
    setWindowTitle(QStringLiteral("Quillgrid"));
    const qg::UpdateAnswer answer(result);
    const QString latest = answer.line(0);
    NewVersionLabel = answer.line(1);
    if (!qg::isNewerThanOwn(latest)) {
        prompts().message(this, texts.text("updates"), texts.text("notnew"),
                          Prompts::Icon::Information);
        return;
    }
    const QString question =
        texts.text("newversion").replace(QStringLiteral("%s"), NewVersionLabel);
    if (prompts().question(this, texts.text("updates"), question, Prompts::Icon::Question) !=
        Prompts::Answer::Yes)
        return;
    const QString address = answer.line(3);
    const QString name = qg::downloadFileName(answer.line(2), address);
    // Without this stop, filePath() of an empty name would give the download folder itself as the
    // target file.
    if (name.isEmpty()) {
        prompts().message(this, texts.text("updates"), texts.text("downfail"),
                          Prompts::Icon::Warning);
        return;
    }
    // A download already under way makes the client ignore this one.
    HTTPGet2->getFile(address, QDir(folders().downloadDir()).filePath(name));
}

void TForm1::HTTPGet1Error() {
    prompts().message(this, texts.text("updates"), texts.text("server"), Prompts::Icon::Warning);
}

void TForm1::HTTPGet2Progress(qint64 totalSize, qint64 readed) {
    setWindowTitle(qg::downloadCaption(NewVersionLabel, texts.text("down"), totalSize, readed));
}

void TForm1::HTTPGet2DoneFile(const QString& /*fileName*/, qint64 /*fileSize*/) {
    QString folder = folders().downloadDir();
    // The slash is added only when missing, so "/home/u/Downloads" becomes "/home/u/Downloads/"
    // and a folder that already ends in one stays as it is.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString text = qg::downloadLocationText(texts.text("location"), NewVersionLabel, folder,
                                                  texts.text("odir"));
    if (prompts().question(this, texts.text("updates"), text, Prompts::Icon::Information) ==
        Prompts::Answer::Yes)
        shell().open(folder);
    // The title is put back after the question is answered, so the last progress caption stays
    // visible behind it.
    setWindowTitle(QStringLiteral("Quillgrid"));
}

void TForm1::HTTPGet2Error() {
    prompts().message(this, texts.text("updates"), texts.text("downfail"), Prompts::Icon::Warning);
    setWindowTitle(QStringLiteral("Quillgrid"));
}
