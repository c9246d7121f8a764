// SPDX-License-Identifier: GPL-3.0-or-later
// The profile-file reader and writer (settings.cfg) on any bytes: a file read and written back
// unchanged keeps every byte, and a key written reads back as the value the rules give.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "FuzzGrid.h"
#include "platform/core/ProfileFile.h"

namespace {

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "profile file fault: %s\n", what);
    std::abort();
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool hasLineBreak(const QString& s) {
    return s.contains(u'\r') || s.contains(u'\n');
}
bool isTrimmedNonEmpty(const QString& s) {
    return !s.isEmpty() && !isBlank(s.front()) && !isBlank(s.back());
}

// The value a reader sees after writing value: one line, blanks trimmed, one pair of enclosing
// quotes removed, at most MaxValueLength characters.
QString expectedValue(QString value) {
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    qsizetype from = 0, to = value.size();
    while (from < to && isBlank(value.at(from))) ++from;
    while (to > from && isBlank(value.at(to - 1))) --to;
    value = value.mid(from, to - from);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(qg::ProfileFile::MaxValueLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte splits the input into the file and the section, key and value written.
    const size_t split = 1 + (size - 1) * data[0] / 256;
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(split - 1));
    qg::ProfileFile profile = qg::ProfileFile::fromBytes(file);
    if (profile.toBytes() != file) fault("an unchanged file is not written back byte for byte");

    QString words = qgfuzz::anyText(data + split, size - split);
    // Lone surrogates have no encoding in a file; they stand for themselves as U+FFFD.
    for (QChar& ch : words)
        if (ch.isSurrogate()) ch = QChar(0xFFFD);
    const QStringList parts = words.split(u'\x1f');
    if (parts.size() < 3) return 0;
    const QString& section = parts[0];
    const QString& key = parts[1];
    const QString& value = parts[2];
    profile.writeString(section, key, value);
    const qg::ProfileFile again = qg::ProfileFile::fromBytes(profile.toBytes());
    // Names that the file format can hold: one trimmed line, "]" not in a section name, "=" not
    // in a key, a key that does not look like a comment or a header.
    const bool nameable = isTrimmedNonEmpty(section) && !hasLineBreak(section) &&
                          !section.contains(u']') && isTrimmedNonEmpty(key) && !hasLineBreak(key) &&
                          !key.contains(u'=') && !key.startsWith(u';') && !key.startsWith(u'[') &&
                          !section.contains(QChar(0)) && !key.contains(QChar(0));
    if (!nameable) return 0;
    if (again.readString(section, key, QStringLiteral("\x01absent")) != expectedValue(value))
        fault("a written key does not read back as its value");
    return 0;
}
