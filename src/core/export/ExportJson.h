// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/Exporter.h"

namespace qg {

// The grid as JSON in UTF-8, one row per line. With the heading row on: an array of objects, one
// per row below the heading, keyed by the heading's cells (a key that repeats an earlier one gets
// "_2", "_3"... so that no cell is lost to a reader that keeps one value per key); otherwise an
// array of arrays of strings. Every cell is a string, as it stands in the grid.
class JsonExporter : public Exporter {
  public:
    void write(const Grid& grid, ByteSink& sink) const override;
};

// A text as the body of a JSON string (without its quotes), appended to out.
void appendJsonString(QByteArray& out, QByteArrayView utf8);

}  // namespace qg
