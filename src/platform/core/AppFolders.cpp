#include "platform/core/AppFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace qg {
namespace {

bool folderIsWritable(const QString& dir) {
    // Ask the file system rather than the permission bits: a read-only mount says no here.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".quillgrid-probe-XXXXXX")));
    return probe.open();
}

}  // namespace

AppFolders::AppFolders(QString configDir, QStringList languageDirs, QString downloadDir)
    : configDir_(std::move(configDir)),
      languageDirs_(std::move(languageDirs)),
      downloadDir_(std::move(downloadDir)) {}

AppFolders AppFolders::forExecutable(const QString& executableDir) {
    QString config = executableDir;
    // An explicit folder wins (used by tests and by users who keep several profiles).
    const QString forced = qEnvironmentVariable("QUILLGRID_CONFIG_DIR");
    if (!forced.isEmpty()) {
        QDir().mkpath(forced);
        config = forced;
    } else if (!folderIsWritable(executableDir)) {
        QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
        config = base + QStringLiteral("/quillgrid");
        QDir().mkpath(config);
    }
    QStringList langs{QDir(executableDir).filePath(QStringLiteral("lang"))};
    // A build tree runs the binary from build/src; its language files are in the source tree.
    const QString dataLang = QStringLiteral(QG_INSTALL_DATADIR "/quillgrid/lang");
    langs << dataLang;
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty()) downloads = QDir::homePath();
    return AppFolders(config, langs, downloads);
}

QString AppFolders::settingsFile() const {
    return QDir(configDir_).filePath("settings.cfg");
}

QString AppFolders::searchEnginesFile() const {
    return QDir(configDir_).filePath("search.egs");
}

}  // namespace qg
