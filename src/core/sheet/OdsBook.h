// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <vector>

#include "core/sheet/CellValues.h"
#include "core/sheet/SheetBook.h"

namespace qg {

class ZipArchive;

// An OpenDocument spreadsheet (.ods): cells as LibreOffice shows them. Text as its paragraphs
// joined by line breaks, numbers (also percentages and amounts of money) in their shortest exact
// form, booleans as TRUE and FALSE, dates and times in ISO 8601 form with the parts their style
// shows, formulas as the value last calculated. Repeated rows and cells are written out, except
// the empty ones at the end of a sheet.
class OdsBook : public SheetBook {
  public:
    OdsBook(const ZipArchive& zip, const SheetLimits& limits);

    QStringList sheetNames() override;
    std::optional<ParsedCsv> readSheet(int index, int firstColumnWidth,
                                       const PartProgress& progress) override;

  private:
    struct CellStyle {
        QString dataStyle;
        QString parent;
    };
    void readStyles(XmlPart& xml);
    DateShape shapeOfCellStyle(const QString& name) const;
    void readTable(XmlPart& xml, SheetTable& table);
    QByteArray cellText(XmlPart& xml, const QString& style);

    const ZipArchive& zip_;
    SheetLimits limits_;
    QHash<QString, CellStyle> cellStyles_;
    QHash<QString, DateShape> dataStyles_;
    bool stylesRead_ = false;
};

}  // namespace qg
