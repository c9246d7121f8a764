// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ExportHtml.h"

#include <vector>

#include "core/Grid.h"
#include "core/export/MarkupText.h"

namespace qg {

// Writes the grid as an XHTML page in UTF-8, appended to the sink piece by piece from top to
// bottom. HtmlExporter::write puts the colours into the style sheet first, then one table row per
// grid row whose class picks its colour. Colours pass through ColorToHtml with the resolver from
// the page values, or with classicSystemColor when none is set. ExportHtml wraps the same writer
// for a file path.
Color classicSystemColor(Color value) {
    // Only a top byte of FF marks a system colour; any other value is a plain colour and just
    // loses its top byte. 0xFF00000D goes on to the switch and gives 0x00D77800, while 0x00123456
    // comes back unchanged.
    if ((value & 0xFF000000u) != 0xFF000000u) return value & 0x00FFFFFFu;
    switch (value & 0xFF) {
        case 0x05:
            return 0x00FFFFFF;  // window
        case 0x0D:
            return 0x00D77800;  // highlight
        case 0x0E:
            return 0x00FFFFFF;  // highlighted text
        case 0x14:
            return 0x00FFFFFF;  // button highlight
        case 0x10:
            return 0x00A0A0A0;  // button shadow
        case 0x15:
            return 0x00696969;  // 3D dark shadow
        case 0x16:
            return 0x00E3E3E3;  // 3D light
        case 0x18:
            return 0x00E1FFFF;  // tooltip background
        case 0x11:
            return 0x006D6D6D;  // grey text
        case 0x1A:
            return 0x00CC6600;  // hot light
        case 0x08:              // window text
        case 0x07:              // menu text
        case 0x09:              // caption text
        case 0x12:              // button text
        case 0x17:
            return 0x00000000;  // tooltip text
        default:
            return 0x00F0F0F0;  // button face and the other surfaces
    }
}

void HtmlExporter::write(const Grid& grid, ByteSink& sink) const {
    auto color = [this](Color value) {
        return ColorToHtml(value,
                           values_.resolveSystem ? values_.resolveSystem : &classicSystemColor)
            .toUtf8();
    };
    // Converted once, used twice: in the title and in the heading above the table.
    const QByteArray name = markupText(values_.documentName);
    const QByteArray font = color(values_.fontColor);
    sink.append(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
        "<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\r\n"
        "<title>");
    sink.append(kExportCreator);
    sink.append(" export: ");
    sink.append(name);
    sink.append(
        "</title>\r\n"
        "<style type=\"text/css\">\r\n"
        "<!--\r\n"
        "body{font-family: Verdana, Arial, Helvetica, sans-serif;font-size: 12px;color: ");
    sink.append(font);
    sink.append(";}\r\na,a:hover {text-decoration: underline; color: ");
    sink.append(font);
    sink.append(";}\r\n.center {margin: auto;text-align: left; background: ");
    sink.append(color(values_.windowColor));
    sink.append("; border: 1px solid #eee;}\r\n.bg1 {background: ");
    sink.append(color(values_.line1Color));
    sink.append(";}\r\n.bg1:hover {background: #eee;}\r\n.bg2 {background: ");
    sink.append(color(values_.line2Color));
    sink.append(
        ";}\r\n"
        ".bg2:hover {background: #eee;}\r\n"
        ".fix {background: #c0c0c0;}\r\n"
        "-->\r\n"
        "</style>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<div style=\"text-align: center; font-size: 15px;\"><strong>");
    sink.append(name);
    sink.append(
        "</strong></div>\r\n"
        "<div style=\"text-align: center;\">\r\n"
        " <table class=\"center\" cellpadding=\"1\" cellspacing=\"1\">\r\n");
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    const CellStore& store = grid.store();
    QByteArray scratch;
    // The opening tag of a cell depends only on its column and on whether it holds text.
    const QByteArray emptyCell = "   <td style=\"height: 15px;\">";
    // Built once per column before the rows, so that a cell only copies its tag. A column width of
    // 64 gives "width: 114px".
    std::vector<QByteArray> filledCell;
    for (int c = 0; c < cols; ++c)
        filledCell.push_back("   <td style=\"height: 15px; width: " +
                             QByteArray::number(grid.colWidth(c) + 50) + "px;\">");
    for (int r = 0; r < rows; ++r) {
        sink.setProgress(r, rows);
        // Odd rows are tested first, so only row 0 can become the heading row. With one fixed row
        // the classes run fix, bg2, bg1, bg2; without it, bg1, bg2, bg1.
        if (r % 2 == 1)
            sink.append("  <tr class=\"bg2\">\r\n");
        else if (r == 0 && grid.fixedRows() == 1)
            sink.append("  <tr class=\"fix\">\r\n");
        else
            sink.append("  <tr class=\"bg1\">\r\n");
        int next = 0;  // the first column not written yet
        // An empty cell gets no width, only the height that keeps its row from collapsing.
        const auto writeCell = [&](int c, QByteArrayView text) {
            const QByteArray& open =
                text.isEmpty() ? emptyCell : filledCell[static_cast<std::size_t>(c)];
            sink.append(open);
            sink.append(text.data(), text.size());
            // The 7 is the byte count of the literal, five for the tag and two for the line break,
            // and must change with it.
            sink.append("</td>\r\n", 7);
        };
        store.visitRow(r, [&](int c, const CellRef& cell) {
            // The text is appended before cellMarkup gets scratch again for the next cell. Nothing
            // is written for a column skipped before c, so the table lines up only while visitRow
            // passes columns from 0 up without gaps.
            writeCell(c, cellMarkup(cell, scratch));
            next = c + 1;
            return true;
        });
        // Fills the row to the grid's width: when the visit ends after column 1 of 5 columns,
        // three empty cells follow.
        for (; next < cols; ++next) writeCell(next, {});
        sink.append("  </tr>\r\n");
    }
    sink.append(
        "  </table>\r\n"
        "<br />\r\n"
        "<br />\r\n"
        "Made with <a href=\"");
    sink.append(markupText(values_.homepage, true));
    sink.append("\">");
    sink.append(kExportCreator);
    sink.append(
        "</a>\r\n"
        "</div>\r\n"
        "</body>\r\n"
        "</html>\r\n");
}

void ExportHtml(const Grid& grid, const QString& path, const HtmlPageValues& values) {
    // The temporary exporter holds its own copy of the values and lives until exportToFile
    // returns.
    exportToFile(HtmlExporter(values), grid, path);
}

}  // namespace qg
