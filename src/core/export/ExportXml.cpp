// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ExportXml.h"

#include <QDate>
#include <QLocale>
#include <charconv>

#include "core/Grid.h"
#include "core/export/MarkupText.h"

namespace qg {

// Streams a grid as XML: a declaration, a creator comment with a date, then the cells column by
// column inside one Grid element. Cell text comes from cellMarkup already escaped, so it is
// appended raw. ExportXml wraps this in exportToFile for callers with a path, and todayShortDate
// supplies its default date.
QString todayShortDate() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

void XmlExporter::write(const Grid& grid, ByteSink& sink) const {
    sink.append("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n");
    sink.append("<!-- Creator: ");
    sink.append(kExportCreator);
    sink.append(" ");
    // A comment must not hold "--"; a date never should, but a locale's pattern is not ours.
    // One pass leaves "- --" of "---": repeat until none is left.
    QString date = date_;
    // Each pass puts spaces between adjacent hyphens, so the loop ends: "---" becomes "- --", then
    // "- - -".
    while (date.contains(QLatin1String("--")))
        date.replace(QLatin1String("--"), QLatin1String("- -"));
    sink.append(markupText(date));
    sink.append(" -->\r\n");
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    sink.append(QStringLiteral("<Grid cols=\"%1\" rows=\"%2\">\r\n").arg(cols).arg(rows).toUtf8());
    CellStore::ColumnWalker walker(grid.store());
    QByteArray scratch;
    char number[16];
    for (int c = 0; c < cols; ++c) {
        sink.setProgress(c, cols);
        // Built once per column and left open inside the row attribute, whose closing quote both
        // branches below supply.
        const QByteArray open = " <Cell col=\"" + QByteArray::number(c + 1) + "\" row=\"";
        walker.walk(c, [&](int r, const CellRef* cell) {
            const QByteArrayView text = cell ? cellMarkup(*cell, scratch) : QByteArrayView();
            sink.append(open);
            // 16 characters are ample for a positive int's ten digits, so to_chars cannot fail. It
            // writes no NUL, hence the length from the pointers.
            sink.append(number, std::to_chars(number, number + sizeof number, r + 1).ptr - number);
            if (text.isEmpty()) {
                sink.append("\" />\r\n");
            } else {
                sink.append("\">");
                sink.append(text.data(), text.size());
                sink.append("</Cell>\r\n");
            }
        });
    }
    sink.append("</Grid>\r\n");
}

void ExportXml(const Grid& grid, const QString& path, const QString& creatorDate) {
    exportToFile(XmlExporter(creatorDate), grid, path);
}

}  // namespace qg
