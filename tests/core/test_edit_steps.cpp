// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"

namespace {

// Everything a step may touch, so that one comparison shows any difference.
struct Snapshot {
    // The current cell is part of the state, so a step that restores every text but leaves the
    // cursor elsewhere still counts as a difference.
    int cols = 0, rows = 0, fixedRows = 0, col = 0, row = 0;
    // One entry per column; comparing it catches a step that puts a column back at some other
    // width.
    std::vector<int> widths;
    // One list per row, top to bottom, each with the texts from the first column to the last.
    std::vector<QStringList> cells;
    // Every field takes part. A field added to the struct has to be added here and in snap() as
    // well, or differences in it go unnoticed.
    bool operator==(const Snapshot& o) const {
        return cols == o.cols && rows == o.rows && fixedRows == o.fixedRows && col == o.col &&
               row == o.row && widths == o.widths && cells == o.cells;
    }
};

// Reads the grid through its public getters and keeps the texts, so a snapshot taken before a step
// can still be compared after the step has run.
Snapshot snap(const qg::Grid& g) {
    // The braces fill the fields in the order they are declared. row() without an argument is the
    // current row number, while row(r) below gives the texts of row r.
    Snapshot s{g.colCount(), g.rowCount(), g.fixedRows(), g.col(), g.row(), g.colWidths(), {}};
    for (int r = 0; r < g.rowCount(); ++r) s.cells.push_back(g.row(r));
    return s;
}

// GoogleTest finds this operator through the type's namespace and uses it when a comparison fails;
// without it the message would be a dump of raw bytes.
std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    os << s.cols << "x" << s.rows << " fixed " << s.fixedRows << " at " << s.col << "," << s.row
       << " widths";
    for (int w : s.widths) os << " " << w;
    // The bar only separates cells in the message. The comparison works on the lists, so a cell
    // that holds a bar or a line break cannot make two different grids look equal.
    for (const QStringList& r : s.cells) os << "\n  " << r.join('|').toStdString();
    return os;
}

// 4 columns, 5 rows, every cell filled, a narrow and a wide column, the current cell at (2, 3).
void fill(qg::Grid& g, int cols = 4, int rows = 5) {
    // Both counts are set before the texts, because the loop below writes up to the last column
    // and the last row.
    g.setColCount(cols);
    g.setRowCount(rows);
    const char* keys[] = {"pear", "apple", "Fig", "kiwi", "date", "lime", "plum"};
    for (int r = 0; r < rows; ++r) {
        // The keys repeat after seven rows: with 9 rows, rows 7 and 8 are "pear" and "apple"
        // again, which gives a sort equal keys to deal with.
        g.setCell(0, r, QString::fromLatin1(keys[r % 7]));
        // Each text names its own place, column first: "2.3" is column 2, row 3. A cell that turns
        // up somewhere else can be recognised at once.
        for (int c = 1; c < cols; ++c) g.setCell(c, r, QString("%1.%2").arg(c).arg(r));
    }
    // 37 and 211 differ from each other and from the 100 of the columns between them, so a width
    // that lands on the wrong column shows up.
    g.setColWidth(0, 37);
    g.setColWidth(cols - 1, 211);
    // The current cell needs at least 3 columns and 4 rows to lie inside the grid, which bounds
    // the sizes callers can ask for.
    g.setCol(2);
    g.setRow(3);
}

// The same document read from a file: its rows stay in the file's bytes until edited.
void fillFromFile(qg::Grid& g) {
    // These are the first five keys of fill(). The two lists have to stay equal, since one set of
    // expectations serves both ways of building the grid.
    const char* keys[] = {"pear", "apple", "Fig", "kiwi", "date"};
    QByteArray file;
    for (int r = 0; r < 5; ++r) {
        file += keys[r];
        for (int c = 1; c < 4; ++c) file += QString(",%1.%2").arg(c).arg(r).toUtf8();
        // None of the texts contains a comma, a quote or a line break, so the lines need no
        // quoting.
        file += "\r\n";
    }
    auto parsed = qg::parseCsv(qg::prepareCsvBytes(file), QLatin1Char(','), 100);
    // ASSERT_ macros return from the function they stand in, so the helper has to return void and
    // hands its result back through the grid.
    ASSERT_TRUE(parsed);
    // This comes before the widths and the current cell are set, as it brings in the widths of the
    // parse result. Columns 1 and 2 keep those, and the cases below expect 100 there.
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    g.setColWidth(0, 37);
    g.setColWidth(3, 211);
    g.setCol(2);
    g.setRow(3);
}

// One command to test. The functions run in the order of the fields: prepare shapes the grid, make
// builds the step, checkDone looks at the result.
struct StepCase {
    const char* name;
    // Runs before the first snapshot is taken, so what it changes belongs to the state that undo
    // has to restore.
    std::function<void(qg::Grid&)> prepare;
    // Takes the grid as const: building a step leaves the grid alone, and the change comes with
    // the first redo().
    std::function<std::unique_ptr<qg::GridStep>(const qg::Grid&)> make;
    std::function<void(const qg::Grid&)> checkDone;  // what the command itself must have done
};

// Every case runs on a typed-in grid and on one read from a file. checkDone states the expected
// effect once; after that, undo and redo are compared with whole snapshots, so a case need not
// list what must stay unchanged.
TEST(EditSteps, EachKindUndoesAndRedoesCellsCountsWidthsAndCurrentCell) {
    const std::vector<StepCase> cases{
        {"set a cell", [](qg::Grid&) {},
         [](const qg::Grid& g) { return qg::setCellStep(g, 2, 3, "new\ntext"); },
         [](const qg::Grid& g) { EXPECT_EQ(g.cell(2, 3), "new\ntext"); }},
        {"empty a cell", [](qg::Grid&) {},
         [](const qg::Grid& g) { return qg::setCellStep(g, 2, 3, QString()); },
         [](const qg::Grid& g) { EXPECT_TRUE(g.cell(2, 3).isEmpty()); }},
        {"add a column", [](qg::Grid&) {}, qg::addColumnStep,
         [](const qg::Grid& g) {
             // The new column goes after the last one: four columns become five, and index 4 is
             // the new one.
             EXPECT_EQ(g.colCount(), 5);
             EXPECT_EQ(g.colWidth(4), 100);
         }},
        {"remove the last column with the current cell in it", [](qg::Grid& g) { g.setCol(3); },
         qg::removeLastColumnStep,
         [](const qg::Grid& g) {
             EXPECT_EQ(g.colCount(), 3);
             // Column 3 was current and is gone, so the current cell moves to the last column that
             // is left.
             EXPECT_EQ(g.col(), 2);
         }},
        {"add a row", [](qg::Grid&) {}, qg::addRowStep,
         [](const qg::Grid& g) { EXPECT_EQ(g.rowCount(), 6); }},
        {"remove the last row", [](qg::Grid& g) { g.setRow(4); },
         [](const qg::Grid& g) { return qg::removeRowStep(g, 4); },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.rowCount(), 4);
             // The same rule for rows: row 4 was current and is removed, so row 3 takes over.
             EXPECT_EQ(g.row(), 3);
         }},
        {"remove the last row below the heading drops the heading",
         [](qg::Grid& g) {
             // Two rows, one of them the heading, is the smallest grid in which removing a row
             // leaves nothing below the heading.
             g.setRowCount(2);
             g.setFixedRows(1);
             g.setCol(1);
             g.setRow(1);
         },
         [](const qg::Grid& g) { return qg::removeRowStep(g, 1); },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.rowCount(), 1);
             // A heading needs a row below it. With a single row left it turns into an ordinary
             // row, and undo has to bring the heading back too.
             EXPECT_EQ(g.fixedRows(), 0);
         }},
        {"delete a middle row", [](qg::Grid&) {},
         [](const qg::Grid& g) { return qg::removeRowStep(g, 1); },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.rowCount(), 4);
             // "apple" in row 1 is gone and "Fig" has moved up from row 2.
             EXPECT_EQ(g.cell(0, 1), "Fig");
         }},
        {"delete the heading row",
         [](qg::Grid& g) {
             g.setFixedRows(1);
             g.setRow(0);
         },
         [](const qg::Grid& g) { return qg::removeRowStep(g, 0); },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.cell(0, 0), "apple");
             // The number of heading rows stays at 1, so "apple", the next row, moves up and
             // becomes the heading.
             EXPECT_EQ(g.fixedRows(), 1);
         }},
        {"clear a row", [](qg::Grid&) {}, [](const qg::Grid& g) { return qg::clearRowStep(g, 3); },
         [](const qg::Grid& g) {
             // Clearing empties the cells but keeps the row, unlike the removals above.
             EXPECT_EQ(g.rowCount(), 5);
             for (int c = 0; c < 4; ++c) EXPECT_TRUE(g.cell(c, 3).isEmpty());
         }},
        {"sort below the heading", [](qg::Grid& g) { g.setFixedRows(1); },
         [](const qg::Grid& g) { return qg::sortStep(g, qg::SortSpec::byColumn(0)); },
         [](const qg::Grid& g) {
             // The heading "pear" takes no part in the sort, although it would come last among
             // these keys.
             EXPECT_EQ(g.cell(0, 0), "pear");
             // The keys below the heading are apple, Fig, kiwi, date and become apple, date, Fig,
             // kiwi. A plain comparison of character codes would put "Fig" first, because capitals
             // come before small letters.
             EXPECT_EQ(g.cell(0, 1), "apple");
             EXPECT_EQ(g.cell(0, 4), "kiwi");
             // Whole rows move: "kiwi" was row 3, so its neighbour "1.3" has come along to row 4.
             EXPECT_EQ(g.cell(1, 4), "1.3");
         }},
        {"sort descending below the heading", [](qg::Grid& g) { g.setFixedRows(1); },
         [](const qg::Grid& g) {
             return qg::sortStep(g, qg::SortSpec::byColumn(0, qg::SortDirection::Descending));
         },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.row(0).join('|'), "pear|1.0|2.0|3.0");
             // The order is now kiwi, Fig, date, apple, again with the heading left out.
             EXPECT_EQ(g.cell(0, 1), "kiwi");
             EXPECT_EQ(g.cell(0, 4), "apple");
         }},
        {"paste a block inside the grid", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             return qg::pasteBlockStep(g, 1, 1,
                                       qg::CellBlock::fromRows({{"a\tb", ""}, {"c\r\nd", "e"}}));
         },
         [](const qg::Grid& g) {
             // Tabs and line breaks inside a block cell are plain text and do not split it. The
             // empty block cell overwrites "2.1" instead of leaving it alone.
             EXPECT_EQ(g.row(1).join('|'), "apple|a\tb||3.1");
             EXPECT_EQ(g.row(2).join('|'), "Fig|c\r\nd|e|3.2");
             EXPECT_EQ(g.colCount(), 4);
             EXPECT_EQ(g.rowCount(), 5);
         }},
        {"paste a block that grows columns and rows", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             // The block is ragged: its longest row has 3 cells and it has 4 rows. Placed at
             // column 2, row 3, it reaches column 4 and row 6, so the grid grows from 4 by 5 to 5
             // by 7.
             return qg::pasteBlockStep(
                 g, 2, 3, qg::CellBlock::fromRows({{"p", "q", "r"}, {"s"}, {}, {"", "", "z"}}));
         },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.colCount(), 5);
             EXPECT_EQ(g.rowCount(), 7);
             // The added column comes after the wide one and gets width 100; the widths of the
             // existing columns stay as they were.
             EXPECT_EQ(g.colWidths(), (std::vector<int>{37, 100, 100, 211, 100}));
             EXPECT_EQ(g.row(3).join('|'), "kiwi|1.3|p|q|r");
             // The block row {"s"} is filled up with empty cells to the block's width, so the old
             // "3.4" is cleared as well.
             EXPECT_EQ(g.row(4).join('|'), "date|1.4|s||");
             EXPECT_EQ(g.row(6).join('|'), "||||z");
         }},
        {"fill a range with one text", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             // A range reads first column, first row, last column, last row, with both ends
             // included: here columns 1 to 2 and rows 0 to 3.
             return qg::fillRangeStep(g, {1, 0, 2, 3}, "same");
         },
         [](const qg::Grid& g) {
             for (int r = 0; r <= 3; ++r) EXPECT_EQ(g.row(r).mid(1, 2).join('|'), "same|same");
             // Row 4 lies just below the range and keeps its text.
             EXPECT_EQ(g.cell(1, 4), "1.4");
         }},
        {"clear part of some rows", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             return qg::clearRangeStep(g, {1, 1, 2, 2});
         },
         [](const qg::Grid& g) {
             // Columns 0 and 3 lie outside the range and keep their texts.
             EXPECT_EQ(g.row(1).join('|'), "apple|||3.1");
             EXPECT_EQ(g.row(2).join('|'), "Fig|||3.2");
         }},
        {"clear whole rows", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             return qg::clearRangeStep(g, {0, 1, 3, 3});
         },
         [](const qg::Grid& g) {
             // The range covers every column, yet the rows themselves stay in place as empty rows.
             for (int r = 1; r <= 3; ++r) EXPECT_EQ(g.row(r).join('|'), "|||");
             EXPECT_EQ(g.cell(0, 4), "date");
         }},
        {"paste a block into rows spread out, growing at the end", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             // Each block row goes to the grid row of the same position in the list. Rows 1 and 3
             // exist, while row 5 is one past the last and is added by the step.
             return qg::pasteBlockStep(g, 2, {1, 3, 5},
                                       qg::CellBlock::fromRows({{"p", "q"}, {"r"}, {"s", "t"}}));
         },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.rowCount(), 6);
             EXPECT_EQ(g.row(1).join('|'), "apple|1.1|p|q");
             EXPECT_EQ(g.row(2).join('|'), "Fig|1.2|2.2|3.2");
             // The short block row {"r"} clears column 3, as in the paste into adjoining rows.
             EXPECT_EQ(g.row(3).join('|'), "kiwi|1.3|r|");
             EXPECT_EQ(g.row(4).join('|'), "date|1.4|2.4|3.4");
             // Columns 0 and 1 of the added row lie left of the block and are empty.
             EXPECT_EQ(g.row(5).join('|'), "||s|t");
         }},
        {"fill some rows only", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             // The range supplies the columns and the list supplies the rows: its row numbers are
             // both 0, yet rows 0, 2 and 4 are filled.
             return qg::fillRowsStep(g, {1, 0, 1, 0}, {0, 2, 4}, "same");
         },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.row(0).join('|'), "pear|same|2.0|3.0");
             EXPECT_EQ(g.row(1).join('|'), "apple|1.1|2.1|3.1");
             EXPECT_EQ(g.row(2).join('|'), "Fig|same|2.2|3.2");
             EXPECT_EQ(g.row(4).join('|'), "date|same|2.4|3.4");
         }},
        {"clear part of rows spread out", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             return qg::clearRowsStep(g, {2, 0, 3, 0}, {1, 3});
         },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.row(1).join('|'), "apple|1.1||");
             // Row 2 lies between the listed rows and must not be touched.
             EXPECT_EQ(g.row(2).join('|'), "Fig|1.2|2.2|3.2");
             EXPECT_EQ(g.row(3).join('|'), "kiwi|1.3||");
         }},
        {"clear whole rows spread out", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             // The row list may be in any order.
             return qg::clearRowsStep(g, {0, 0, 3, 0}, {4, 0});
         },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.row(0).join('|'), "|||");
             EXPECT_EQ(g.row(1).join('|'), "apple|1.1|2.1|3.1");
             EXPECT_EQ(g.row(4).join('|'), "|||");
         }},
        {"insert a row above the current one", [](qg::Grid&) {},
         [](const qg::Grid& g) { return qg::insertRowsStep(g, g.row()); },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.rowCount(), 6);
             EXPECT_EQ(g.row(3).join('|'), "|||");
             // The old row 3 is pushed down, so the index given is the one the new row will have.
             EXPECT_EQ(g.cell(0, 4), "kiwi");
         }},
        {"insert a row below the last one", [](qg::Grid& g) { g.setRow(4); },
         [](const qg::Grid& g) { return qg::insertRowsStep(g, g.row() + 1); },
         [](const qg::Grid& g) {
             // An index equal to the row count is allowed and puts the row at the end.
             EXPECT_EQ(g.rowCount(), 6);
             EXPECT_EQ(g.row(5).join('|'), "|||");
         }},
        {"delete selected rows", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             // The list is unsorted, names row 2 twice and has a row 9 that does not exist. Rows
             // 0, 2 and 4 are removed, once each.
             return qg::removeRowsStep(g, {4, 0, 2, 2, 9});
         },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.rowCount(), 2);
             EXPECT_EQ(g.cell(0, 0), "apple");
             EXPECT_EQ(g.cell(0, 1), "kiwi");
             // "kiwi" was current in row 3. Two rows above it are gone, and the current row is now
             // 1, where "kiwi" stands.
             EXPECT_EQ(g.row(), 1);
         }},
        {"delete every row leaves one empty row", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             // rowsOf() turns the rows of a range into a list, here 0 to 4.
             return qg::removeRowsStep(g, qg::rowsOf({0, 0, 3, 4}));
         },
         [](const qg::Grid& g) {
             // A grid keeps at least one row, so deleting all of them leaves an empty one with the
             // old number of columns.
             EXPECT_EQ(g.rowCount(), 1);
             EXPECT_EQ(g.row(0).join('|'), "|||");
         }},
        {"delete the rows below the heading drops the heading",
         [](qg::Grid& g) { g.setFixedRows(1); },
         [](const qg::Grid& g) {
             return qg::removeRowsStep(g, qg::rowsOf({0, 1, 3, 4}));
         },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.rowCount(), 1);
             // Just the heading row is left, so it stops being a heading, as when a single row is
             // removed.
             EXPECT_EQ(g.fixedRows(), 0);
             EXPECT_EQ(g.cell(0, 0), "pear");
         }},
        {"insert a column left of the current one", [](qg::Grid&) {},
         [](const qg::Grid& g) { return qg::insertColumnStep(g, g.col()); },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.row(3).join('|'), "kiwi|1.3||2.3|3.3");
             // The new column stands at index 2 with width 100, and the widths to its right move
             // along with their columns.
             EXPECT_EQ(g.colWidths(), (std::vector<int>{37, 100, 100, 100, 211}));
         }},
        {"insert a column right of the last one", [](qg::Grid& g) { g.setCol(3); },
         [](const qg::Grid& g) { return qg::insertColumnStep(g, g.col() + 1); },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.row(0).join('|'), "pear|1.0|2.0|3.0|");
             EXPECT_EQ(g.colWidths(), (std::vector<int>{37, 100, 100, 211, 100}));
         }},
        {"delete selected columns", [](qg::Grid& g) { g.setCol(3); },
         [](const qg::Grid& g) {
             return qg::removeColumnsStep(g, qg::colsOf({0, 0, 1, 4}));
         },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.row(2).join('|'), "2.2|3.2");
             // Columns 0 and 1 take their widths 37 and 100 with them; what was column 3 is now
             // column 1 and still the current one.
             EXPECT_EQ(g.colWidths(), (std::vector<int>{100, 211}));
             EXPECT_EQ(g.col(), 1);
         }},
        {"delete every column leaves one empty column", [](qg::Grid&) {},
         [](const qg::Grid& g) {
             return qg::removeColumnsStep(g, {3, 1, 0, 2});
         },
         [](const qg::Grid& g) {
             EXPECT_EQ(g.colCount(), 1);
             // The column that remains is a fresh one of width 100, not one of the old columns
             // with its width.
             EXPECT_EQ(g.colWidths(), (std::vector<int>{100}));
             for (int r = 0; r < g.rowCount(); ++r) EXPECT_TRUE(g.cellIsEmpty(0, r));
         }},
        {"new document from a larger one with a heading",
         [](qg::Grid& g) {
             // The grid already holds a 4-column document here, so column 3 keeps the width 211
             // from that first filling while column 7 gets 211 now.
             fill(g, 8, 30);
             g.setFixedRows(1);
             g.setColWidth(2, 55);
             g.setCol(7);
             g.setRow(29);
         },
         qg::newDocumentStep,
         [](const qg::Grid& g) {
             EXPECT_EQ(g.colCount(), 6);
             EXPECT_EQ(g.rowCount(), 24);
             EXPECT_EQ(g.fixedRows(), 0);
             // New sets the size back to 6 by 24 but keeps the widths of the first six columns: 37
             // and 211 from the fillings, 55 from the case itself.
             EXPECT_EQ(g.colWidths(), (std::vector<int>{37, 100, 55, 211, 100, 100}));
             for (int r = 0; r < 24; ++r)
                 for (int c = 0; c < 6; ++c) EXPECT_TRUE(g.cellIsEmpty(c, r));
         }},
    };
    for (const bool fromFile : {false, true})
        for (const StepCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? " (read from a file)" : ""));
            // A fresh grid for each case, so no case depends on what an earlier one left behind.
            qg::Grid g;
            if (fromFile)
                fillFromFile(g);
            else
                fill(g);
            c.prepare(g);
            const Snapshot before = snap(g);
            std::unique_ptr<qg::GridStep> step = c.make(g);
            // The functions that build steps return null when there is nothing to change, which
            // would make the calls below invalid.
            ASSERT_TRUE(step);
            step->redo(g);
            c.checkDone(g);
            const Snapshot done = snap(g);
            // Guards the checks that follow: if the step changed nothing, comparing with the old
            // snapshot after undo would succeed without proving anything.
            ASSERT_FALSE(done == before);
            step->undo(g);
            EXPECT_EQ(snap(g), before);
            // A second round is needed because a step may hand data over to the grid and take it
            // back; one that gives away what it holds on the first undo would fail here.
            step->redo(g);
            EXPECT_EQ(snap(g), done);
            step->undo(g);
            EXPECT_EQ(snap(g), before);
        }
}

TEST(EditSteps, EditedCellBecomesCurrentOnUndoAndRedo) {
    qg::Grid g;
    fill(g);
    // The step is built while (2, 3) is current, so it has to take its cell from the arguments and
    // not from the current position.
    auto step = qg::setCellStep(g, 1, 4, "x");
    step->redo(g);
    g.setCol(0);  // the user moves on
    g.setRow(0);
    step->undo(g);
    // Column and row are compared as one point, so a failure reports both.
    EXPECT_EQ(QPoint(g.col(), g.row()), QPoint(1, 4));
    // The current cell is moved away again; otherwise redo would find it in the right place
    // already.
    g.setRow(0);
    step->redo(g);
    EXPECT_EQ(QPoint(g.col(), g.row()), QPoint(1, 4));
}

TEST(EditSteps, MixedSequenceUndoneToTheStartGivesTheFirstDocumentBack) {
    qg::Grid g;
    fill(g, 5, 9);
    const Snapshot start = snap(g);
    std::vector<std::unique_ptr<qg::GridStep>> history;
    // Runs a command the way an undo history does: apply it, then keep it. The argument is built
    // before the call, so each step sees the grid as the earlier steps left it.
    const auto run = [&](std::unique_ptr<qg::GridStep> step) {
        ASSERT_TRUE(step);
        step->redo(g);
        history.push_back(std::move(step));
    };
    run(qg::sortStep(g, qg::SortSpec::byColumn(0)));
    // Cells are edited where the current cell is, as the editor and Paste do.
    g.setCol(4);
    g.setRow(8);
    run(qg::setCellStep(g, 4, 8, "last"));
    // From here on the text "last" stands in row 7, one higher than where it was typed.
    run(qg::removeRowStep(g, 2));
    run(qg::addColumnStep(g));
    g.setCol(5);
    g.setRow(0);
    run(qg::setCellStep(g, 5, 0, "in new column"));
    // Removes the column just added together with its text; the next line removes column 4 of the
    // first document, which holds "last".
    run(qg::removeLastColumnStep(g));
    run(qg::removeLastColumnStep(g));
    run(qg::sortStep(g, qg::SortSpec::byColumn(1)));
    run(qg::addRowStep(g));
    run(qg::clearRowStep(g, 0));
    // Takes away the whole table, so every older step can be undone only after this one has
    // brought it back.
    run(qg::newDocumentStep(g));
    g.setCol(0);
    g.setRow(0);
    run(qg::setCellStep(g, 0, 0, "fresh"));
    const Snapshot end = snap(g);
    // Newest first: each step expects the grid exactly as it was right after that step was
    // applied.
    for (auto it = history.rbegin(); it != history.rend(); ++it) (*it)->undo(g);
    EXPECT_EQ(snap(g), start);
    // The same steps run again in their first order, which shows that undoing left them usable.
    for (auto& step : history) step->redo(g);
    EXPECT_EQ(snap(g), end);
}

TEST(EditSteps, CommandsThatChangeNothingMakeNoStep) {
    qg::Grid g;  // a new document: empty, one heading-less table of 6 by 24
    // The cell is empty already, so writing an empty text would change nothing.
    EXPECT_FALSE(qg::setCellStep(g, 0, 0, QString()));
    // The columns run from 0 to 5; a position outside the grid is refused instead of growing it.
    EXPECT_FALSE(qg::setCellStep(g, 6, 0, "outside"));
    EXPECT_FALSE(qg::clearRowStep(g, 0));
    EXPECT_FALSE(qg::sortStep(g, qg::SortSpec::byColumn(0)));  // all keys equal
    g.setCell(0, 0, "a");
    g.setCell(0, 1, "b");
    // Cuts the grid down to the two rows "a" and "b".
    g.setRowCount(2);
    EXPECT_FALSE(qg::sortStep(g, qg::SortSpec::byColumn(0)));  // already in order
    g.setColCount(1);
    g.setRowCount(1);
    // The last column and the last row cannot be removed, even though the cell still has text.
    EXPECT_FALSE(qg::removeLastColumnStep(g));
    EXPECT_FALSE(qg::removeRowStep(g, 0));
    // Deleting everything leaves one empty cell. The grid is emptied first so that this is already
    // what it holds.
    g.setCell(0, 0, QString());
    EXPECT_FALSE(qg::removeRowsStep(g, {0}));  // one empty row is all there is
    EXPECT_FALSE(qg::removeColumnsStep(g, {0}));
    // Rows outside the grid are skipped, and after that nothing is left to remove.
    EXPECT_FALSE(qg::removeRowsStep(g, {-1, 5}));
    EXPECT_FALSE(qg::removeColumnsStep(g, {1}));
    EXPECT_FALSE(qg::clearRangeStep(g, {0, 0, 0, 0}));
    EXPECT_FALSE(qg::pasteBlockStep(g, 0, 0, qg::CellBlock()));
    EXPECT_FALSE(qg::pasteBlockStep(g, 1, 0, qg::CellBlock::fromRows({{"x"}})));  // outside
    EXPECT_FALSE(qg::pasteBlockStep(g, 0, 0, qg::CellBlock::fromRows({{""}})));   // same text
    EXPECT_FALSE(qg::fillRangeStep(g, {0, 0, 0, 0}, QString()));
    // Rows for a block must be one per block row, ascending, and follow on past the end.
    const qg::CellBlock two = qg::CellBlock::fromRows({{"x"}, {"y"}});
    // One row number for a block of two rows.
    EXPECT_FALSE(qg::pasteBlockStep(g, 0, std::vector<int>{0}, two));
    EXPECT_FALSE(qg::pasteBlockStep(g, 0, std::vector<int>{0, 0}, two));
    EXPECT_FALSE(qg::pasteBlockStep(g, 0, std::vector<int>{1, 0}, two));
    EXPECT_FALSE(qg::pasteBlockStep(g, 0, std::vector<int>{0, 2}, two));  // a gap past the end
    EXPECT_FALSE(qg::pasteBlockStep(g, 0, std::vector<int>{-1, 0}, two));
    // The valid counterpart: row 0 exists and row 1 follows directly. The step is built but not
    // applied, so the grid stays 1 by 1 for the checks below.
    EXPECT_TRUE(qg::pasteBlockStep(g, 0, std::vector<int>{0, 1}, two));
    EXPECT_FALSE(qg::clearRowsStep(g, {0, 0, 0, 0}, {0, 3}));  // empty, and out of the grid
    EXPECT_FALSE(qg::fillRowsStep(g, {0, 0, 0, 0}, {}, "x"));
    // With one row, new rows can go in at 0 or 1; 2 would leave a gap. The same holds for the
    // column below.
    EXPECT_FALSE(qg::insertRowsStep(g, 2));
    EXPECT_FALSE(qg::insertColumnStep(g, 2));
}

// A document of a million rows read from a file: the steps keep what they remove or an order,
// never the rows, and undoing a sort moves row handles without bringing any row into the edited
// overlay.
TEST(EditSteps, SortOfAMillionRowsKeepsOnlyItsOrderAndUndoesWithoutCopyingRows) {
    constexpr int rows = 1000000;
    QByteArray file;
    // A line takes at most 15 bytes: two numbers of up to 6 digits, a comma, a carriage return and
    // a line feed.
    file.reserve(rows * 16);
    // 7919 shares no factor with 1,000,000, so each key from 0 to 999999 occurs once, well
    // shuffled. The product reaches about 7.9 billion, too much for 32 bits, hence the 64-bit
    // type.
    for (int r = 0; r < rows; ++r)
        file +=
            QByteArray::number((qint64(r) * 7919) % rows) + ',' + QByteArray::number(r) + "\r\n";
    auto parsed = qg::parseCsv(qg::prepareCsvBytes(file), QLatin1Char(','), 100);
    ASSERT_TRUE(parsed);
    qg::Grid g;
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    ASSERT_EQ(g.rowCount(), rows);
    // The overlay holds edited cells. It starts empty, so any cell found there later was put there
    // by a step.
    ASSERT_EQ(g.store().overlayCells(), 0u);
    const std::size_t tableBytes = g.store().memoryBytes();
    const QString firstKey = g.cell(0, 0), lastTag = g.cell(1, rows - 1);

    auto sort = qg::sortStep(g, qg::SortSpec::byColumn(0));
    ASSERT_TRUE(sort);
    sort->redo(g);
    EXPECT_EQ(g.cell(0, 0), "0");
    EXPECT_EQ(g.store().overlayCells(), 0u);
    // One int a row for the order, 4,000,000 bytes in all, plus a small allowance for the step
    // itself.
    EXPECT_LE(sort->memoryBytes(), rows * sizeof(int) + 256);

    // Undo moves the rows back in one go: no cell is written, the store does not grow.
    QSignalSpy cells(&g, &qg::Grid::cellChanged);
    // Both spies are set up after redo(), so they count the signals of the undo alone.
    QSignalSpy structure(&g, &qg::Grid::structureChanged);
    sort->undo(g);
    EXPECT_EQ(cells.count(), 0);
    EXPECT_EQ(structure.count(), 1);
    EXPECT_EQ(g.store().overlayCells(), 0u);
    EXPECT_EQ(g.store().memoryBytes(), tableBytes);
    EXPECT_EQ(g.cell(0, 0), firstKey);
    EXPECT_EQ(g.cell(1, rows - 1), lastTag);
    // Column 1 holds the row's number in the file, which shows whether rows are back in place. A
    // stride of 9973 samples 101 of them.
    for (int r = 0; r < rows; r += 9973) ASSERT_EQ(g.cell(1, r), QString::number(r));

    // Removing a row keeps that row, adding one keeps nothing.
    auto remove = qg::removeRowStep(g, 5);
    auto add = qg::addRowStep(g);
    // Both sizes are taken before redo(), so the removal step has to hold its row from the moment
    // it is built.
    EXPECT_LT(remove->memoryBytes(), 512u);
    EXPECT_LT(add->memoryBytes(), 128u);
}

// Range edits on a million rows read from a file move row handles and column numbers: no row is
// brought into the edited overlay, and each step holds only positions.
TEST(EditSteps, RangeEditsOfAMillionRowsCopyNoRows) {
    constexpr int rows = 1000000;
    QByteArray file;
    // A line takes at most 17 bytes, as in k999999,"x,y",6 with its line end.
    file.reserve(rows * 20);
    // The quoted text holds a comma of its own, so a column step that simply counted commas in the
    // line would pick the wrong cell.
    for (int r = 0; r < rows; ++r)
        file += "k" + QByteArray::number(r) + ",\"x,y\"," + QByteArray::number(r % 7) + "\r\n";
    auto parsed = qg::parseCsv(qg::prepareCsvBytes(file), QLatin1Char(','), 100);
    ASSERT_TRUE(parsed);
    qg::Grid g;
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    const std::size_t tableBytes = g.store().memoryBytes();
    const int mid = rows / 2;
    const qg::CellRange all{0, 0, 2, rows - 1};
    // A step may hold positions and row handles (8 bytes a row it touches), never texts.
    std::size_t handleBytes = 64 * 1024;
    // Applies a step, checks it and undoes it again. Each call therefore starts from the original
    // table, and the steps can be built one after the other on the same grid.
    const auto checkAfter = [&](const char* name, std::unique_ptr<qg::GridStep> step,
                                const std::function<void()>& check) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(step);
        step->redo(g);
        check();
        // Checked after redo and again after undo, since either direction could copy rows into the
        // overlay.
        EXPECT_EQ(g.store().overlayCells(), 0u);
        EXPECT_LT(step->memoryBytes(), handleBytes);
        step->undo(g);
        EXPECT_EQ(g.rowCount(), rows);
        EXPECT_EQ(g.colCount(), 3);
        EXPECT_EQ(g.row(mid).join('|'), QString("k%1|x,y|%2").arg(mid).arg(mid % 7));
        EXPECT_EQ(g.row(rows - 1).join('|'),
                  QString("k%1|x,y|%2").arg(rows - 1).arg((rows - 1) % 7));
        EXPECT_EQ(g.store().overlayCells(), 0u);
    };
    checkAfter("insert rows", qg::insertRowsStep(g, mid, 3), [&] {
        // The three new rows take the places mid to mid + 2, and the old row mid moves to mid + 3.
        EXPECT_EQ(g.rowCount(), rows + 3);
        EXPECT_TRUE(g.cellIsEmpty(0, mid + 2));
        EXPECT_EQ(g.cell(0, mid + 3), QString("k%1").arg(mid));
    });
    checkAfter("delete rows", qg::removeRowsStep(g, {0, mid, rows - 1}), [&] {
        EXPECT_EQ(g.rowCount(), rows - 3);
        // Row 0 and row mid are both gone above it, so the old row mid + 1 has moved up by two
        // places.
        EXPECT_EQ(g.cell(0, mid - 1), QString("k%1").arg(mid + 1));
    });
    checkAfter("insert a column in the middle", qg::insertColumnStep(g, 1), [&] {
        EXPECT_EQ(g.row(mid).join('|'), QString("k%1||x,y|%2").arg(mid).arg(mid % 7));
    });
    checkAfter("delete the middle column", qg::removeColumnsStep(g, {1}),
               [&] { EXPECT_EQ(g.row(mid).join('|'), QString("k%1|%2").arg(mid).arg(mid % 7)); });
    // The last step touches every row, so its limit rises to 8 bytes a row. The lambda refers to
    // this variable and sees the new value.
    handleBytes = rows * 8 + 1024;
    checkAfter("clear everything", qg::clearRangeStep(g, all), [&] {
        EXPECT_TRUE(g.cellIsEmpty(0, mid));
        EXPECT_TRUE(g.cellIsEmpty(2, rows - 1));
    });
    // Back where it started, the table reads from the file as it did; at most the vector of row
    // handles has grown.
    EXPECT_LE(g.store().memoryBytes(), tableBytes + rows * sizeof(quint32));
    qg::TextEncoding enc = qg::TextEncoding::Utf8;
    // The output must equal the input byte for byte, including the quotes around "x,y".
    EXPECT_EQ(qg::SaveCsvBytes(g, ',', enc), file);
}

// New takes a file-backed document aside whole and gives it back whole: no row is rewritten.
TEST(EditSteps, NewAndItsUndoHandTheTableOverWithoutCopyingIt) {
    QByteArray file;
    for (int r = 0; r < 5000; ++r) file += "k" + QByteArray::number(r) + ";v\r\n";
    auto parsed = qg::parseCsv(qg::prepareCsvBytes(file), QLatin1Char(';'), 100);
    ASSERT_TRUE(parsed);
    qg::Grid g;
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    // The size of the whole table, used as the measure for what the step holds and for what comes
    // back.
    const std::size_t tableBytes = g.store().memoryBytes();
    auto step = qg::newDocumentStep(g);
    step->redo(g);
    EXPECT_EQ(g.rowCount(), 24);
    EXPECT_GE(step->memoryBytes(), tableBytes);  // the step holds the old table itself
    step->undo(g);
    EXPECT_EQ(g.rowCount(), 5000);
    EXPECT_EQ(g.store().overlayCells(), 0u);
    // An equal size means the table came back as it was, without edited rows or rebuilt texts
    // added to it.
    EXPECT_EQ(g.store().memoryBytes(), tableBytes);
    EXPECT_EQ(g.cell(0, 4999), "k4999");
}

TEST(EditSteps, RemovingAMostlyEmptyColumnKeepsOnlyItsTexts) {
    constexpr int rows = 100000;
    qg::CellStore store(3, 0);
    // Each row supplies two texts for three columns, so the third column starts out empty.
    for (int r = 0; r < rows; ++r) store.appendRow({QString::number(r), "x"});
    qg::Grid g;
    g.replaceContent(std::move(store), {100, 100, 42});
    // Two texts among 100,000 cells of the last column, the second in the very last row.
    g.setCell(2, 10, "ten");
    g.setCell(2, rows - 1, "last");
    auto step = qg::removeLastColumnStep(g);
    step->redo(g);
    EXPECT_EQ(g.colCount(), 2);
    // Even one byte a row would come to 100,000, so the step cannot be keeping an entry for each
    // row.
    EXPECT_LT(step->memoryBytes(), 512u);
    step->undo(g);
    EXPECT_EQ(g.colCount(), 3);
    // The unusual width 42 shows that the step also remembers the column's width.
    EXPECT_EQ(g.colWidth(2), 42);
    EXPECT_EQ(g.cell(2, 10), "ten");
    EXPECT_EQ(g.cell(2, rows - 1), "last");
    // Row 11 lies right after a filled row, so a text put back one row off would show here.
    EXPECT_TRUE(g.cellIsEmpty(2, 11));
}

// Many edits at once to rows read from a file: the cells around the edited ones keep their
// texts, whatever the encoding and quoting, and undo brings every edited text back.
TEST(EditSteps, ManyEditsOfRowsReadFromAFileKeepTheirNeighbours) {
    const struct {
        const char* name;
        // Tens of thousands of rows in one case and 1,500 in the other, so the many edits are
        // tried at both sizes.
        int rows;
        QByteArray line;  // id, quoted text with a doubled quote, a non-ASCII word
        QString third;
    } cases[] = {
        {"UTF-8", 70000, "\"say \"\"hi\"\"\",caf\xc3\xa9", QString::fromUtf8("caf\u00e9")},
        {"Windows-1252", 1500, "\"say \"\"hi\"\"\",caf\xe9", QString::fromUtf8("caf\u00e9")},
    };
    for (const auto& c : cases) {
        QByteArray file;
        for (int r = 0; r < c.rows; ++r) file += QByteArray::number(r) + "," + c.line + "\n";
        qg::Grid g;
        auto parsed = qg::parseCsv(qg::prepareCsvBytes(file), QLatin1Char(','), 100);
        ASSERT_TRUE(parsed) << c.name;
        g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
        ASSERT_EQ(g.rowCount(), c.rows) << c.name;
        std::vector<qg::CellEdit> edits;
        // Each edit carries column, row, old text and new text. Row 0 appears again below with
        // column 2, so two edits fall on the same file row.
        for (int r = 0; r < c.rows; r += 3)  // every third row, and one row twice
            edits.push_back(qg::CellEdit{1, r, g.cell(1, r), "edited " + QString::number(r)});
        edits.push_back(qg::CellEdit{2, 0, g.cell(2, 0), "again"});
        // All edits make up one step and are undone together.
        auto step = qg::setCellsStep(g, edits);
        ASSERT_TRUE(step) << c.name;
        step->redo(g);
        for (int r = 0; r < c.rows; ++r) {
            EXPECT_EQ(g.cell(0, r), QString::number(r)) << c.name << ", row " << r;
            // Rows not divisible by 3 were not edited and must still read the doubled quotes as
            // single ones.
            EXPECT_EQ(g.cell(1, r), r % 3 ? QString("say \"hi\"") : "edited " + QString::number(r))
                << c.name << ", row " << r;
            EXPECT_EQ(g.cell(2, r), r == 0 ? QString("again") : c.third) << c.name << ", row " << r;
        }
        step->undo(g);
        for (int r = 0; r < c.rows; r += 3)
            EXPECT_EQ(g.row(r), (QStringList{QString::number(r), "say \"hi\"", c.third}))
                << c.name << ", row " << r;
    }
}

}  // namespace

// A row removed (Shift+Delete, Delete row) or emptied while a column is gone comes back whole
// when both are undone: its cells in that column too, and its bytes as the file held them.
TEST(EditSteps, RowsRemovedWhileAColumnIsGoneComeBackWithItsCells) {
    const QByteArray file = "a,b\r\nc,d\r\ne,f\r\n";
    using Step = std::function<std::unique_ptr<qg::GridStep>(const qg::Grid&)>;
    // Functions rather than finished steps, because each step must be built from the grid as it is
    // at that moment.
    const std::pair<const char*, Step> columnSteps[] = {
        {"last column", [](const qg::Grid& g) { return qg::removeLastColumnStep(g); }},
        {"first column", [](const qg::Grid& g) { return qg::removeColumnsStep(g, {0}); }},
        {"second column", [](const qg::Grid& g) { return qg::removeColumnsStep(g, {1}); }},
    };
    const std::pair<const char*, Step> rowSteps[] = {
        {"last row", [](const qg::Grid& g) { return qg::removeRowStep(g, g.rowCount() - 1); }},
        {"middle row", [](const qg::Grid& g) { return qg::removeRowStep(g, 1); }},
        {"rows",
         [](const qg::Grid& g) {
             return qg::removeRowsStep(g, {1, 2});
         }},
        {"emptied row", [](const qg::Grid& g) { return qg::clearRowStep(g, 1); }},
    };
    // In the second round one cell has been edited, so its row no longer matches the file's bytes;
    // both kinds of row must survive.
    for (const bool editedFirst : {false, true}) {
        for (const auto& [columnName, columnStep] : columnSteps) {
            for (const auto& [rowName, rowStep] : rowSteps) {
                SCOPED_TRACE(std::string(columnName) + ", " + rowName +
                             (editedFirst ? ", row edited first" : ""));
                auto parsed = qg::parseCsv(qg::prepareCsvBytes(file), QLatin1Char(','), 100);
                ASSERT_TRUE(parsed);
                qg::Grid g;
                g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
                if (editedFirst) g.setCell(1, 1, "D");
                const Snapshot before = snap(g);
                std::unique_ptr<qg::GridStep> cut = columnStep(g);
                ASSERT_TRUE(cut);
                // From here on the grid has one column. The row step built next sees only that
                // column, yet the row it gives back must still hold the other cell.
                cut->redo(g);
                std::unique_ptr<qg::GridStep> removal = rowStep(g);
                ASSERT_TRUE(removal);
                removal->redo(g);
                // The steps are undone in reverse order: the row returns while the column is still
                // missing, then the column.
                removal->undo(g);
                cut->undo(g);
                EXPECT_EQ(snap(g), before);
                qg::TextEncoding enc = qg::TextEncoding::Utf8;
                // Snapshots compare texts; this compares the saved bytes, so an unedited row must
                // also be written as the file had it.
                EXPECT_EQ(qg::SaveCsvBytes(g, ',', enc),
                          editedFirst ? QByteArray("a,b\r\nc,D\r\ne,f\r\n") : file);
            }
        }
    }
}
