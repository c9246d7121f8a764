// SPDX-License-Identifier: GPL-3.0-or-later
// xlsx export: which cells are numbers with "Numbers as numbers", the grids the format refuses
// before writing, and the workbook's container. What readers see of the cells is tested with
// the readers themselves (tests/peers/test_xlsx_readers.sh).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <vector>

#include "core/Error.h"
#include "core/Grid.h"
#include "core/export/ExportXlsx.h"
#include "core/export/PlainNumber.h"
#include "core/sheet/SpreadsheetFile.h"

namespace {

TEST(PlainNumber, OnlyNumbersASpreadsheetShowsBackAsWrittenAreNumbers) {
    struct Case {
        const char* text;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"7", true, 7},
        {"-12.5", true, -12.5},
        {"0.001", true, 0.001},
        {"123456789012345", true, 123456789012345.0},
        {"1234567890.12345", true, 1234567890.12345},
        {"0.000000000000001", true, 1e-15},
        {"007", false, 0},               // an id with leading zeros
        {"1234567890123456", false, 0},  // 16 digits: a double would change it
        {"1234567890.123456", false, 0},
        {"1.50", false, 0},  // shown as 1.5
        {"-0", false, 0},
        {"+1", false, 0},
        {"1e5", false, 0},
        {"1,5", false, 0},
        {".5", false, 0},
        {"5.", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"$5", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"0x1F", false, 0},
        {"inf", false, 0},
        {"2026-12-18", false, 0},
    };
    for (const Case& c : cases) {
        const std::optional<double> value = qg::plainNumber(c.text);
        EXPECT_EQ(value.has_value(), c.number) << c.text;
        if (value && c.number) {
            EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
        }
    }
}

std::string refusal(const qg::Grid& grid) {
    try {
        qg::XlsxExporter().check(grid);
    } catch (const qg::Error& e) {
        return e.text().toStdString();
    }
    return {};
}

TEST(ExportXlsx, GridsTheFormatCannotHoldAreRefusedBeforeWriting) {
    qg::Grid fits;
    fits.setColCount(qg::XlsxExporter::MaxCols);
    fits.setRowCount(2);
    fits.setCell(0, 1, QString(qg::XlsxExporter::MaxCellCharacters, QChar(0x263A)));
    EXPECT_EQ(refusal(fits), "");

    qg::Grid wide;
    wide.setColCount(qg::XlsxExporter::MaxCols + 1);
    wide.setRowCount(1);
    EXPECT_EQ(refusal(wide),
              "Cannot export to xlsx format: the grid has 16385 columns, the format holds at "
              "most 16384");
    qg::Grid tall;
    tall.setColCount(1);
    tall.setRowCount(qg::XlsxExporter::MaxRows + 1);
    EXPECT_EQ(refusal(tall),
              "Cannot export to xlsx format: the grid has 1048577 rows, the format holds at most "
              "1048576");
    qg::Grid longCell;
    longCell.setColCount(2);
    longCell.setRowCount(3);
    longCell.setCell(1, 2, QString(qg::XlsxExporter::MaxCellCharacters + 1, QLatin1Char('x')));
    EXPECT_EQ(refusal(longCell),
              "Cannot export to xlsx format: the cell in row 3, column 2 holds 32768 characters, "
              "the format holds at most 32767 in a cell");
    qg::Grid nul;
    nul.setColCount(1);
    nul.setRowCount(2);
    nul.setCell(0, 1, QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(refusal(nul),
              "Cannot export to xlsx format: the cell in row 2, column 1 holds a NUL character, "
              "which the format cannot hold");
}

TEST(ExportXlsx, WritesOneZipContainerThroughTheSink) {
    qg::Grid grid;
    grid.setColCount(2);
    grid.setRowCount(2);
    grid.setCell(0, 0, QStringLiteral("id"));
    grid.setCell(0, 1, QStringLiteral("007"));
    QByteArray out;
    std::vector<qsizetype> pieces;
    qg::ByteSink sink(
        [&](const char* d, qsizetype n) {
            pieces.push_back(n);
            out.append(d, n);
        },
        1024);
    qg::XlsxExporter(true).write(grid, sink);
    sink.flush();
    EXPECT_TRUE(out.startsWith("PK\x03\x04")) << out.left(8).toHex().toStdString();
    EXPECT_TRUE(out.contains("xl/worksheets/sheet1.xml"));
    // While the rows are written, the output sees empty pieces: a job's checkpoints.
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_EQ(pieces.front(), 0);
}

}  // namespace

// What the program writes, it reads back: every cell as it was, leading zeros, long ids, quotes,
// line breaks and characters beyond ASCII included, with numbers as text and as numbers.
TEST(ExportXlsx, TheProgramsOwnWorkbookReadsBackCellForCell) {
    qg::Grid grid;
    grid.setColCount(4);
    grid.setRowCount(3);
    const QString cells[3][4] = {
        {"id", "code", "note", "amount"},
        {"007", "12345678901234567890", "a \"quoted\",\r\nline", "-12.5"},
        {"", QString::fromUtf8("Zażółć ☃ 😀"), "2020-06-06", "1e5"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) grid.setCell(c, r, cells[r][c]);
    for (const bool numbers : {false, true}) {
        SCOPED_TRACE(numbers);
        QByteArray out;
        qg::ByteSink sink([&](const char* d, qsizetype n) { out.append(d, n); }, 1024);
        qg::XlsxExporter(numbers).write(grid, sink);
        sink.flush();
        qg::ReadSheet sheet =
            qg::readSpreadsheet(out, qg::SheetFormat::Xlsx, qg::SheetChoice(), 100);
        ASSERT_TRUE(sheet.parsed);
        qg::Grid back;
        back.replaceContent(std::move(sheet.parsed->cells), std::move(sheet.parsed->widths));
        ASSERT_EQ(back.rowCount(), 3);
        ASSERT_EQ(back.colCount(), 4);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(back.cell(c, r), cells[r][c]) << r << "," << c;
    }
}
