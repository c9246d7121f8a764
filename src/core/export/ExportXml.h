// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <utility>

#include "core/export/Exporter.h"

namespace qg {

// The grid as XML: a Grid element with the counts and one Cell element per cell, column by
// column, 1-based; UTF-8, every line ending in CR LF.
class XmlExporter : public Exporter {
  public:
    // creatorDate goes into the creator comment as it is.
    explicit XmlExporter(QString creatorDate) : date_(std::move(creatorDate)) {}
    void write(const Grid& grid, ByteSink& sink) const override;

  private:
    QString date_;
};

// Today in the user's short date format.
QString todayShortDate();

void ExportXml(const Grid& grid, const QString& path,
               const QString& creatorDate = todayShortDate());

}  // namespace qg
