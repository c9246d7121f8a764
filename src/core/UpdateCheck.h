// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qg {

// The program's own version, written as the update server writes versions.
inline constexpr const char* OwnVersionText = "2,3";

// The version-check address on the update server: its scheme (http when none is given), host
// and port, with the path "/version.php".
QString versionCheckAddress(const QString& updateServer);

// The server's answer as lines: the body is text that ends at a NUL byte, split at CR, LF or
// CR LF (a break after the last line adds no line). More than four lines (an error page, say)
// become the two lines "1" and " ", which reads as "no new version".
class UpdateAnswer {
  public:
    explicit UpdateAnswer(const QByteArray& body);
    explicit UpdateAnswer(const QString& text);

    const QStringList& lines() const { return lines_; }
    // Line index (counted from 0); throws qg::Error "List index out of bounds (index)".
    const QString& line(int index) const;

  private:
    QStringList lines_;
};

// Reads a number written like "2,3": optional blanks, an optional sign, digits, optionally a
// comma and further digits, optionally an exponent, optional blanks. The comma is the decimal
// separator whatever the locale. Throws qg::Error "'text' is not a valid floating point value".
double parseVersionNumber(const QString& text);

// True when the latest version (line 1 of an answer) is above the program's own.
bool isNewerThanOwn(const QString& latestVersionText);

// The file name a download is stored under: the part of line 3 after its last backslash, slash
// or colon; when that is no usable name (empty, only blanks, starting with a dot, holding a
// control or format character such as U+0085 or U+202E, longer than 255 bytes), the
// last path part of the download address. Empty when neither gives one: the download is refused.
QString downloadFileName(const QString& line3, const QString& address);

// "Quillgrid - vLABEL download: T KB / R KB", whole kilobytes, announced total first.
QString downloadCaption(const QString& label, const QString& downText, qint64 totalSize,
                        qint64 received);

// The text that tells where the download went: "New LABEL version download to:", the folder
// with its final separator, and the question whether to open it, one per line.
QString downloadLocationText(const QString& locationText, const QString& label,
                             const QString& folder, const QString& openDirText);

}  // namespace qg
