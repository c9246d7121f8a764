// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "core/Error.h"
#include "core/FileIO.h"

namespace qg {
namespace {

// Registers the program for CSV files by changing files under the user's data and config folders.
// Static functions work out the new contents of mimeapps.list and the desktop entry as text, while
// the instance methods read and write the files and run the desktop tools. desktopId() ties the
// steps together: the entry written, the default set and the removal undone use the id it returns,
// worked out from the disk again on each call. Failed writes leave through failFor(), which names
// the file concerned.
const QString kCsvType = QStringLiteral("text/csv");
const QString kDesktopSuffix = QStringLiteral(".desktop");

// Being [[noreturn]], it lets readIfPresent() end in a catch block without returning a value.
[[noreturn]] void failFor(const QString& file) {
    throw Error(QStringLiteral("Failed to set data for '%1'").arg(file));
}

// The folder is created first, since a new account may not have it yet. A failure of either step
// is reported with the same text and the full path.
void writeOrFail(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) failFor(path);
    try {
        writeFileAtomic(path, bytes);
    } catch (const Error&) {
        failFor(path);
    }
}

// A missing file counts as empty, but one that can't be read is an error: taken as empty, it would
// be written back without the user's other settings.
QByteArray readIfPresent(const QString& path) {
    if (!QFileInfo::exists(path)) return {};
    try {
        return readWholeFile(path);
    } catch (const Error&) {
        failFor(path);
    }
}

// mimeapps.list as lines, edited one key of one group at a time; everything else is kept.
class KeyFile {
  public:
    explicit KeyFile(const QByteArray& bytes) {
        QString text = QString::fromUtf8(bytes);
        text.remove(QLatin1Char('\r'));
        lines_ = text.split(QLatin1Char('\n'));
        // Text ending in a newline splits into one empty string too many. Dropping it makes
        // "a\nb\n" two lines, which bytes() turns back into the same text, and makes an empty file
        // zero lines.
        if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
    }
    QByteArray bytes() const {
        QString text;
        for (const QString& line : lines_) text += line + QLatin1Char('\n');
        return text.toUtf8();
    }
    // The value's line index, or -1; groupEnd gets where a new key of the group goes (-1: none).
    qsizetype find(const QString& group, const QString& key, qsizetype& groupEnd) const {
        groupEnd = -1;
        bool inGroup = false;
        // The loop doesn't stop at a match, so when a key is repeated the last one counts. It also
        // has to run on to learn where the group ends.
        qsizetype found = -1;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const QString line = lines_.at(i).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
                if (inGroup) groupEnd = i + 1;
                continue;
            }
            if (!inGroup) continue;
            if (!line.isEmpty()) groupEnd = i + 1;
            // The second test is needed because section() returns the whole line when there is no
            // "=", so a bare key would otherwise match.
            if (line.section(QLatin1Char('='), 0, 0).trimmed() == key &&
                line.contains(QLatin1Char('=')))
                found = i;
        }
        return found;
    }
    QString value(const QString& group, const QString& key) const {
        qsizetype end;
        const qsizetype at = find(group, key, end);
        return at < 0 ? QString() : lines_.at(at).section(QLatin1Char('='), 1).trimmed();
    }
    // There are three cases: an existing key's line is replaced, a missing key is inserted at the
    // end of its group, and a missing group is appended to the file together with the key.
    void set(const QString& group, const QString& key, const QString& value) {
        qsizetype end;
        const qsizetype at = find(group, key, end);
        const QString line = key + QLatin1Char('=') + value;
        if (at >= 0)
            lines_[at] = line;
        else if (end >= 0)
            lines_.insert(end, line);
        else
            lines_ << QLatin1Char('[') + group + QLatin1Char(']') << line;
    }
    void remove(const QString& group, const QString& key) {
        qsizetype end;
        const qsizetype at = find(group, key, end);
        if (at >= 0) lines_.removeAt(at);
    }

  private:
    QStringList lines_;
};

// Blank items are dropped both before and after trimming, so "a.desktop;; ;b.desktop;" gives two
// ids.
QStringList idList(const QString& value) {
    QStringList ids = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& id : ids) id = id.trimmed();
    ids.removeAll(QString());
    return ids;
}

// An empty list would come out as ";". The callers avoid that: withDefault() has at least its own
// id, and withoutRemoved() deletes the key instead.
QString joinIds(const QStringList& ids) {
    return ids.join(QLatin1Char(';')) + QLatin1Char(';');
}

// The Exec value of a desktop entry's main group, or empty.
QString execValueOf(const QByteArray& entry) {
    bool inMain = false;
    for (const QString& raw : QString::fromUtf8(entry).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Exec lines in other groups, such as those of desktop actions, start something else
            // and are passed over.
            inMain = line == QLatin1String("[Desktop Entry]");
        } else if (inMain &&
                   line.section(QLatin1Char('='), 0, 0).trimmed() == QLatin1String("Exec")) {
            return line.section(QLatin1Char('='), 1).trimmed();
        }
    }
    return {};
}

// Whether program (a path, or a name looked up on PATH) is the same file as executable.
bool isSameProgram(const QString& program, const QString& executable) {
    if (program.isEmpty()) return false;
    const QString path =
        program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    // canonicalFilePath() resolves symbolic links and is empty for a file that doesn't exist.
    // Without the emptiness test below, two missing files would count as the same program.
    const QString a = QFileInfo(path).canonicalFilePath();
    return !a.isEmpty() && a == QFileInfo(executable).canonicalFilePath();
}

}  // namespace

const QString FileAssociation::kAppId = QStringLiteral("org.quillgrid.Quillgrid");

FileAssociation::Places FileAssociation::userPlaces() {
    // A variable that is set but empty is treated like one that is not set, and the defaults below
    // fill it in.
    Places places{
        qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"),
        qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)};
    if (places.dataHome.isEmpty())
        places.dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    if (places.configHome.isEmpty())
        places.configHome = QDir::homePath() + QStringLiteral("/.config");
    if (places.dataDirs.isEmpty())
        places.dataDirs =
            QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return places;
}

FileAssociation::FileAssociation(Places places, QString executablePath, QString documentIcon,
                                 QString appIcon)
    : places_(std::move(places)),
      executablePath_(std::move(executablePath)),
      documentIcon_(std::move(documentIcon)),
      appIcon_(std::move(appIcon)) {}

QString FileAssociation::installedDesktopId() const {
    // The first entry of that name is the one the desktop uses; a later one is hidden by it.
    const QString id = kAppId + kDesktopSuffix;
    // The user's own data folder comes first, so an entry there takes precedence over a system
    // one. If the first entry found can't be opened or starts another program, the result is empty
    // and later folders are not tried.
    for (const QString& dir : QStringList(places_.dataHome) + places_.dataDirs) {
        const QString path = dir + QStringLiteral("/applications/") + id;
        if (!QFileInfo(path).isFile()) continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return isSameProgram(execProgram(execValueOf(file.readAll())), executablePath_) ? id
                                                                                        : QString();
    }
    return {};
}

QString FileAssociation::desktopId() const {
    const QString installed = installedDesktopId();
    if (!installed.isEmpty()) return installed;
    QString name = QFileInfo(executablePath_).fileName();
    // ASCII letters, digits, "-", "_" and "." stay and the rest become "_", so an executable
    // called "quill grid" gets "quill_grid.desktop".
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') &&
            c != QLatin1Char('_') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    if (name.isEmpty()) name = QStringLiteral("quillgrid");
    return name + kDesktopSuffix;
}

// This points into the user's data folder even when desktopId() names an entry installed
// elsewhere. associate() writes here only if no such entry was found.
QString FileAssociation::desktopEntryPath() const {
    return places_.dataHome + QStringLiteral("/applications/") + desktopId();
}

QString FileAssociation::mimeAppsPath() const {
    return places_.configHome + QStringLiteral("/mimeapps.list");
}

QString FileAssociation::documentIconPath() const {
    // Under the program's own name: a user's text-csv would override every icon theme's.
    return places_.dataHome + QStringLiteral("/icons/hicolor/scalable/mimetypes/") + kAppId +
           QStringLiteral("-text-csv.svg");
}

QString FileAssociation::appIconPath() const {
    return places_.dataHome + QStringLiteral("/icons/hicolor/scalable/apps/") + kAppId +
           QStringLiteral(".svg");
}

void FileAssociation::associate() {
    clearRemovedAssociation();
    // An entry written under the executable's name doesn't count as installed, as the search looks
    // for kAppId alone. Such a copy therefore rewrites its entry on each call, which also brings a
    // changed path up to date.
    if (installedDesktopId().isEmpty()) {
        writeDesktopEntry();
        installIcons();
        notifyChanged();
    }
    setDefaultApplication();
}

void FileAssociation::clearRemovedAssociation() {
    // mimeapps.list's folder is needed by every later step that changes the default.
    if (!QDir().mkpath(places_.configHome)) failFor(mimeAppsPath());
    const QByteArray before = readIfPresent(mimeAppsPath());
    const QByteArray after = withoutRemoved(before, desktopId());
    // The file is left untouched when nothing changed, so its time stamp and line ends stay as
    // they were.
    if (after != before) writeOrFail(mimeAppsPath(), after);
}

void FileAssociation::setDefaultApplication() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) {  // no xdg-utils: the same setting, written by hand
        writeOrFail(mimeAppsPath(), withDefault(readIfPresent(mimeAppsPath()), desktopId()));
        return;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tool must work in the same folders as this object, whose places may come from the
    // defaults while the variables are unset.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), places_.configHome);
    env.insert(QStringLiteral("XDG_DATA_HOME"), places_.dataHome);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(tool, {QStringLiteral("default"), desktopId(), kCsvType});
    // The call blocks the caller for up to 5 seconds until the tool starts and up to 30 more until
    // it ends.
    const bool finished = process.waitForStarted(5000) && process.waitForFinished(30000);
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
    }
    // The exit code means something only after a normal exit, so a crash is tested for first. A
    // timeout, a crash and a non-zero code are reported alike.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        failFor(mimeAppsPath());
}

void FileAssociation::writeDesktopEntry() {
    // A line break in the path would end the Exec line and let the rest of the path be read as
    // further keys, so control characters are refused before anything is written.
    for (const QChar c : executablePath_)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) failFor(desktopEntryPath());
    writeOrFail(desktopEntryPath(), desktopEntryText(executablePath_, kAppId).toUtf8());
}

void FileAssociation::installIcons() {
    const std::pair<QString, QString> icons[] = {{documentIcon_, documentIconPath()},
                                                 {appIcon_, appIconPath()}};
    for (const auto& [source, target] : icons) {
        QFile file(source);
        // The error names the target even when it is the source that can't be opened, so the
        // message shows the file that was to be installed.
        if (!file.open(QIODevice::ReadOnly)) failFor(target);
        writeOrFail(target, file.readAll());
    }
}

void FileAssociation::notifyChanged() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (tool.isEmpty()) return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(tool, {QStringLiteral("-q"), places_.dataHome + QStringLiteral("/applications")});
    // A tool that hangs must not hang the program.
    if (process.waitForStarted(5000) && !process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

QString FileAssociation::execLine(const QString& executablePath) {
    // Quoted as an Exec argument, then escaped as a desktop entry string; "%" would start a
    // field code. The file argument is passed whole by the launcher, so %f stays unquoted.
    QString quoted;
    for (const QChar c : executablePath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%')) quoted += QLatin1Char('%');
        quoted += c;
    }
    // This runs after the loop so that the backslashes added there are doubled too. The path
    // /opt/a$b%c first becomes /opt/a\$b%%c and then /opt/a\\$b%%c; a backslash in the path itself
    // ends up as four.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QStringLiteral("\" %f");
}

// Undoes execLine() in the reverse order: from \\$ the first pass makes \$, and the second, inside
// the quotes, makes $.
QString FileAssociation::execProgram(const QString& execValue) {
    // The value is first unescaped as a desktop entry string, then split as a command line
    // whose first argument may be quoted with backslash escapes inside the quotes.
    QString value;
    for (qsizetype i = 0; i < execValue.size(); ++i) {
        const QChar c = execValue.at(i);
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == execValue.size()) {
            value += c;
            continue;
        }
        const QChar next = execValue.at(++i);
        if (next == QLatin1Char('s'))
            value += QLatin1Char(' ');
        else if (next == QLatin1Char('t'))
            value += QLatin1Char('\t');
        else if (next == QLatin1Char('\\'))
            value += QLatin1Char('\\');
        else
            value += QLatin1Char('\\') + QString(next);
    }
    value = value.trimmed();
    // "%%" is a literal "%" wherever it stands.
    if (!value.startsWith(QLatin1Char('"')))
        return value.section(QLatin1Char(' '), 0, 0)
            .replace(QStringLiteral("%%"), QStringLiteral("%"));
    QString program;
    // Starts after the opening quote and returns at the closing one, so arguments such as %f are
    // left out.
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('"'))
            return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            // The escaped character is taken as it stands, so a quote inside the path doesn't end
            // the program name.
            program += value.at(++i);
            continue;
        }
        program += c;
    }
    return {};  // an unterminated quote starts nothing
}

QString FileAssociation::desktopEntryText(const QString& executablePath, const QString& iconName) {
    // Both values go into one arg() call, which fills the two places in a single pass. With
    // chained calls, a "%2" within the path would be replaced by the icon name.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Quillgrid\n"
               "GenericName=CSV Editor\n"
               "Comment=Edit comma- and semicolon-separated text tables\n"
               "Exec=%1\n"
               "Icon=%2\n"
               "Terminal=false\n"
               "Categories=Office;Spreadsheet;\n"
               "MimeType=text/csv;\n")
        .arg(execLine(executablePath), iconName);
}

QByteArray FileAssociation::withDefault(const QByteArray& mimeApps, const QString& desktopId) {
    KeyFile file(mimeApps);
    file.set(QStringLiteral("Default Applications"), kCsvType, desktopId + QLatin1Char(';'));
    QStringList added = idList(file.value(QStringLiteral("Added Associations"), kCsvType));
    // The id is taken out before it is put in front, so it appears once: "a.desktop;b.desktop;"
    // with b.desktop as the new handler becomes "b.desktop;a.desktop;".
    added.removeAll(desktopId);
    added.prepend(desktopId);
    file.set(QStringLiteral("Added Associations"), kCsvType, joinIds(added));
    return file.bytes();
}

QByteArray FileAssociation::withoutRemoved(const QByteArray& mimeApps, const QString& desktopId) {
    KeyFile file(mimeApps);
    const QString group = QStringLiteral("Removed Associations");
    QStringList removed = idList(file.value(group, kCsvType));
    // Returns the input itself rather than rebuilt lines, since rebuilding could change line ends
    // and make clearRemovedAssociation() see a difference where nothing was removed.
    if (!removed.contains(desktopId)) return mimeApps;
    removed.removeAll(desktopId);
    if (removed.isEmpty())
        file.remove(group, kCsvType);
    else
        file.set(group, kCsvType, joinIds(removed));
    return file.bytes();
}

}  // namespace qg
