// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/AppFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qg {

AppFolders::AppFolders(QString configDir, QStringList languageDirs, QString downloadDir,
                       QString stateDir)
    : configDir_(std::move(configDir)),
      languageDirs_(std::move(languageDirs)),
      downloadDir_(std::move(downloadDir)),
      stateDir_(std::move(stateDir)) {}

QString AppFolders::configDirFor(const QString& executableDir) {
    // An explicit folder wins (used by tests and by users who keep several profiles).
    const QString forced = qEnvironmentVariable("QUILLGRID_CONFIG_DIR");
    if (!forced.isEmpty()) return forced;
    // Only a settings file the user put there makes a portable copy: a writable program
    // folder alone (a run as root, ~/.local/bin) must not collect settings files.
    if (QFileInfo(QDir(executableDir).filePath(QStringLiteral("settings.cfg"))).isFile())
        return executableDir;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/quillgrid");
}

QString AppFolders::stateDirFor(const QString& executableDir) {
    // A folder named for the settings, or a portable copy, keeps the state beside them.
    if (!qEnvironmentVariable("QUILLGRID_CONFIG_DIR").isEmpty() ||
        configDirFor(executableDir) == executableDir)
        return configDirFor(executableDir);
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/quillgrid");
}

QStringList AppFolders::languageDirsFor(const QString& executableDir, const QString& installedDir) {
    const QDir exe(executableDir);
    const QStringList candidates{
        exe.filePath(QStringLiteral("lang")),                     // a portable copy or a build tree
        exe.filePath(QStringLiteral("../share/quillgrid/lang")),  // an install, wherever it is
        installedDir,
    };
    QStringList dirs;
    QStringList seen;
    for (const QString& dir : candidates) {
        const QString clean = QDir::cleanPath(dir);
        const QString canonical = QFileInfo(clean).canonicalFilePath();
        const QString key = canonical.isEmpty() ? clean : canonical;
        if (seen.contains(key)) continue;
        seen << key;
        dirs << clean;
    }
    return dirs;
}

AppFolders AppFolders::forExecutable(const QString& executableDir) {
    const QString config = configDirFor(executableDir);
    QDir().mkpath(config);
    const QStringList langs =
        languageDirsFor(executableDir, QStringLiteral(QG_INSTALL_DATADIR "/quillgrid/lang"));
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty()) downloads = QDir::homePath();
    return AppFolders(config, langs, downloads, stateDirFor(executableDir));
}

QString AppFolders::settingsFile() const {
    return QDir(configDir_).filePath(QStringLiteral("settings.cfg"));
}

QString AppFolders::recoveryDir() const {
    return QDir(stateDir_.isEmpty() ? configDir_ : stateDir_).filePath(QStringLiteral("recovery"));
}

QString AppFolders::sessionFile() const {
    return QDir(stateDir_.isEmpty() ? configDir_ : stateDir_)
        .filePath(QStringLiteral("session.json"));
}

QString AppFolders::searchEnginesFile() const {
    return QDir(configDir_).filePath(QStringLiteral("search.egs"));
}

}  // namespace qg
