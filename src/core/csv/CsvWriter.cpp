#include "core/csv/CsvWriter.h"

#include "core/Grid.h"

namespace qg {

namespace {

bool needsQuotes(QStringView cell, QChar separator) {
    for (const QChar ch : cell) {
        if (ch == separator || ch == QLatin1Char('"') || ch == QLatin1Char('\r') ||
            ch == QLatin1Char('\n'))
            return true;
        // Semicolon files have always quoted cells with blanks; peers reading them expect it.
        if (separator == QLatin1Char(';') && ch == QLatin1Char(' ')) return true;
    }
    return false;
}

}  // namespace

void appendCsvField(QString& line, QStringView cell, QChar separator) {
    if (!needsQuotes(cell, separator)) {
        line.append(cell);
        return;
    }
    line.append(QLatin1Char('"'));
    for (const QChar ch : cell) {
        if (ch == QLatin1Char('"')) line.append(QLatin1Char('"'));
        line.append(ch);
    }
    line.append(QLatin1Char('"'));
}

QString SaveCsv(const Grid& grid, QChar separator) {
    QString out;
    const int cols = grid.colCount();
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QStringList cells = grid.row(r);
        for (int c = 0; c < cols; ++c) {
            if (c > 0) out.append(separator);
            if (c < cells.size()) appendCsvField(out, cells.at(c), separator);
        }
        out.append(QLatin1String("\r\n"));
    }
    return out;
}

}  // namespace qg
