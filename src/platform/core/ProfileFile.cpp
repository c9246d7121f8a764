// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/ProfileFile.h"

#include <QFile>
#include <QFileInfo>

#include "core/Colors.h"
#include "core/Error.h"
#include "core/FileIO.h"
#include "core/TextCodec.h"

namespace qg {
namespace {

// Reads and edits an INI-style file, keeping lines it has not changed as they were unless the
// encoding has to change. fromBytes cuts the input into lines, each with raw bytes, line end and
// decoded text; lookups work on the decoded text, and writes replace or insert lines and mark them
// changed. toBytes joins the lines again, and save writes them to the path that load noted.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text.at(from))) ++from;
    while (to > from && isBlank(text.at(to - 1))) --to;
    return text.mid(from, to - from);
}

// A value is one line: a line break inside it would start new lines of the file.
QString oneLine(QString text) {
    // Each character is replaced by itself, so a CR LF pair becomes two spaces.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

ProfileFile ProfileFile::load(const QString& path) {
    QFile file(path);
    ProfileFile profile;
    if (file.open(QIODevice::ReadOnly)) {
        profile = fromBytes(file.readAll());
        // A read that broke off leaves only part of the file here; the mark keeps save from
        // putting that part in place of the whole.
        if (file.error() != QFileDevice::NoError) profile.unreadable_ = true;
    } else {
        // A missing file is no failure: it gives an empty profile that save can turn into a new
        // file.
        profile.unreadable_ = QFileInfo::exists(path);
    }
    // Set last, because the assignment from fromBytes replaces the whole object.
    profile.path_ = path;
    return profile;
}

ProfileFile ProfileFile::fromBytes(const QByteArray& input) {
    ProfileFile profile;
    QByteArray bytes = input;
    // The mark is taken off so that a header on the first line is recognised, and remembered so
    // that toBytes can put it back.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        profile.bom_ = true;
        bytes.remove(0, 3);
    }
    // Decided for the file as a whole: a single invalid sequence makes every line be read as
    // Windows-1252.
    profile.utf8_ = isValidUtf8(bytes.constData(), bytes.size());
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && bytes.at(i) != '\r' && bytes.at(i) != '\n') ++i;
        Line line;
        line.raw = bytes.mid(start, i - start);
        if (i < n) {
            // CR LF, a lone CR and a lone LF all end a line, and each line keeps its own kind.
            // "a=1", CR LF, "b=2" gives two lines, the second with an empty end.
            const bool crlf = bytes.at(i) == '\r' && i + 1 < n && bytes.at(i + 1) == '\n';
            line.end = bytes.mid(i, crlf ? 2 : 1);
            i += crlf ? 2 : 1;
        }
        // decodeUtf8, not QString::fromUtf8: a line may begin with U+FEFF, which is text there.
        line.text = profile.utf8_ ? decodeUtf8(line.raw)
                                  : fromWindows1252(line.raw.constData(), line.raw.size());
        profile.lines_.push_back(std::move(line));
        start = i;
    }
    return profile;
}

bool ProfileFile::isHeader(const QString& text, QString* name) {
    const QString t = trimBlanks(text);
    if (!t.startsWith(QLatin1Char('['))) return false;
    qsizetype close = t.indexOf(QLatin1Char(']'));
    // A header without its closing bracket still counts: for "[Main" close becomes 5, and the name
    // is the 4 characters after the bracket.
    if (close < 0) close = t.size();
    if (name) *name = trimBlanks(t.mid(1, close - 1));
    return true;
}

bool ProfileFile::isKeyLine(const QString& text, QString* key, QString* value) {
    // The first equals sign divides the line, so "a=b=c" is key "a" with value "b=c". The value is
    // handed out untrimmed.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    const QString k = trimBlanks(text.left(eq));
    if (k.isEmpty() || k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('[')))
        return false;
    if (key) *key = k;
    if (value) *value = text.mid(eq + 1);
    return true;
}

// The first matching header wins; keys under a later section of the same name are not found.
int ProfileFile::findSection(const QString& section) const {
    QString name;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (isHeader(lines_[i].text, &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int ProfileFile::sectionEnd(int header) const {
    // The result is one past the section's last line: the index of the next header, or the number
    // of lines.
    std::size_t i = static_cast<std::size_t>(header) + 1;
    while (i < lines_.size() && !isHeader(lines_[i].text, nullptr)) ++i;
    return static_cast<int>(i);
}

int ProfileFile::findKey(int header, const QString& key) const {
    const int end = sectionEnd(header);
    QString k;
    for (int i = header + 1; i < end; ++i)
        if (isKeyLine(lines_[static_cast<std::size_t>(i)].text, &k, nullptr) &&
            k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ProfileFile::contains(const QString& section, const QString& key) const {
    const int header = findSection(section);
    return header >= 0 && findKey(header, key) >= 0;
}

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& def) const {
    const int header = findSection(section);
    if (header < 0) return def;
    const int at = findKey(header, key);
    if (at < 0) return def;
    QString value;
    isKeyLine(lines_[static_cast<std::size_t>(at)].text, nullptr, &value);
    value = trimBlanks(value);
    // One pair of matching quotes is removed, which lets a value keep blanks at its ends. The size
    // test leaves a lone quote character as it is.
    if (value.size() >= 2 &&
        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(MaxValueLength);
}

int ProfileFile::readInteger(const QString& section, const QString& key, int def) const {
    const QString value = readString(section, key, QString());
    // A missing key, an empty value and a text that is not a number all give the default.
    if (value.isEmpty()) return def;
    const auto number = parseInteger(value);
    return number ? *number : def;
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool def) const {
    // Any number but 0 counts as true.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value) {
    int header = findSection(section);
    if (header < 0) {
        // A last line without its line end gets one before anything is added after it.
        if (!lines_.empty() && lines_.back().end.isEmpty()) lines_.back().end = "\r\n";
        Line head;
        head.text = QLatin1Char('[') + section + QLatin1Char(']');
        head.end = "\r\n";
        head.changed = true;
        lines_.push_back(std::move(head));
        header = static_cast<int>(lines_.size()) - 1;
    }
    const int at = findKey(header, key);
    if (at >= 0) {
        Line& line = lines_[static_cast<std::size_t>(at)];
        QString spelled;
        // The key keeps the spelling it has in the file, even when the caller's differs in case.
        isKeyLine(line.text, &spelled, nullptr);
        line.text = spelled + QLatin1Char('=') + oneLine(value);
        line.changed = true;
        if (line.end.isEmpty()) line.end = "\r\n";
        return;
    }
    // After the section's last non-empty line, so blank lines before the next section stay there.
    int insertAt = sectionEnd(header);
    while (insertAt - 1 > header &&
           trimBlanks(lines_[static_cast<std::size_t>(insertAt - 1)].text).isEmpty())
        --insertAt;
    // This is at least the header, where the loop above stops. It is changed before the insert,
    // which may move the lines and leave the reference dangling.
    Line& before = lines_[static_cast<std::size_t>(insertAt - 1)];
    if (before.end.isEmpty()) before.end = "\r\n";
    Line line;
    line.text = key + QLatin1Char('=') + oneLine(value);
    line.end = "\r\n";
    line.changed = true;
    lines_.insert(lines_.begin() + insertAt, std::move(line));
}

void ProfileFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray ProfileFile::toBytes() const {
    // A Windows-1252 file keeps its encoding unless a written text needs more; then the whole
    // file becomes UTF-8, every line converted, rather than losing characters.
    bool asUtf8 = utf8_;
    // Only changed lines need the test, as the others came from Windows-1252 bytes. A written euro
    // sign keeps the encoding; a Greek omega turns the whole file into UTF-8.
    if (!asUtf8) {
        QByteArray probe;
        for (const Line& line : lines_)
            if (line.changed && !toWindows1252(line.text, probe)) asUtf8 = true;
    }
    QByteArray out;
    if (bom_) out += "\xEF\xBB\xBF";
    for (const Line& line : lines_) {
        // Raw bytes can be reused only while the encoding stays the same; otherwise even untouched
        // lines are encoded anew from their text.
        if (asUtf8 == utf8_ && !line.changed)
            out += line.raw;
        else
            out += asUtf8 ? line.text.toUtf8() : toWindows1252Lossy(line.text);
        out += line.end;
    }
    return out;
}

void ProfileFile::save() const {
    const QString error = QStringLiteral("Unable to write to %1").arg(path_);
    // Without this, a file that could not be read would be replaced by the little that is known of
    // it.
    if (unreadable_) throw Error(error);
    try {
        writeFileAtomic(path_, toBytes());
    } catch (const Error&) {
        // Callers get the same message, with the path, whatever made the write fail.
        throw Error(error);
    }
}

}  // namespace qg
