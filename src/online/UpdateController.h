// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QProgressDialog;
class QWidget;

namespace qg {

class AppFolders;
class HttpClient;
class Prompts;
class Shell;
class UiTexts;
struct MakerAddresses;

// Help, Check for Updates: asks the update server for the latest version and downloads it into
// the user's download folder on request. The window's title shows the download's progress, and a
// small window beside it offers Cancel.
class UpdateController : public QObject {
    Q_OBJECT
  public:
    UpdateController(Prompts& prompts, const UiTexts& texts, Shell& shell,
                     const AppFolders& folders, const MakerAddresses& maker, QWidget* window);

    void checkVersion();
    void versionAnswered(const QByteArray& result);
    void versionCheckFailed();
    void downloadProgress(qint64 totalSize, qint64 readed);
    void downloadDone(const QString& fileName, qint64 fileSize);
    void downloadFailed();

    HttpClient* versionClient = nullptr;   // the version check, as text
    HttpClient* downloadClient = nullptr;  // the download, into a file
    QString NewVersionLabel;

    // The download's progress window with its Cancel button; null when no download runs.
    QProgressDialog* downloadProgress() const { return progress_; }
    // The title shows the download's progress now; the window's own title waits until then.
    bool showsProgressTitle() const { return progressTitle_; }

  signals:
    // The progress left the title: the window puts its own title back.
    void titleReleased();

  private:
    void releaseTitle();
    void showProgress(const QString& caption, qint64 totalSize, qint64 readed);
    void endDownload();

    Prompts& prompts_;
    const UiTexts& texts_;
    Shell& shell_;
    const AppFolders& folders_;
    const MakerAddresses& maker_;
    QWidget* window_;
    QProgressDialog* progress_ = nullptr;
    bool cancelled_ = false;  // the user stopped the download: no failure to report
    bool progressTitle_ = false;
};

}  // namespace qg
