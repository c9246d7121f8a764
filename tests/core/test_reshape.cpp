// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "core/reshape/CellTransform.h"
#include "core/reshape/Duplicates.h"
#include "core/reshape/FillSteps.h"
#include "core/reshape/MoveSteps.h"
#include "core/reshape/SplitMerge.h"
#include "core/reshape/Transpose.h"

namespace {

using qg::CellRange;
using qg::Grid;
using qg::GridStep;

// A heading, cells holding the separator, a line break and quotes, a row with a blank at its
// end, an empty cell, a short (ragged) row quoted where no quote is needed, and a repeat.
const QByteArray kFile =
    "name,city,n\r\n"
    "\"M\xC3\xBCller, Anna\",Bonn,1\r\n"
    "bob ,\"K\xC3\xB6ln\nNord\",2\r\n"
    ",\"say \"\"hi\"\"\",\r\n"
    "\"Carl\"\r\n"
    "\"M\xC3\xBCller, Anna\",Bonn,1\r\n";

// The rows a filter shows in the filtered cases: rows 2 and 4 are hidden.
const std::vector<int> kShown{1, 3, 5};

// The heading is kept out of the rows that commands work on by being a fixed row. The table
// transpose passes 0, because there the first row takes part like any other.
void load(Grid& g, int headingRows = 1) {
    auto parsed = qg::parseCsv(qg::prepareCsvBytes(kFile), QLatin1Char(','), 100);
    ASSERT_TRUE(parsed);
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    if (headingRows) g.setFixedRows(headingRows);
}

// Joins the cells with a bar so that empty ones can be seen: the short line "Carl" comes out as
// "Carl||" because a row is filled up to the table's width.
std::vector<QString> rendered(const Grid& g) {
    std::vector<QString> rows;
    for (int r = 0; r < g.rowCount(); ++r) rows.push_back(g.row(r).join(QLatin1Char('|')));
    return rows;
}

std::vector<QString> texts(std::initializer_list<const char*> rows) {
    std::vector<QString> out;
    for (const char* r : rows) out.push_back(QString::fromUtf8(r));
    return out;
}

// Saved bytes show more than the texts do. "Carl" is quoted in the file without need, so writing
// that row anew could change its bytes while its text stays the same.
QByteArray saved(const Grid& g) {
    qg::TextEncoding enc = qg::TextEncoding::Utf8;
    return qg::SaveCsvBytes(g, QLatin1Char(','), enc);
}

using Make = std::function<std::unique_ptr<GridStep>(const Grid&)>;

// make gets a const grid, so building a step cannot change the table; the test carries it out
// later with redo.
struct ReshapeCase {
    const char* name;
    int headingRows;
    Make make;
    std::vector<QString> expected;
};

// Takes the rows below the heading, or those in kShown when filtered. The list is a constant that
// outlives the scope made from it.
qg::CellScope columns(const Grid& g, int left, int right, bool filtered) {
    return qg::wholeColumns(g, left, right, filtered ? &kShown : nullptr);
}

// Leaves kind at its default, which is splitting by a separator.
qg::SplitRule separator(const char* text) {
    qg::SplitRule rule;
    rule.text = QString::fromUtf8(text);
    return rule;
}

qg::SplitRule pattern(const char* text) {
    qg::SplitRule rule;
    rule.kind = qg::SplitRule::Kind::Pattern;
    rule.pattern = QRegularExpression(QString::fromUtf8(text));
    return rule;
}

qg::CellTransform transform(qg::CellTransform::Kind kind, const char* text = "") {
    return qg::CellTransform{kind, QString::fromUtf8(text)};
}

// Column 0 is just a means to get at the scope's rows: 1 to 5 with one heading row, or 1, 3 and 5
// when filtered.
std::vector<int> rowsBelowHeading(const Grid& g, bool filtered) {
    return columns(g, 0, 0, filtered).rows;
}

// Runs each command on a fresh table through redo, undo and a second redo. The undo is checked
// against the texts, the widths, the heading rows and the bytes of the file.
TEST(Reshape, EachCommandGivesItsTableLeavesHiddenRowsAndUndoesToTheFileBytes) {
    using K = qg::CellTransform::Kind;
    // The last argument of moveColumnsStep is where the block's first column stands afterwards:
    // columns 0 and 1 moved to 1 give n, name, city. In a filter, rows move among the shown
    // places. Moving row 3 up swaps it with row 1 and leaves the hidden row 2 where it is.
    const std::vector<ReshapeCase> cases{
        {"move a column to the front", 1,
         [](const Grid& g) { return qg::moveColumnsStep(g, 2, 2, 0); },
         texts({"n|name|city", "1|Müller, Anna|Bonn", "2|bob |Köln\nNord", "||say \"hi\"", "|Carl|",
                "1|Müller, Anna|Bonn"})},
        {"move two columns right", 1, [](const Grid& g) { return qg::moveColumnsStep(g, 0, 1, 1); },
         texts({"n|name|city", "1|Müller, Anna|Bonn", "2|bob |Köln\nNord", "||say \"hi\"", "|Carl|",
                "1|Müller, Anna|Bonn"})},
        {"move a column one right", 1,
         [](const Grid& g) { return qg::moveColumnsStep(g, 0, 0, 1); },
         texts({"city|name|n", "Bonn|Müller, Anna|1", "Köln\nNord|bob |2", "say \"hi\"||", "|Carl|",
                "Bonn|Müller, Anna|1"})},
        {"move a shown row up past a hidden one", 1,
         [](const Grid& g) { return qg::moveRowsStep(g, kShown, {3}, -1); },
         texts({"name|city|n", "|say \"hi\"|", "bob |Köln\nNord|2", "Müller, Anna|Bonn|1", "Carl||",
                "Müller, Anna|Bonn|1"})},
        {"move two rows up apart", 1,
         [](const Grid& g) {
             // Both selected rows pass the row above them, so 1, 2, 3, 4, 5 becomes 2, 1, 4, 3, 5;
             // the gap between them stays.
             return qg::moveRowsStep(g, rowsBelowHeading(g, false), {2, 4}, -1);
         },
         texts({"name|city|n", "bob |Köln\nNord|2", "Müller, Anna|Bonn|1", "Carl||", "|say \"hi\"|",
                "Müller, Anna|Bonn|1"})},
        {"move a row down", 1,
         [](const Grid& g) { return qg::moveRowsStep(g, rowsBelowHeading(g, false), {1}, 1); },
         texts({"name|city|n", "bob |Köln\nNord|2", "Müller, Anna|Bonn|1", "|say \"hi\"|", "Carl||",
                "Müller, Anna|Bonn|1"})},
        {"drag a shown row to the top past hidden ones", 1,
         [](const Grid& g) { return qg::moveRowsToStep(g, kShown, {5}, 0); },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob |Köln\nNord|2", "Müller, Anna|Bonn|1",
                "Carl||", "|say \"hi\"|"})},
        {"drag two rows below the last", 1,
         [](const Grid& g) {
             // The target counts gaps in the list of rows as it was before the move: 5 is the gap
             // after the last of five rows, which gives 3, 4, 5, 1, 2.
             return qg::moveRowsToStep(g, rowsBelowHeading(g, false), {1, 2}, 5);
         },
         texts({"name|city|n", "|say \"hi\"|", "Carl||", "Müller, Anna|Bonn|1",
                "Müller, Anna|Bonn|1", "bob |Köln\nNord|2"})},
        {"drag a row up into the middle", 1,
         [](const Grid& g) { return qg::moveRowsToStep(g, rowsBelowHeading(g, false), {4}, 1); },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "Carl||", "bob |Köln\nNord|2", "|say \"hi\"|",
                "Müller, Anna|Bonn|1"})},
        {"fill down in a filter", 1,
         [](const Grid& g) { return qg::fillDownStep(g, columns(g, 1, 1, true)); },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob |Köln\nNord|2", "|Bonn|", "Carl||",
                "Müller, Anna|Bonn|1"})},
        {"fill right", 1,
         [](const Grid& g) {
             // A CellRange names left, top, right and bottom, so this is columns 0 to 2 of rows 1
             // and 2. The leftmost cell of each row is copied over the other two.
             return qg::fillRightStep(g, qg::scopeOf(g, CellRange{0, 1, 2, 2}));
         },
         texts({"name|city|n", "Müller, Anna|Müller, Anna|Müller, Anna", "bob |bob |bob ",
                "|say \"hi\"|", "Carl||", "Müller, Anna|Bonn|1"})},
        {"fill empty cells from above", 1,
         [](const Grid& g) { return qg::fillEmptyFromAboveStep(g, columns(g, 0, 2, false)); },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob |Köln\nNord|2", "bob |say \"hi\"|2",
                "Carl|say \"hi\"|2", "Müller, Anna|Bonn|1"})},
        {"fill empty cells from above in a filter", 1,
         [](const Grid& g) { return qg::fillEmptyFromAboveStep(g, columns(g, 0, 2, true)); },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob |Köln\nNord|2",
                "Müller, Anna|say \"hi\"|1", "Carl||", "Müller, Anna|Bonn|1"})},
        {"fill a series by the first two cells", 1,
         [](const Grid& g) { return qg::fillSeriesStep(g, columns(g, 2, 2, false), std::nullopt); },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob |Köln\nNord|2", "|say \"hi\"|3",
                "Carl||4", "Müller, Anna|Bonn|5"})},
        {"fill a series by a given step in a filter", 1,
         [](const Grid& g) { return qg::fillSeriesStep(g, columns(g, 2, 2, true), 0.5); },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob |Köln\nNord|2", "|say \"hi\"|1.5",
                "Carl||", "Müller, Anna|Bonn|2.0"})},
        {"trim", 1,
         [](const Grid& g) {
             // The blank after "bob" is the one thing to trim in the table; the line break inside
             // the city stays.
             return qg::transformStep(g, columns(g, 0, 2, false), transform(K::Trim));
         },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob|Köln\nNord|2", "|say \"hi\"|", "Carl||",
                "Müller, Anna|Bonn|1"})},
        {"upper case in a filter", 1,
         [](const Grid& g) {
             // The hidden rows 2 and 4 keep their case, and so does the heading.
             return qg::transformStep(g, columns(g, 0, 1, true), transform(K::Upper));
         },
         texts({"name|city|n", "MÜLLER, ANNA|BONN|1", "bob |Köln\nNord|2", "|SAY \"HI\"|", "Carl||",
                "MÜLLER, ANNA|BONN|1"})},
        {"title case", 1,
         [](const Grid& g) {
             // A letter after a quote begins a word as well, so say "hi" becomes Say "Hi".
             return qg::transformStep(g, columns(g, 0, 1, false), transform(K::Title));
         },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "Bob |Köln\nNord|2", "|Say \"Hi\"|", "Carl||",
                "Müller, Anna|Bonn|1"})},
        {"prefix leaves empty cells empty", 1,
         [](const Grid& g) {
             // Rows 3 and 4 have no number, and a lone "#" there would turn empty cells into
             // filled ones.
             return qg::transformStep(g, columns(g, 2, 2, false), transform(K::Prefix, "#"));
         },
         texts({"name|city|n", "Müller, Anna|Bonn|#1", "bob |Köln\nNord|#2", "|say \"hi\"|",
                "Carl||", "Müller, Anna|Bonn|#1"})},
        {"split by a separator names the parts", 1,
         [](const Grid& g) {
             // The new columns are as many as the longest split has parts, here two, and rows with
             // fewer parts get empty cells. The heading is not split; its text is numbered to name
             // both columns.
             return qg::splitColumnStep(g, 0, rowsBelowHeading(g, false), separator(", "));
         },
         texts({"name 1|name 2|city|n", "Müller|Anna|Bonn|1", "bob ||Köln\nNord|2", "||say \"hi\"|",
                "Carl|||", "Müller|Anna|Bonn|1"})},
        {"split by pattern groups in a filter", 1,
         [](const Grid& g) {
             // Named groups become the headings. The hidden rows are not split, but the new column
             // runs through them too, so their text stays whole in the first part.
             return qg::splitColumnStep(g, 0, rowsBelowHeading(g, true),
                                        pattern("(?<last>[^,]+), (?<first>.+)"));
         },
         texts({"last|first|city|n", "Müller|Anna|Bonn|1", "bob ||Köln\nNord|2", "||say \"hi\"|",
                "Carl|||", "Müller|Anna|Bonn|1"})},
        {"split by widths keeps a line break", 1,
         [](const Grid& g) {
             qg::SplitRule rule;
             rule.kind = qg::SplitRule::Kind::Widths;
             // One width makes two parts, as the rest of the text goes to the last: "Bonn" gives
             // "Bon" and "n". The line break counts as an ordinary character of the rest.
             rule.widths = {3};
             return qg::splitColumnStep(g, 1, rowsBelowHeading(g, false), rule);
         },
         texts({"name|city 1|city 2|n", "Müller, Anna|Bon|n|1", "bob |Köl|n\nNord|2",
                "|say| \"hi\"|", "Carl|||", "Müller, Anna|Bon|n|1"})},
        {"merge removes the emptied column", 1,
         [](const Grid& g) {
             // The joining text stands between filled cells only, so a row with one empty cell
             // gets no stray " - ". The headings are joined with a blank instead. The second
             // column is empty afterwards and is removed.
             return qg::mergeColumnsStep(g, columns(g, 0, 1, false), QStringLiteral(" - "));
         },
         texts({"name city|n", "Müller, Anna - Bonn|1", "bob  - Köln\nNord|2", "say \"hi\"|",
                "Carl|", "Müller, Anna - Bonn|1"})},
        {"merge in a filter keeps a column a hidden row fills", 1,
         [](const Grid& g) {
             // Hidden row 2 still has its city, so the second column cannot be removed without
             // losing it. The shown rows are merged and their city cells emptied.
             return qg::mergeColumnsStep(g, columns(g, 0, 1, true), QStringLiteral(" - "));
         },
         texts({"name city|city|n", "Müller, Anna - Bonn||1", "bob |Köln\nNord|2", "say \"hi\"||",
                "Carl||", "Müller, Anna - Bonn||1"})},
        {"remove duplicates of all columns", 1,
         [](const Grid& g) {
             // An empty rule compares the whole row. Row 5 repeats row 1, and the first of the two
             // stays.
             return qg::removeDuplicatesStep(g,
                                             qg::findDuplicates(g, rowsBelowHeading(g, false), {}));
         },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob |Köln\nNord|2", "|say \"hi\"|",
                "Carl||"})},
        {"remove duplicates of one column", 1,
         [](const Grid& g) {
             // By column 2 the rows hold 1, 2, empty, empty and 1. Empty cells count as equal, so
             // row 4 goes as well as row 5.
             return qg::removeDuplicatesStep(
                 g, qg::findDuplicates(g, rowsBelowHeading(g, false), {{2}}));
         },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob |Köln\nNord|2", "|say \"hi\"|"})},
        {"remove duplicates in a filter compares shown rows only", 1,
         [](const Grid& g) {
             // Row 4 is as empty in column 2 as row 3, but it is hidden and so is neither compared
             // nor removed; row 5 still goes as a repeat of row 1.
             return qg::removeDuplicatesStep(
                 g, qg::findDuplicates(g, rowsBelowHeading(g, true), {{2}}));
         },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob |Köln\nNord|2", "|say \"hi\"|",
                "Carl||"})},
        {"transpose the table", 0, [](const Grid& g) { return qg::transposeTableStep(g); },
         texts({"name|Müller, Anna|bob ||Carl|Müller, Anna",
                "city|Bonn|Köln\nNord|say \"hi\"||Bonn", "n|1|2|||1"})},
        {"transpose a range", 1,
         [](const Grid& g) {
             // A square range swaps its two off-diagonal cells in place, and column 2 beside it is
             // untouched.
             return qg::transposeRangeStep(g, CellRange{0, 1, 1, 2});
         },
         texts({"name|city|n", "Müller, Anna|bob |1", "Bonn|Köln\nNord|2", "|say \"hi\"|", "Carl||",
                "Müller, Anna|Bonn|1"})},
        {"transpose a range wider than high", 1,
         [](const Grid& g) {
             // One row of two cells becomes one column of two. The second text lands in row 3,
             // below the range given, and the cell it came from is emptied.
             return qg::transposeRangeStep(g, CellRange{0, 2, 1, 2});
         },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "bob ||2", "Köln\nNord|say \"hi\"|", "Carl||",
                "Müller, Anna|Bonn|1"})},
        {"insert as many columns as selected", 1,
         [](const Grid& g) { return qg::insertColumnStep(g, 1, 2); },
         texts({"name|||city|n", "Müller, Anna|||Bonn|1", "bob |||Köln\nNord|2", "|||say \"hi\"|",
                "Carl||||", "Müller, Anna|||Bonn|1"})},
        {"insert as many rows as selected", 1,
         [](const Grid& g) { return qg::insertRowsStep(g, 2, 2); },
         texts({"name|city|n", "Müller, Anna|Bonn|1", "||", "||", "bob |Köln\nNord|2",
                "|say \"hi\"|", "Carl||", "Müller, Anna|Bonn|1"})},
    };
    for (const ReshapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g;
        load(g, c.headingRows);
        const std::vector<QString> before = rendered(g);
        // Kept because steps that add, remove or move columns change the widths too, and undo must
        // bring these back.
        const std::vector<int> widths = g.colWidths();
        std::unique_ptr<GridStep> step = c.make(g);
        // A null step here ends the whole test, since going on would call redo through it; the
        // trace above names the case.
        ASSERT_TRUE(step);
        step->redo(g);
        EXPECT_EQ(rendered(g), c.expected);
        step->undo(g);
        EXPECT_EQ(rendered(g), before);
        EXPECT_EQ(g.colWidths(), widths);
        EXPECT_EQ(g.fixedRows(), c.headingRows);
        // Undone, every row is its line of the file again.
        EXPECT_EQ(saved(g), kFile);
        // The second redo shows that neither the first one nor the undo used up what the step
        // holds.
        step->redo(g);
        EXPECT_EQ(rendered(g), c.expected);
    }
}

// Builds the expected file out of the original lines, so a row that was rewritten without need
// shows up as a difference in its quotes.
TEST(Reshape, UntouchedRowsAreSavedAsTheirOwnBytes) {
    const QByteArray line[] = {"name,city,n\r\n",
                               "\"M\xC3\xBCller, Anna\",Bonn,1\r\n",
                               "bob ,\"K\xC3\xB6ln\nNord\",2\r\n",
                               ",\"say \"\"hi\"\"\",\r\n",
                               "\"Carl\"\r\n",
                               "\"M\xC3\xBCller, Anna\",Bonn,1\r\n"};
    const struct {
        const char* name;
        Make make;
        // In the fill case row 5 is in the scope too, but it already holds "Bonn" and so keeps its
        // own line; row 3 is the one written anew.
        QByteArray expected;
    } cases[] = {
        {"rows moved",
         [](const Grid& g) {
             // Whole lines change places with their bytes, in the order 2, 1, 4, 3, 5 below the
             // heading.
             return qg::moveRowsStep(g, rowsBelowHeading(g, false), {2, 4}, -1);
         },
         line[0] + line[2] + line[1] + line[4] + line[3] + line[5]},
        {"a filled row among hidden ones",
         [](const Grid& g) { return qg::fillDownStep(g, columns(g, 1, 1, true)); },
         line[0] + line[1] + line[2] + ",Bonn,\r\n" + line[4] + line[5]},
        {"duplicates removed",
         [](const Grid& g) {
             return qg::removeDuplicatesStep(g,
                                             qg::findDuplicates(g, rowsBelowHeading(g, false), {}));
         },
         line[0] + line[1] + line[2] + line[3] + line[4]},
        {"a transform that changes only one row",
         [](const Grid& g) {
             // The scope covers the whole table below the heading, yet one row has something to
             // trim. The quoted "Carl" must keep its quotes, as no text in its row changed.
             return qg::transformStep(g, columns(g, 0, 2, false),
                                      transform(qg::CellTransform::Kind::Trim));
         },
         line[0] + line[1] + "bob,\"K\xC3\xB6ln\nNord\",2\r\n" + line[3] + line[4] + line[5]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g;
        load(g);
        auto step = c.make(g);
        ASSERT_TRUE(step);
        step->redo(g);
        EXPECT_EQ(saved(g), c.expected);
    }
}

TEST(Reshape, ColumnsMovedAndMovedBackSaveEveryLineAsItWas) {
    Grid g;
    load(g);
    // The order becomes city, n, name, so column 1 in the edit that follows is n.
    auto there = qg::moveColumnsStep(g, 0, 0, 2);
    ASSERT_TRUE(there);
    there->redo(g);
    g.setCell(1, 2, QStringLiteral("edited"));  // an edited row's texts move along too
    auto back = qg::moveColumnsStep(g, 2, 2, 0);
    ASSERT_TRUE(back);
    back->redo(g);
    // The edited text went back with its column, from index 1 to index 2.
    EXPECT_EQ(g.row(2), (QStringList{QStringLiteral("bob "), QStringLiteral("K\u00f6ln\nNord"),
                                     QStringLiteral("edited")}));
    // "2" is what the file has in this place, so with the columns back in order the row equals its
    // line once more.
    g.setCell(2, 2, QStringLiteral("2"));  // edited back: the row is its line again
    EXPECT_EQ(saved(g), kFile);
}

// A builder returns null when the command would change nothing or cannot run, so a caller has to
// test the step before using it.
TEST(Reshape, CommandsThatChangeNothingOrCannotRunMakeNoStep) {
    Grid g;
    load(g);
    QString why;
    EXPECT_FALSE(qg::moveColumnsStep(g, 0, 0, 0));
    // Three columns have the positions 0 to 2, so 3 is out of range.
    EXPECT_FALSE(qg::moveColumnsStep(g, 2, 2, 3));
    EXPECT_FALSE(qg::moveRowsStep(g, rowsBelowHeading(g, false), {1}, -1));  // first already
    // Row 5 is the last shown row and has no shown row below it to pass.
    EXPECT_FALSE(qg::moveRowsStep(g, kShown, {5}, 1));
    EXPECT_FALSE(qg::moveRowsStep(g, kShown, {2}, -1));  // a hidden row is no selection
    // Rows 2 and 3 stand at positions 1 and 2 of the list, so the gaps 1, 2 and 3 all leave the
    // order as it is.
    for (const std::size_t to : {1, 2, 3})  // dropped on itself or at either of its edges
        EXPECT_FALSE(qg::moveRowsToStep(g, rowsBelowHeading(g, false), {2, 3}, to));
    // Row 2 is not among the shown rows, so it cannot be dragged even though the table has it.
    EXPECT_FALSE(qg::moveRowsToStep(g, kShown, {2}, 0));
    EXPECT_FALSE(qg::moveRowsToStep(g, kShown, {3}, 4));  // past the scope's end
    // A range one row high has a source row but nothing below it to fill.
    EXPECT_FALSE(qg::fillDownStep(g, qg::scopeOf(g, CellRange{0, 5, 2, 5})));
    // No cell of the column holds the separator, so a split would give back the same single
    // column.
    EXPECT_FALSE(qg::splitColumnStep(g, 2, rowsBelowHeading(g, false), separator(";")));
    EXPECT_FALSE(
        qg::transformStep(g, columns(g, 2, 2, false), transform(qg::CellTransform::Kind::Trim)));
    // The three rows differ from one another, so there are no repeats to remove.
    EXPECT_FALSE(qg::removeDuplicatesStep(g, qg::findDuplicates(g, {1, 2, 3}, {})));
    // The column starts with "Bonn", which is neither a number nor a date nor a text ending in a
    // number, so a series has nothing to count on from.
    EXPECT_FALSE(qg::fillSeriesStep(g, columns(g, 1, 1, false), std::nullopt, &why));
    EXPECT_EQ(why, QStringLiteral("seriesnostart"));
    // Emptied so that the next check cannot pass on the reason left from this one.
    why.clear();
    // The range covers rows 1 and 2, and row 2 is hidden. Transposing would write over cells that
    // are not shown, so it is refused with its own reason.
    EXPECT_FALSE(qg::transposeRangeStep(g, CellRange{0, 1, 2, 2}, &kShown, &why));
    EXPECT_EQ(why, QStringLiteral("transposehidden"));
}

TEST(Reshape, TransposeRefusesMoreColumnsThanTheGridAllows) {
    Grid g;
    // Rows turn into columns, so one row more than MaxCols is the smallest table that no longer
    // fits.
    g.setRowCount(Grid::MaxCols + 1);
    g.setCell(0, 0, QStringLiteral("x"));
    QString why;
    EXPECT_FALSE(qg::transposeTableStep(g, &why));
    EXPECT_EQ(why, QStringLiteral("transposetoowide"));
    // Exactly MaxCols rows are still allowed. The step is built but not carried out, so the grid
    // keeps its shape for what follows.
    g.setRowCount(Grid::MaxCols);
    EXPECT_TRUE(qg::transposeTableStep(g));
    g.setColCount(Grid::MaxCols - 1);
    why.clear();
    // The range is the last column and three rows high. Turned, it would need three columns from
    // index MaxCols - 2 on, up to index MaxCols, which is one beyond the last one allowed.
    EXPECT_FALSE(qg::transposeRangeStep(g, CellRange{Grid::MaxCols - 2, 0, Grid::MaxCols - 2, 2},
                                        nullptr, &why));
    EXPECT_EQ(why, QStringLiteral("transposetoowide"));
}

TEST(Reshape, SeriesContinueNumbersDatesAndNumberedTexts) {
    // A single start counts on by 1 unless a step is given. Number formats are kept: two decimals
    // give "-1.00", and "Item 009" goes on to "Item 010" with its leading zero. Dates follow the
    // calendar: 28.02.2028 plus 7 days is 06.03., as that February has 29 days, and the third cell
    // is 13.03.
    const struct {
        const char* first;
        const char* second;  // empty: no second cell
        std::optional<double> step;
        const char* third;
        const char* fourth;
    } cases[] = {
        {"1", "3", std::nullopt, "5", "7"},
        {"10", "", std::nullopt, "12", "13"},
        {"-1.5", "-1.25", std::nullopt, "-1.00", "-0.75"},
        {"0", "", 0.1, "0.2", "0.3"},
        {"2026-12-30", "2026-12-31", std::nullopt, "2027-01-01", "2027-01-02"},
        {"28.02.2028", "", 7.0, "13.03.2028", "20.03.2028"},
        {"Item 008", "Item 009", std::nullopt, "Item 010", "Item 011"},
        {"Q1", "", std::nullopt, "Q3", "Q4"},
        {"5", "x", std::nullopt, "7", "8"},  // a second cell of another kind gives no step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Grid g;
        g.setColCount(1);
        g.setRowCount(4);
        g.setCell(0, 0, QString::fromUtf8(c.first));
        // Where no second text is given the cell stays empty, and the step must then come from
        // c.step or the default.
        g.setCell(0, 1, QString::fromUtf8(c.second));
        // The grid has no heading row, so the scope begins with row 0, which holds the start of
        // the series.
        auto step = qg::fillSeriesStep(g, qg::wholeColumns(g, 0, 0), c.step);
        ASSERT_TRUE(step);
        step->redo(g);
        // The first two rows are not checked, as they hold the input or, where the second is
        // empty, a value in between.
        EXPECT_EQ(g.cell(0, 2), QString::fromUtf8(c.third));
        EXPECT_EQ(g.cell(0, 3), QString::fromUtf8(c.fourth));
    }
}

TEST(Reshape, TransformsOfOneCell) {
    using K = qg::CellTransform::Kind;
    // Trim takes blanks, tabs and no-break spaces off the ends but leaves line breaks. Upper case
    // can lengthen a text, as one sharp s becomes "SS". For the title case a hyphen begins a new
    // word, while an apostrophe or a digit does not. A suffix leaves an empty cell empty.
    const struct {
        K kind;
        const char* arg;
        const char* in;
        const char* out;
    } cases[] = {
        {K::Trim, "", " \t a b \u00a0", "a b"},
        {K::Trim, "", "\nkeeps line breaks\n", "\nkeeps line breaks\n"},
        {K::CollapseBlanks, "", "a  \t b\n\nc", "a b\n\nc"},
        {K::Upper, "", "stra\u00dfe", "STRASSE"},
        {K::Lower, "", "\u00c4RGER", "\u00e4rger"},
        {K::Title, "", "o'neil DON'T stop-GO 3rd", "O'neil Don't Stop-Go 3rd"},
        {K::Prefix, "+", "1", "+1"},
        {K::Suffix, " kg", "", ""},
        {K::Suffix, " kg", "5", "5 kg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(
            qg::CellTransform({c.kind, QString::fromUtf8(c.arg)}).apply(QString::fromUtf8(c.in)),
            QString::fromUtf8(c.out));
    }
}

// Trim passes over the cells whose bytes show nothing to trim without decoding them: the cells
// that do have blanks at an end, however written in the file, must still be found.
TEST(Reshape, TrimFindsBlanksAtTheEndsOfCellsAsTheFileWritesThem) {
    Grid g;
    // Mixes plain and quoted cells, doubled quotes, blanks inside a text, and accented letters
    // beside no-break spaces. In UTF-8 both of these have bytes above 127, so such a byte at an
    // end does not yet mean a blank.
    const QByteArray file =
        "plain,a b,\" quoted \",\"end \"\"x\"\"\"\r\n"
        " lead,tail\t,nbsp\xC2\xA0,\"\nline\n\"\r\n"
        ",\xC3\xA9t\xC3\xA9,\xC2\xA0,x\r\n";
    auto parsed = qg::parseCsv(qg::prepareCsvBytes(file), QLatin1Char(','), 100);
    ASSERT_TRUE(parsed);
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    // Asks for the edits and not for a step, so the test sees exactly which cells would be
    // changed.
    const std::vector<qg::CellEdit> edits =
        qg::transformEdits(g, qg::wholeColumns(g, 0, 3), transform(qg::CellTransform::Kind::Trim));
    // Written as column, row and new text, so that one comparison covers both the place and the
    // result.
    std::vector<QString> changed;
    for (const qg::CellEdit& e : edits)
        changed.push_back(QStringLiteral("%1,%2:%3").arg(e.col).arg(e.row).arg(e.after));
    // The cell with nothing but a no-break space becomes empty and is listed. The one with line
    // breaks at both ends is not, nor is "a b", whose blank is inside.
    EXPECT_EQ(changed, texts({"2,0:quoted", "0,1:lead", "1,1:tail", "2,1:nbsp", "2,2:"}));
}

TEST(Reshape, SplitRules) {
    qg::SplitRule widths;
    widths.kind = qg::SplitRule::Kind::Widths;
    // Cuts after 2 and after 5 characters: "abcdefg" gives "ab", "cde" and the rest "fg". A text
    // that ends sooner gives fewer parts, so "abc" has no empty third one.
    widths.widths = {2, 3};
    const struct {
        const char* name;
        qg::SplitRule rule;
        const char* in;
        QStringList out;
    } cases[] = {
        {"separator", separator(";"), "a;;b", {"a", "", "b"}},
        {"no separator in the cell", separator(";"), "ab", {"ab"}},
        {"pattern groups", pattern("(\\d+)-(\\d+)"), "x 12-34 y", {"12", "34"}},
        {"pattern without a match keeps the text", pattern("(\\d+)-(\\d+)"), "none", {"none"}},
        {"pattern matches without groups", pattern("\\d+"), "a1b22c", {"1", "22"}},
        {"widths with a rest", widths, "abcdefg", {"ab", "cde", "fg"}},
        {"widths on a short text", widths, "abc", {"ab", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A pattern with groups is searched for anywhere in the text and gives its groups; one
        // without groups gives each of its matches. A text that does not match comes back whole,
        // so nothing is lost by the split.
        EXPECT_EQ(c.rule.split(QString::fromUtf8(c.in)), c.out);
    }
}

TEST(Reshape, DuplicatesByCaseAndEndBlanks) {
    Grid g;
    g.setColCount(2);
    g.setRowCount(5);
    const char* cells[][2] = {
        {"Anna", "x"}, {"anna", "y"}, {"Anna ", "x"}, {"Anna", "x"}, {"a|", "x"}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c) g.setCell(c, r, QString::fromUtf8(cells[r][c]));
    const std::vector<int> all{0, 1, 2, 3, 4};
    // A rule holds the columns to compare, then whether case is ignored, then whether blanks at
    // the end are.
    const struct {
        qg::DuplicateRule rule;
        // repeats has the rows equal to an earlier one, which a removal would take; grouped also
        // has the first row of each such group. Comparing column 1 alone finds "x" in rows 0, 2, 3
        // and 4, so row 0 is in grouped but not in repeats.
        std::vector<int> repeats, grouped;
    } cases[] = {
        {{}, {3}, {0, 3}},
        {{{0}, true, false}, {1, 3}, {0, 1, 3}},
        {{{0}, false, true}, {2, 3}, {0, 2, 3}},
        {{{0, 1}, true, true}, {2, 3}, {0, 2, 3}},
        {{{1}}, {2, 3, 4}, {0, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        const qg::Duplicates found = qg::findDuplicates(g, all, c.rule);
        EXPECT_EQ(found.repeats, c.repeats);
        EXPECT_EQ(found.grouped, c.grouped);
    }
}

}  // namespace
