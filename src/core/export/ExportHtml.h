// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "core/Colors.h"
#include "core/export/Exporter.h"

namespace qg {

// What the page takes besides the grid.
struct HtmlPageValues {
    Color fontColor = DefaultFontColor;
    Color line1Color = DefaultLine1Color;
    Color line2Color = DefaultLine2Color;
    Color windowColor = ClBtnFace;
    // Turns system colours into the colour they stand for now; without it they are written as
    // the colour of a classic desktop.
    Color (*resolveSystem)(Color) = nullptr;
    QString documentName;  // the file name of the document, without its folder
    QString homepage;      // the credit line's link
};

// The grid as one self-contained XHTML page: a style sheet with the display colours, the
// document's name as heading, a table whose rows alternate between the line colours, a credit.
class HtmlExporter : public Exporter {
  public:
    explicit HtmlExporter(HtmlPageValues values) : values_(std::move(values)) {}
    void write(const Grid& grid, ByteSink& sink) const override;

  private:
    HtmlPageValues values_;
};

// The colours of a classic desktop for the system colours, for a page made without a desktop.
Color classicSystemColor(Color value);

void ExportHtml(const Grid& grid, const QString& path, const HtmlPageValues& values);

}  // namespace qg
