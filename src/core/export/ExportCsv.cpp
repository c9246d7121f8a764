// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ExportCsv.h"

#include "core/Error.h"
#include "core/csv/CsvCharset.h"
#include "core/csv/CsvWriter.h"

namespace qg {

void CsvExporter::check(const Grid& grid) const {
    if (!chosen_) return;
    if (const auto outside = firstCellOutside(grid, *chosen_))
        throw Error(QStringLiteral("Cannot write %1: %2")
                        .arg(chosen_->name(), outsideCharsetText(*outside, *chosen_)));
}

void CsvExporter::write(const Grid& grid, ByteSink& sink) const {
    const CsvSink out = [&sink](const char* data, qsizetype size) { sink.append(data, size); };
    if (chosen_) {
        writeCsvIn(grid, separator_, *chosen_, out, breaks_);
        return;
    }
    // The writer may fall back to UTF-8; that choice belongs to this file alone.
    TextEncoding encoding = encoding_;
    writeCsv(grid, separator_, encoding, out, breaks_);
}

}  // namespace qg
