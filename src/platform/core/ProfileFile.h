// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace qg {

// An INI ("profile") file with the rules of the Windows profile functions: section and key names
// match without regard to case, values are trimmed and lose one pair of enclosing double or single
// quotes, at most 2047 characters of a value are read. A write replaces the value of an existing
// key in place (in whatever case the file spells it), otherwise adds the key at the end of its
// section, adding the section at the end of the file when it is missing. Every line the program
// does not write keeps its bytes. Changes stay in memory until save().
class ProfileFile {
  public:
    static constexpr int MaxValueLength = 2047;

    ProfileFile() = default;
    // Reads the file; a missing or unreadable file reads as empty.
    static ProfileFile load(const QString& path);
    static ProfileFile fromBytes(const QByteArray& bytes);

    QString path() const { return path_; }

    // The value, or def when the section or key is absent.
    QString readString(const QString& section, const QString& key, const QString& def) const;
    bool contains(const QString& section, const QString& key) const;
    // Decimal, or hexadecimal after "0x"/"0X" (and the other integer forms of colour texts);
    // def when the value is absent, empty or no integer.
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // Writes the file through a temporary file and a rename. Throws qg::Error
    // "Unable to write to <path>" when that fails, and also when the file exists but could not be
    // read, so that unread content is never replaced.
    void save() const;
    QByteArray toBytes() const;

  private:
    struct Line {
        QByteArray raw;        // without the line end
        QByteArray end;        // "\r\n", "\n", "\r" or empty for a last line without one
        QString text;          // decoded
        bool changed = false;  // written by the program: encoded again on save
    };
    // Index of the section header line, or -1.
    int findSection(const QString& section) const;
    // Index of the key line within the section that starts at header, or -1.
    int findKey(int header, const QString& key) const;
    // The line after the last line of the section that starts at header.
    int sectionEnd(int header) const;
    static bool isHeader(const QString& text, QString* name);
    static bool isKeyLine(const QString& text, QString* key, QString* value);

    QString path_;
    std::vector<Line> lines_;
    bool utf8_ = true;
    bool bom_ = false;
    bool unreadable_ = false;
};

}  // namespace qg
