// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UpdateCheck.h"

#include <QLocale>
#include <QUrl>
#include <cmath>

#include "core/Error.h"
#include "core/TextCodec.h"
#include "core/TextLines.h"

namespace qg {
namespace {

// Works out the address to ask for updates, splits the reply into lines, compares its version with
// the program's own and forms the file name and texts for a download. The functions share no
// state: a caller can take lines out of an UpdateAnswer and pass them on as text. A malformed
// number or a missing line throws Error, whereas a download without a usable name yields an empty
// string.
QString lastPathPart(const QString& text) {
    qsizetype cut = -1;
    for (const QChar sep : {QLatin1Char('\\'), QLatin1Char('/'), QLatin1Char(':')})
        cut = std::max(cut, text.lastIndexOf(sep));
    return text.mid(cut + 1);
}

// A name that lands as an ordinary, visible file in the download folder: not hidden (a leading
// dot), not only blanks, and free of characters that hide or disguise what the name says
// (controls such as U+0085, format characters such as the right-to-left override U+202E, line
// separators, lone surrogates).
bool usableFileName(const QString& name) {
    // Blanks are allowed but do not count as visible, so "a b" passes and " " fails. The length
    // limit counts UTF-8 bytes: 128 two-byte letters make 256 and are refused.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) return false;
    bool visible = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t code = name.at(i).unicode();
        // A pair is judged as one character and its second half skipped; a surrogate without its
        // partner keeps its own code and ends in the refusing cases below.
        if (QChar::isHighSurrogate(code) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(name.at(i), name.at(i + 1)), ++i;
        switch (QChar::category(code)) {
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Other_Surrogate:
            case QChar::Other_NotAssigned:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
                return false;
            case QChar::Separator_Space:
                break;
            default:
                visible = true;
        }
    }
    // The longest name the usual file systems take.
    return visible && name.toUtf8().size() <= 255;
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

// A scheme already given is kept. Slashes at the end are removed first, so that the path is joined
// with exactly one.
QString versionCheckAddress(const QString& updateServer) {
    QString server = updateServer.trimmed();
    if (!server.contains(QLatin1String("://"))) server.prepend(QLatin1String("http://"));
    while (server.endsWith(QLatin1Char('/'))) server.chop(1);
    return server + QLatin1String("/version.php");
}

UpdateAnswer::UpdateAnswer(const QByteArray& body) : UpdateAnswer(decodeText(body).text) {}

UpdateAnswer::UpdateAnswer(const QString& text) {
    QString upToNul = text;
    // Cut before splitting, so that whatever follows the NUL does not count towards the four lines
    // allowed.
    const qsizetype nul = upToNul.indexOf(QChar(0));
    if (nul >= 0) upToNul.truncate(nul);
    lines_ = splitTextLines(upToNul);
    // The "1" parses as 1.0, below the own version "2,3", so isNewerThanOwn gives false.
    if (lines_.size() > 4) lines_ = QStringList{QStringLiteral("1"), QStringLiteral(" ")};
}

const QString& UpdateAnswer::line(int index) const {
    if (index < 0 || index >= lines_.size())
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
    return lines_.at(index);
}

double parseVersionNumber(const QString& text) {
    const auto invalid = [&] {
        return Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    QString number;
    while (i < n && text.at(i) == QLatin1Char(' ')) ++i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        number += text.at(i++);
    // Copies a run of digits to number, moves i past it and tells whether there was at least one:
    // "2," fails, while "2,3" becomes "2.3".
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && isDigit(text.at(i))) number += text.at(i++);
        return i > from;
    };
    if (!digits()) throw invalid();
    if (i < n && text.at(i) == QLatin1Char(',')) {
        number += QLatin1Char('.');
        ++i;
        if (!digits()) throw invalid();
    }
    if (i < n && (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e'))) {
        number += QLatin1Char('e');
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            number += text.at(i++);
        if (!digits()) throw invalid();
    }
    while (i < n && text.at(i) == QLatin1Char(' ')) ++i;
    // Whatever stopped the scan early is refused here: "2.3" halts at the dot.
    if (i != n) throw invalid();
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value)) throw invalid();
    return value;
}

// Equal versions are not newer: "2,3" gives false, "2,4" true. A malformed text throws.
bool isNewerThanOwn(const QString& latestVersionText) {
    const double own = parseVersionNumber(QString::fromLatin1(OwnVersionText));
    const double latest = parseVersionNumber(latestVersionText);
    return !(own >= latest);
}

QString downloadFileName(const QString& line3, const QString& address) {
    QString name = lastPathPart(line3);
    if (usableFileName(name)) return name;
    const QUrl url(address);
    // The path is decoded before it is cut, so an encoded slash separates too.
    name = url.isValid() ? lastPathPart(url.path(QUrl::FullyDecoded)) : QString();
    return usableFileName(name) ? name : QString();
}

// The division drops the remainder: 2047 bytes show as 1 KB.
QString downloadCaption(const QString& label, const QString& downText, qint64 totalSize,
                        qint64 received) {
    return QStringLiteral("Quillgrid - v%1 %2: %3 KB / %4 KB")
        .arg(label, downText, QString::number(totalSize / 1024), QString::number(received / 1024));
}

QString downloadLocationText(const QString& locationText, const QString& label,
                             const QString& folder, const QString& openDirText) {
    QString where = folder;
    if (!where.endsWith(QLatin1Char('/'))) where += QLatin1Char('/');
    return QString(locationText).replace(QLatin1String("%s"), label) + QLatin1Char('\n') + where +
           QLatin1Char('\n') + openDirText;
}

}  // namespace qg
