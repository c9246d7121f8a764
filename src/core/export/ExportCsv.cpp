// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ExportCsv.h"

#include "core/csv/CsvWriter.h"

namespace qg {

void CsvExporter::write(const Grid& grid, ByteSink& sink) const {
    // The writer may fall back to UTF-8; that choice belongs to this file alone.
    TextEncoding encoding = encoding_;
    writeCsv(
        grid, separator_, encoding,
        [&sink](const char* data, qsizetype size) { sink.append(data, size); }, breaks_);
}

}  // namespace qg
