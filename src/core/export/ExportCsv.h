// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>

#include "core/TextCodec.h"
#include "core/csv/LineBreaks.h"
#include "core/export/Exporter.h"

namespace qg {

// The grid as CSV in a document's own form: its separator, encoding and line breaks.
class CsvExporter : public Exporter {
  public:
    CsvExporter(QChar separator, TextEncoding encoding, const LineBreaks& breaks)
        : separator_(separator), encoding_(encoding), breaks_(breaks) {}
    void write(const Grid& grid, ByteSink& sink) const override;

  private:
    QChar separator_;
    TextEncoding encoding_;
    LineBreaks breaks_;
};

}  // namespace qg
