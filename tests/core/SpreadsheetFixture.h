// SPDX-License-Identifier: GPL-3.0-or-later
// Spreadsheet files made in the test from their XML parts, so that each case shows the markup
// it is about.
#pragma once

#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "core/Grid.h"
#include "core/csv/CsvReader.h"

namespace qgtest {

using Parts = std::vector<std::pair<QString, QByteArray>>;

// A zip container holding the parts, deflated (or stored).
inline QByteArray makeZip(const Parts& parts, bool store = false) {
    // The archive is built on disk in a folder that is deleted on return, so its bytes are read
    // back first. An empty result means that opening, closing or reading failed.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("book.zip")));
    int error = 0;
    zip_t* zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return {};
    std::vector<QByteArray> kept;  // libzip reads the buffers when it closes
    // One slot for each part, so the vector does not regrow while libzip holds pointers taken from
    // its elements.
    kept.reserve(parts.size());
    for (const auto& [name, bytes] : parts) {
        kept.push_back(bytes);
        // The final 0 tells libzip not to free the buffer: kept owns it and has to live until
        // zip_close.
        zip_source_t* source = zip_source_buffer(zip, kept.back().constData(),
                                                 static_cast<zip_uint64_t>(kept.back().size()), 0);
        // With the overwrite flag, a later part of the same name replaces the earlier one instead
        // of failing.
        const zip_int64_t index =
            zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // Closing is what writes the archive, so the file can be read only after it has succeeded.
    if (zip_close(zip) != 0) return {};
    QFile file(dir.filePath(QStringLiteral("book.zip")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The body is taken as a C string and ends at its first zero byte. The XML declaration must be the
// very first thing in a part, so nothing may be put before the result.
inline QByteArray xmlPart(const char* body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n") + body;
}

constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used twice: bound to the r prefix in the workbook and, with a slash added, as the stem of the
// relationship types.
constexpr const char* kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The name goes into an XML attribute and sheetData into the element just as they are, so special
// characters must come already escaped.
struct XlsxSheet {
    QString name;
    QByteArray sheetData;  // what goes inside <sheetData>
    bool chart = false;    // a chart sheet, which holds no cells
};

// An xlsx workbook of the sheets, with the shared strings (<si> items) and the styles part
// when given.
inline QByteArray makeXlsx(const std::vector<XlsxSheet>& sheets, const QByteArray& sharedItems = {},
                           const QByteArray& styles = {}, bool date1904 = false) {
    // The workbook and its relationships grow side by side, because each sheet needs an entry in
    // both under the same id. With date1904 set, day numbers count from 1904 instead of 1900.
    QByteArray workbook = QByteArray("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
                          "\"><workbookPr date1904=\"" + (date1904 ? "1" : "0") + "\"/><sheets>";
    QByteArray rels =
        "<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const QByteArray typeBase = QByteArray(kRelNs) + "/";
    Parts parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Numbers follow the position in the list, for both kinds of sheet. The second one (i = 1)
        // gets sheetId 2, rId2 and worksheets/sheet2.xml, or chartsheets/sheet2.xml when it is a
        // chart.
        const QByteArray n = QByteArray::number(static_cast<int>(i) + 1);
        workbook += "<sheet name=\"" + sheets[i].name.toUtf8() + "\" sheetId=\"" + n +
                    "\" r:id=\"rId" + n + "\"/>";
        const QByteArray kind = sheets[i].chart ? "chartsheet" : "worksheet";
        const QByteArray target =
            (sheets[i].chart ? "chartsheets/sheet" : "worksheets/sheet") + n + ".xml";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + typeBase + kind + "\" Target=\"" +
                target + "\"/>";
        // The target is relative to the workbook's folder, so the part's own name needs xl/ in
        // front. A chart sheet gets the same worksheet markup; only its folder and relationship
        // type tell it apart.
        parts.emplace_back(QStringLiteral("xl/") + QString::fromUtf8(target),
                           xmlPart((QByteArray("<worksheet xmlns=\"") + kMainNs + "\"><sheetData>" +
                                    sheets[i].sheetData + "</sheetData></worksheet>")
                                       .constData()));
    }
    workbook += "</sheets></workbook>";
    // Without shared strings both the part and its relationship are left out. The id rIdS can't
    // clash with the numbered ids of the sheets.
    if (!sharedItems.isEmpty()) {
        rels += "<Relationship Id=\"rIdS\" Type=\"" + typeBase +
                "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.emplace_back(
            QStringLiteral("xl/sharedStrings.xml"),
            xmlPart((QByteArray("<sst xmlns=\"") + kMainNs + "\">" + sharedItems + "</sst>")
                        .constData()));
    }
    if (!styles.isEmpty()) {
        // This target is absolute, from the package root, while the others are relative: a reader
        // has to resolve both forms to the same xl folder.
        rels +=
            "<Relationship Id=\"rIdY\" Type=\"" + typeBase + "styles\" Target=\"/xl/styles.xml\"/>";
        parts.emplace_back(QStringLiteral("xl/styles.xml"),
                           xmlPart((QByteArray("<styleSheet xmlns=\"") + kMainNs + "\">" + styles +
                                    "</styleSheet>")
                                       .constData()));
    }
    rels += "</Relationships>";
    // Added only now, since both texts are complete only after the sheets and the optional parts.
    parts.emplace_back(QStringLiteral("xl/workbook.xml"), xmlPart(workbook.constData()));
    parts.emplace_back(QStringLiteral("xl/_rels/workbook.xml.rels"), xmlPart(rels.constData()));
    // The entry point of the package: a reader follows this relationship to xl/workbook.xml, and
    // from there the workbook's own relationships to the sheets.
    parts.emplace_back(
        QStringLiteral("_rels/.rels"),
        xmlPart("<Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
    return makeZip(parts);
}

// Declared on the root element, so the tables and styles a test passes in can use these five
// prefixes without declaring them.
constexpr const char* kOdsNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"";

// An ods file whose content holds the automatic styles and the tables given.
inline QByteArray makeOds(const QByteArray& tables, const QByteArray& automaticStyles = {}) {
    // The automatic styles element is written even when no styles are given; it then stands empty.
    const QByteArray content = xmlPart(
        (QByteArray("<office:document-content ") + kOdsNamespaces + "><office:automatic-styles>" +
         automaticStyles + "</office:automatic-styles><office:body><office:spreadsheet>" + tables +
         "</office:spreadsheet></office:body></office:document-content>")
            .constData());
    // The mimetype entry goes first, where OpenDocument packages have it.
    return makeZip(
        {{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet")},
         {QStringLiteral("content.xml"), content}},
        false);
}

// The cells of a read sheet, row by row.
inline std::vector<QStringList> rowsOf(std::optional<qg::ParsedCsv> parsed) {
    // A failed read gives no rows and no test failure of its own, so the caller's comparison has
    // to catch it.
    std::vector<QStringList> rows;
    if (!parsed) return rows;
    qg::Grid grid;
    // The parsed cells are moved into a real grid, so the texts compared are those the grid gives
    // out. The argument was taken by value and may be emptied.
    grid.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList row;
        // The column comes first in cell(). Each row gets colCount() entries, so a row shorter in
        // the markup is not shorter here.
        for (int c = 0; c < grid.colCount(); ++c) row << grid.cell(c, r);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace qgtest
