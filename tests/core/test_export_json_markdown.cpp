// SPDX-License-Identifier: GPL-3.0-or-later
// JSON and Markdown export: the shapes with and without the heading row, escaping, cells read
// from a file in either byte encoding.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "core/Grid.h"
#include "core/csv/CsvReader.h"
#include "core/export/ExportJson.h"
#include "core/export/ExportMarkdown.h"

namespace {

QByteArray written(const qg::Exporter& exporter, const qg::Grid& grid) {
    QByteArray out;
    qg::ByteSink sink([&out](const char* d, qsizetype n) { out.append(d, n); }, 16);
    exporter.check(grid);
    exporter.write(grid, sink);
    sink.flush();
    return out;
}

// A grid read from CSV bytes as a file is, so that cells come from the file's bytes (quoted,
// ragged rows, Windows-1252), with the heading row on or off.
void read(const QByteArray& csv, bool heading, qg::Grid& grid) {
    const qg::CsvBytes bytes = qg::prepareCsvBytes(csv);
    auto parsed = qg::parseCsv(bytes, QLatin1Char(','), qg::Grid::DefaultColWidth);
    ASSERT_TRUE(parsed);
    grid.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    if (heading) grid.setFixedRows(1);
}

// name,note,name | a row with every escape | a short row | a Windows-1252 or UTF-8 letter.
const QByteArray kUtf8 =
    "name,note,name\r\n\"B\"\"o\\b\",\"x|y\r\nz\",\"t\tu\x01\"\r\nshort\r\nZo\xc3\xab,,";
const QByteArray k1252 =
    "name,note,name\r\n\"B\"\"o\\b\",\"x|y\r\nz\",\"t\tu\x01\"\r\nshort\r\nZo\xeb,,";

TEST(ExportJson, ObjectsKeyedByTheHeadingElseArraysOfStrings) {
    struct Case {
        const char* label;
        const QByteArray* csv;
        bool heading;
        QByteArray json;
    };
    const QByteArray objects =
        "[\n"
        "  {\"name\": \"B\\\"o\\\\b\", \"note\": \"x|y\\r\\nz\", \"name_2\": \"t\\tu\\u0001\"},\n"
        "  {\"name\": \"short\", \"note\": \"\", \"name_2\": \"\"},\n"
        "  {\"name\": \"Zo\xc3\xab\", \"note\": \"\", \"name_2\": \"\"}\n"
        "]\n";
    const QByteArray arrays =
        "[\n"
        "  [\"name\", \"note\", \"name\"],\n"
        "  [\"B\\\"o\\\\b\", \"x|y\\r\\nz\", \"t\\tu\\u0001\"],\n"
        "  [\"short\", \"\", \"\"],\n"
        "  [\"Zo\xc3\xab\", \"\", \"\"]\n"
        "]\n";
    const Case cases[] = {
        {"utf-8, heading", &kUtf8, true, objects},
        {"windows-1252, heading", &k1252, true, objects},
        {"utf-8, no heading", &kUtf8, false, arrays},
        {"windows-1252, no heading", &k1252, false, arrays},
    };
    for (const Case& c : cases) {
        qg::Grid grid;
        read(*c.csv, c.heading, grid);
        EXPECT_EQ(written(qg::JsonExporter(), grid), c.json) << c.label;
    }
}

TEST(ExportJson, EditedCellsEmptyGridsAndRepeatedKeys) {
    qg::Grid grid;
    grid.setColCount(4);
    grid.setRowCount(2);
    for (int c = 0; c < 4; ++c) grid.setCell(c, 0, c == 3 ? QString() : QStringLiteral("k"));
    grid.setCell(1, 1, QStringLiteral("☃ \"\\"));
    grid.setFixedRows(1);
    EXPECT_EQ(
        written(qg::JsonExporter(), grid),
        "[\n  {\"k\": \"\", \"k_2\": \"\xe2\x98\x83 \\\"\\\\\", \"k_3\": \"\", \"\": \"\"}\n]\n");
    qg::Grid empty;
    empty.setColCount(1);
    empty.setRowCount(1);
    EXPECT_EQ(written(qg::JsonExporter(), empty), "[\n  [\"\"]\n]\n");
}

TEST(ExportMarkdown, APipeTableWithEscapedPipesBackslashesAndBreaks) {
    struct Case {
        const char* label;
        const QByteArray* csv;
        bool heading;
        QByteArray markdown;
    };
    const QByteArray body =
        "| B\"o\\\\b | x\\|y<br>z | t\tu\x01 |\n"
        "| short |  |  |\n"
        "| Zo\xc3\xab |  |  |\n";
    const QByteArray headed = "| name | note | name |\n| --- | --- | --- |\n" + body;
    const QByteArray unheaded = "|  |  |  |\n| --- | --- | --- |\n| name | note | name |\n" + body;
    const Case cases[] = {
        {"utf-8, heading", &kUtf8, true, headed},
        {"windows-1252, heading", &k1252, true, headed},
        {"utf-8, no heading", &kUtf8, false, unheaded},
    };
    for (const Case& c : cases) {
        qg::Grid grid;
        read(*c.csv, c.heading, grid);
        EXPECT_EQ(written(qg::MarkdownExporter(), grid), c.markdown) << c.label;
    }
    // A lone CR and a lone LF are line breaks too.
    QByteArray cell;
    qg::appendMarkdownCell(cell, "a\rb\nc\r\n");
    EXPECT_EQ(cell, "a<br>b<br>c<br>");
}

}  // namespace
