// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "core/sheet/CellValues.h"
#include "core/sheet/SheetBook.h"

namespace qg {

class ZipArchive;

// An Office Open XML workbook (.xlsx, .xlsm): cells as Excel shows them. Shared and inline
// strings as they are, numbers in their shortest exact form, booleans as TRUE and FALSE, numbers
// with a date or time format as ISO 8601 dates and times, errors as their code ("#N/A") and
// formulas as the value last calculated.
class XlsxBook : public SheetBook {
  public:
    XlsxBook(const ZipArchive& zip, const SheetLimits& limits);

    QStringList sheetNames() override;
    std::optional<ParsedCsv> readSheet(int index, int firstColumnWidth,
                                       const PartProgress& progress) override;

  private:
    struct Sheet {
        QString name;
        QString part;
    };
    // The kinds of cell value (the "t" of a cell).
    enum class CellType { Number, Shared, Text, Boolean, Date, Other };
    static CellType cellTypeOf(QStringView t);

    void readWorkbook();
    void readSharedStrings(const PartProgress& progress);
    void readStyles();
    QByteArray cellText(CellType type, QStringView value, int style) const;
    // A view of strings_.
    QByteArrayView sharedString(QStringView index) const;

    const ZipArchive& zip_;
    SheetLimits limits_;
    QString sharedStringsPart_, stylesPart_;
    std::vector<Sheet> sheets_;
    DateSystem dateSystem_ = DateSystem::Excel1900;
    bool stringsRead_ = false;
    QByteArray strings_;                  // the shared strings as UTF-8, one after another
    std::vector<qint64> stringAt_;        // where each starts, and one past the last
    std::vector<DateShape> styleShapes_;  // per cell format (the "s" of a cell)
};

// Decodes Excel's escapes of characters XML cannot hold ("_x000D_" for a carriage return).
QString unescapeExcelText(QString text);

}  // namespace qg
