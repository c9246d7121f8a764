#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace qg {

class Grid;

// Appends one cell as written in a CSV line: in double quotes with inner quotes doubled when it
// holds the separator, a quote, CR or LF, or (with ";") a space; otherwise as it stands.
void appendCsvField(QString& line, QStringView cell, QChar separator);

// Every row of the grid as one line, cells joined by the separator, each line ending in CR LF.
QString SaveCsv(const Grid& grid, QChar separator);

}  // namespace qg
