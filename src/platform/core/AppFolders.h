// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qg {

// Where the program keeps its files. Its writable files (settings.cfg, search.egs) live in the
// user's configuration folder, unless the executable's folder already holds a settings.cfg: that
// is a portable copy the user made on purpose, and it keeps its files beside it. Language files
// are looked up beside the executable, relative to it in an installed tree (so a moved install
// keeps its translations) and in the configured data folder. Tests build one over a temporary
// folder.
class AppFolders {
  public:
    // Without a state folder, the recovery files go into the configuration folder.
    AppFolders(QString configDir, QStringList languageDirs, QString downloadDir,
               QString stateDir = QString());
    // The folders of a program started from executableDir, by the rules above.
    static AppFolders forExecutable(const QString& executableDir);

    // The folder of settings.cfg and search.egs: QUILLGRID_CONFIG_DIR when set, else the
    // executable's folder when it holds a settings.cfg, else $XDG_CONFIG_HOME/quillgrid.
    static QString configDirFor(const QString& executableDir);
    // The folder of the files kept between runs that are no settings (recovery files): the
    // configuration folder when QUILLGRID_CONFIG_DIR names it or in a portable copy, else
    // $XDG_STATE_HOME/quillgrid (by default
    // ~/.local/state/quillgrid).
    static QString stateDirFor(const QString& executableDir);
    // The language folders to search, first match wins, without repeats.
    static QStringList languageDirsFor(const QString& executableDir, const QString& installedDir);

    QString configDir() const { return configDir_; }
    QString settingsFile() const;
    QString searchEnginesFile() const;
    QStringList languageDirs() const { return languageDirs_; }
    // Where the unsaved changes of open documents are kept until they are saved or discarded.
    QString recoveryDir() const;
    // The files open when the window last closed, beside the recovery files.
    QString sessionFile() const;
    // Where downloaded updates go (the user's download folder).
    QString downloadDir() const { return downloadDir_; }

  private:
    QString configDir_;
    QStringList languageDirs_;
    QString downloadDir_;
    QString stateDir_;
};

}  // namespace qg
