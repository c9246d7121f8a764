// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sheet/SpreadsheetFile.h"

#include <cstring>
#include <memory>

#include "core/Error.h"
#include "core/FileHead.h"
#include "core/FileIO.h"
#include "core/sheet/OdsBook.h"
#include "core/sheet/XlsxBook.h"
#include "core/sheet/ZipArchive.h"

namespace qg {

namespace {

// Tells whether bytes or a file are a spreadsheet and of which format, and reads the sheet names
// or one sheet through the SheetBook for that format. Detection goes from cheap to costly: the zip
// signature, the file name, the media type at the start, and last a look for the workbook part.
// The reading functions take the format as given and build a new archive and book for each call.
bool isZip(const QByteArray& head) {
    return head.startsWith(QByteArrayLiteral("PK\x03\x04"));
}

SheetFormat formatOfName(const QString& path) {
    const QString lower = path.toLower();
    for (const char* ext : {".xlsx", ".xlsm", ".xltx", ".xltm"})
        if (lower.endsWith(QLatin1String(ext))) return SheetFormat::Xlsx;
    for (const char* ext : {".ods", ".ots"})
        if (lower.endsWith(QLatin1String(ext))) return SheetFormat::Ods;
    return SheetFormat::None;
}

// An OpenDocument file starts with its media type, stored as the first part "mimetype".
bool odsMimetypeFirst(const QByteArray& head) {
    static const QByteArray name = QByteArrayLiteral("mimetype");
    static const QByteArray type =
        QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet");
    // A zip entry's header takes 30 bytes with its name right after, so "mimetype" ends at byte
    // 38, where the content starts if no extra field stands between. The test needs 38 + 46 = 84
    // bytes, fewer than the 128 that spreadsheetFormatOfFile reads. Only the beginning of the type
    // is compared, so the longer type of a template matches too.
    return head.size() >= 38 + type.size() && head.mid(30, name.size()) == name &&
           head.mid(38, type.size()) == type;
}

std::unique_ptr<SheetBook> openBook(const ZipArchive& zip, SheetFormat format,
                                    const SheetLimits& limits) {
    // Every format but Ods gets an XlsxBook, None included; its constructor throws when the
    // archive has no workbook.
    if (format == SheetFormat::Ods) return std::make_unique<OdsBook>(zip, limits);
    return std::make_unique<XlsxBook>(zip, limits);
}

}  // namespace

SheetFormat spreadsheetFormat(const QByteArray& bytes, const QString& path) {
    if (!isZip(bytes)) return SheetFormat::None;
    if (const SheetFormat byName = formatOfName(path); byName != SheetFormat::None) return byName;
    if (odsMimetypeFirst(bytes)) return SheetFormat::Ods;
    try {
        const ZipArchive zip(bytes);
        if (zip.contains(QStringLiteral("xl/workbook.xml"))) return SheetFormat::Xlsx;
    } catch (const Error&) {
    }
    return SheetFormat::None;
}

SheetFormat spreadsheetFormatOfFile(const QString& path) {
    const std::optional<FileHead> head = readFileHead(path, 128);
    if (!head || !isZip(head->bytes)) return SheetFormat::None;
    if (const SheetFormat byName = formatOfName(path); byName != SheetFormat::None) return byName;
    if (odsMimetypeFirst(head->bytes)) return SheetFormat::Ods;
    try {
        // The whole file is read only when neither its name nor its first bytes settled the
        // format.
        return spreadsheetFormat(readWholeFile(path), path);
    } catch (const Error&) {
        return SheetFormat::None;
    }
}

QStringList spreadsheetSheetNames(const QByteArray& bytes, SheetFormat format,
                                  const SheetLimits& limits) {
    const ZipArchive zip(bytes);
    return openBook(zip, format, limits)->sheetNames();
}

ReadSheet readSpreadsheet(const QByteArray& bytes, SheetFormat format, const SheetChoice& choice,
                          int firstColumnWidth, const PartProgress& progress,
                          const SheetLimits& limits) {
    const ZipArchive zip(bytes);
    const std::unique_ptr<SheetBook> book = openBook(zip, format, limits);
    const QStringList names = book->sheetNames();
    if (names.isEmpty()) throw Error(QStringLiteral("it has no sheet"));
    int index = choice.sheetIndex;
    if (index < 0 && !choice.sheet.isEmpty()) {
        // A name goes before a number: "3" finds a sheet called 3 if there is one, else the third
        // sheet at index 2. "0" gives -1 and so the error below.
        index = static_cast<int>(names.indexOf(choice.sheet));
        bool number = false;
        const int n = choice.sheet.toInt(&number);
        if (index < 0 && number) index = n - 1;
        if (index < 0 || index >= names.size())
            throw Error(QStringLiteral("it has no sheet \"%1\" (its sheets: %2)")
                            .arg(choice.sheet, names.join(QStringLiteral(", "))));
    }
    // Still negative only when the choice names no sheet at all.
    if (index < 0) index = 0;
    if (index >= names.size())
        throw Error(
            QStringLiteral("it has no sheet %1 (it has %2)").arg(index + 1).arg(names.size()));
    ReadSheet out;
    out.sheetName = names.at(index);
    out.parsed = book->readSheet(index, firstColumnWidth, progress);
    return out;
}

}  // namespace qg
