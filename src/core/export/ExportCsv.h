// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <optional>

#include "core/Charset.h"
#include "core/TextCodec.h"
#include "core/csv/LineBreaks.h"
#include "core/export/Exporter.h"

namespace qg {

// The grid as CSV in a document's own form: its separator, encoding and line breaks.
class CsvExporter : public Exporter {
  public:
    CsvExporter(QChar separator, TextEncoding encoding, const LineBreaks& breaks)
        : separator_(separator), encoding_(encoding), breaks_(breaks) {}
    // In an encoding the user chose: check() refuses a grid holding a character it cannot hold.
    CsvExporter(QChar separator, const Charset& charset, const LineBreaks& breaks)
        : separator_(separator), encoding_(charset.encoding()), chosen_(charset), breaks_(breaks) {}
    void check(const Grid& grid) const override;
    void write(const Grid& grid, ByteSink& sink) const override;

  private:
    QChar separator_;
    TextEncoding encoding_;
    std::optional<Charset> chosen_;
    LineBreaks breaks_;
};

}  // namespace qg
