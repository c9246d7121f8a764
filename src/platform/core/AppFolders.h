#pragma once

#include <QString>
#include <QStringList>

namespace qg {

// Where the program keeps its files. Its writable files (settings.cfg, search.egs) stay beside
// the executable only when that folder is writable (a portable copy), otherwise they go to the
// user's configuration folder. Language files are looked up beside the executable and in the
// installed data folder. Tests build one over a temporary folder.
class AppFolders {
  public:
    AppFolders(QString configDir, QStringList languageDirs, QString downloadDir);
    // The folders of a program started from executableDir, by the rules above.
    static AppFolders forExecutable(const QString& executableDir);

    QString configDir() const { return configDir_; }
    QString settingsFile() const;
    QString searchEnginesFile() const;
    // The language folders, first match wins (beside the executable, then installed data).
    QStringList languageDirs() const { return languageDirs_; }
    // Where downloaded updates go (the user's download folder).
    QString downloadDir() const { return downloadDir_; }

  private:
    QString configDir_;
    QStringList languageDirs_;
    QString downloadDir_;
};

}  // namespace qg
