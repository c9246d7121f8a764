// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a first row of headings from a first row of data.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/Grid.h"
#include "core/HeadingGuess.h"

namespace {

// Rows written as lines of ";"-separated cells.
void fill(qg::Grid& grid, const QStringList& lines) {
    int cols = 1;
    for (const QString& line : lines) cols = std::max(cols, int(line.split(';').size()));
    grid.setColCount(cols);
    grid.setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split(';');
        for (int c = 0; c < cells.size(); ++c) grid.setCell(c, r, cells[c]);
    }
}

struct Case {
    const char* name;
    QStringList lines;
    bool heading;
};

TEST(HeadingGuess, FirstRowOfHeadingsOrOfData) {
    const std::vector<Case> cases{
        {"words over numbers and dates",
         {"name;amount;date", "Apfel;1,50;2024-03-01", "Birne;12;01.03.2024", "Kiwi;-3.5;3/1/24"},
         true},
        {"words over repeated values",
         {"colour;size", "red;small", "blue;small", "red;big", "blue;big"},
         true},
        {"a number in the first row", {"Apfel;1,50;3", "Birne;2,00;4", "Kiwi;0,99;7"}, false},
        {"a date in the first row", {"2024-01-01;x", "2024-01-02;y", "2024-01-03;z"}, false},
        {"only distinct words below", {"Alice;Smith", "Bob;Jones", "Carol;Brown"}, false},
        {"the first word repeats below", {"red;small", "red;big", "blue;small", "blue;big"}, false},
        {"the same word twice in the first row", {"x;x", "1;2", "3;4"}, false},
        {"a sentence over numbers",
         {"This first cell is a long sentence of data, not a heading at all;1", "a;2", "b;3"},
         false},
        {"too few rows to tell", {"name;amount", "Apfel;1"}, false},
        {"empty heading cells beside real ones", {"id;;price", "1;;9.99", "2;;10.00"}, true},
        {"an empty first row", {";", "1;2", "3;4"}, false},
    };
    for (const Case& c : cases) {
        qg::Grid grid;
        fill(grid, c.lines);
        EXPECT_EQ(qg::firstRowLooksLikeHeading(grid), c.heading) << c.name;
    }
}

TEST(HeadingGuess, KindsOfCellText) {
    using qg::CellKind;
    const std::vector<std::pair<QString, CellKind>> cases{
        {"", CellKind::Empty},
        {"  ", CellKind::Empty},
        {"42", CellKind::Number},
        {"-1,50", CellKind::Number},
        {"1.234.567,89", CellKind::Number},
        {"12%", CellKind::Number},
        {"1e-5", CellKind::Number},
        {"$3.50", CellKind::Number},
        {"2024-03-01", CellKind::Date},
        {"01.03.2024 12:30", CellKind::Date},
        {"12:30:15", CellKind::Date},
        {"amount", CellKind::Text},
        {"A1", CellKind::Text},
        {"1,2,3", CellKind::Text},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(qg::cellKind(text), kind) << text.toStdString();
}

}  // namespace
