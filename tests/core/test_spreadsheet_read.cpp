// SPDX-License-Identifier: GPL-3.0-or-later
// xlsx and ods sheets read into cells as the spreadsheet shows them, and hostile files refused
// with a clear message in bounded time and memory.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>

#include "SpreadsheetFixture.h"
#include "core/Error.h"
#include "core/csv/CsvFile.h"
#include "core/sheet/SpreadsheetFile.h"
#include "core/sheet/XlsxBook.h"

namespace {

using qgtest::makeOds;
using qgtest::makeXlsx;
using qgtest::rowsOf;
using Rows = std::vector<QStringList>;

// Reads the chosen sheet and flattens the parsed result into plain string rows, so a test can
// compare a whole sheet with one EXPECT_EQ. No qg::Error is caught here: a refusal reaches the
// caller, which readError relies on.
Rows readXlsx(const QByteArray& bytes, qg::SheetChoice choice = {}) {
    return rowsOf(qg::readSpreadsheet(bytes, qg::SheetFormat::Xlsx, choice, 100).parsed);
}

// The same path for ods. With the choice left out, a book of several tables gives its first one,
// as OdsRead below expects.
Rows readOds(const QByteArray& bytes, qg::SheetChoice choice = {}) {
    return rowsOf(qg::readSpreadsheet(bytes, qg::SheetFormat::Ods, choice, 100).parsed);
}

// Turns a thrown qg::Error into its text so that refusals can be compared as strings. Other
// exception types pass through and fail the test.
QString readError(const std::function<void()>& read) {
    try {
        read();
    } catch (const qg::Error& e) {
        return e.text();
    }
    // Stands in for a message when nothing was thrown, so a file that was wrongly accepted shows
    // up as a text mismatch.
    return QStringLiteral("(no error)");
}

// Decodes the literals as UTF-8, so expected cells can be written with byte escapes such as
// \xC3\xA9.
QStringList row(std::initializer_list<const char*> cells) {
    QStringList out;
    for (const char* c : cells) out << QString::fromUtf8(c);
    return out;
}

// A cell's s attribute is a zero-based position in cellXfs, so the order of the xf entries
// matters: s=1 is the built-in date format 14, s=2 the custom date and time, s=3 the plain number
// format 0.00, s=4 the built-in time format 21. An entry inserted in the middle would change the
// format of the cells in the tests below.
const QByteArray kDateStyles =
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\\Thh:mm:ss\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/></numFmts>"
    "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
    "<xf numFmtId=\"165\"/><xf numFmtId=\"21\"><alignment/></xf></cellXfs>";

}  // namespace

TEST(XlsxRead, CellsAsTheSpreadsheetShowsThem) {
    // Cells with t="s" point here by zero-based position: 0 is "name", 3 is the text with quotes
    // and a comma. The third string spells its carriage return as _x000D_ because an XML parser
    // turns a raw CR LF into a lone LF; escaped, it comes back as "a\r\nb".
    const QByteArray strings =
        "<si><t>name</t></si>"
        "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">Caf</t></r><r><t>\xC3\xA9 </t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>KA</t></rPh></si>"
        "<si><t>a_x000D_\nb</t></si>"
        "<si><t>say \"hi\", x</t></si>";
    // Dates are day counts with the time as a fraction: 45296 is 2024-01-05, .4375 of a day is
    // 10:30 and 0.53125 is 12:45. In row 5 the value 3 occurs twice: C5 has no type and is the
    // number 3, while B5 is a shared string and gives the fourth text.
    const QByteArray data =
        // Strings: shared (rich text, phonetic guide left out, escaped CR), inline, formula.
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>inline</t></is></c>"
        "<c r=\"E1\" t=\"str\"><f>\"x\"&amp;\"y\"</f><v>xy</v></c></row>"
        // Numbers: shortest form, a number format that is no date, a formula's cached value.
        "<row r=\"2\"><c r=\"A2\"><v>1.1000000000000001</v></c><c r=\"B2\" s=\"3\"><v>2.5</v></c>"
        "<c r=\"C2\"><f>1+2</f><v>3</v></c><c r=\"D2\" t=\"n\"><v>1E+20</v></c>"
        "<c r=\"E2\"><v>-0.5</v></c></row>"
        // Booleans, errors, dates by built-in and custom formats, a time.
        "<row r=\"3\"><c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"B3\" t=\"b\"><v>0</v></c>"
        "<c r=\"C3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"D3\" s=\"1\"><v>45296</v></c>"
        "<c r=\"E3\" s=\"2\"><v>45296.4375</v></c><c r=\"F3\" s=\"4\"><v>0.53125</v></c></row>"
        // A gap of a row, a first cell in column B, cells out of order and without reference,
        // a cell with no value, an ISO date cell.
        "<row r=\"5\"><c r=\"C5\"><v>3</v></c><c r=\"B5\" t=\"s\"><v>3</v></c>"
        "<c r=\"D5\" t=\"d\"><v>2024-02-29</v></c><c r=\"E5\" s=\"1\"/></row>"
        "<row><c><v>7</v></c><c><v>8</v></c></row>";
    const Rows rows = readXlsx(makeXlsx({{QStringLiteral("Data"), data}}, strings, kDateStyles));
    // F3 is the rightmost cell, so each row is padded to six columns. The absent row 4 comes back
    // as empty cells, which keeps row 5 in its place. The last row has no number and follows as
    // row 6, its cells filling from column A. E5 has a date style but no value and stays empty.
    const Rows want{
        row({"name", "Caf\xC3\xA9 ", "a\r\nb", "inline", "xy", ""}),
        row({"1.1", "2.5", "3", "100000000000000000000", "-0.5", ""}),
        row({"TRUE", "FALSE", "#DIV/0!", "2024-01-05", "2024-01-05T10:30:00", "12:45:00"}),
        row({"", "", "", "", "", ""}),
        row({"", "say \"hi\", x", "3", "2024-02-29", "", ""}),
        row({"7", "8", "", "", "", ""}),
    };
    EXPECT_EQ(rows, want);
}

TEST(XlsxRead, DatesOfThe1904System) {
    // In the 1904 system day 0 is 1904-01-01, which lies 1462 days after the start of the usual
    // count: 2024-01-01 is 45292 there and 43830 here. Read by the usual count, 43830 would come
    // out as 2019-12-31.
    const QByteArray data =
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c>"
        "<c r=\"B1\" s=\"1\"><v>43830</v></c></row>";
    // The last argument marks the workbook as using the 1904 system; the style table is the same
    // as in the test above, so s=1 is again a date.
    EXPECT_EQ(readXlsx(makeXlsx({{QStringLiteral("S"), data}}, {}, kDateStyles, true)),
              Rows{row({"1904-01-01", "2024-01-01"})});
}

TEST(XlsxRead, SheetsArePickedByPositionNameOrNumber) {
    // Each sheet holds one inline text in A1, so the cell that is read tells which sheet was
    // picked.
    const auto sheet = [](const char* text) {
        return QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>") + text +
               "</t></is></c></row>";
    };
    // The third entry is a chart sheet. It is left out of the sheet names and out of the count, so
    // "Three" is the third sheet although it stands fourth in the book.
    const QByteArray book = makeXlsx({{QStringLiteral("One"), sheet("first")},
                                      {QStringLiteral("2"), sheet("named two")},
                                      {QStringLiteral("Chart"), {}, true},
                                      {QStringLiteral("Three"), sheet("third")}});
    EXPECT_EQ(qg::spreadsheetSheetNames(book, qg::SheetFormat::Xlsx),
              QStringList({QStringLiteral("One"), QStringLiteral("2"), QStringLiteral("Three")}));
    // The index counts from 0 and a number given as text counts from 1: index 2 and "3" both give
    // "Three". Index -1 leaves the choice to the text, and with an empty text too the first sheet
    // is read. Index 3 is reported as sheet 4, in the user's counting.
    const struct {
        int index;
        const char* sheet;
        const char* cell;  // or the error
    } cases[] = {
        {-1, "", "first"},
        {2, "", "third"},
        {-1, "Three", "third"},
        {-1, "2", "named two"},  // a name comes before a number
        {-1, "3", "third"},
        {-1, "Chart", "it has no sheet \"Chart\" (its sheets: One, 2, Three)"},
        {-1, "0", "it has no sheet \"0\" (its sheets: One, 2, Three)"},
        {3, "", "it has no sheet 4 (it has 3)"},
    };
    for (const auto& c : cases) {
        // Stays empty when the read throws, since the assignment is then never reached. That is
        // how the check below knows whether to compare the cell or the error.
        QString got;
        const QString error = readError([&] {
            got = readXlsx(book, {c.index, QString::fromUtf8(c.sheet)}).at(0).at(0);
        });
        // No expected cell is empty, so an empty result means a refusal. If a cell were read as
        // empty without an error, "(no error)" would be compared and the case would fail.
        EXPECT_EQ(got.isEmpty() ? error : got, QString::fromUtf8(c.cell)) << c.index << c.sheet;
    }
}

TEST(OdsRead, CellsAsTheSpreadsheetShowsThem) {
    // ce1 shows date and time to the minute, ce2 only a date, and ce4 hours and minutes. ce3 names
    // no format of its own and has to find N2 through its parent ce2. N3 turns off
    // truncate-on-overflow, so hours may run past 24.
    const QByteArray styles =
        "<number:date-style style:name=\"N1\"><number:year/><number:text>-</number:text>"
        "<number:month/><number:text>-</number:text><number:day/><number:text>T</number:text>"
        "<number:hours/><number:text>:</number:text><number:minutes/></number:date-style>"
        "<number:date-style style:name=\"N2\"><number:day/><number:text>.</number:text>"
        "<number:month/><number:text>.</number:text><number:year/></number:date-style>"
        "<number:time-style style:name=\"N3\" number:truncate-on-overflow=\"false\">"
        "<number:hours/><number:text>:</number:text><number:minutes/></number:time-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" "
        "style:data-style-name=\"N1\"/>"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" "
        "style:data-style-name=\"N2\"/>"
        "<style:style style:name=\"ce3\" style:family=\"table-cell\" "
        "style:parent-style-name=\"ce2\"/>"
        "<style:style style:name=\"ce4\" style:family=\"table-cell\" "
        "style:data-style-name=\"N3\"/>";
    // The typed value wins over the shown text: 1.10 is read as 1.1 and 25% as 0.25. The fourth
    // column's default style is ce2. The rows add up to 1 + 2 + 2 + 1 + 1048570 = 1048576, exactly
    // the height of a full sheet, so the trailing block must be counted without being built as
    // cells.
    const QByteArray tables =
        "<table:table table:name=\"First\"><table:table-column "
        "table:number-columns-repeated=\"3\"/>"
        "<table:table-column table:default-cell-style-name=\"ce2\"/>"
        "<table:table-header-rows><table:table-row>"
        "<table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"3\"/>b"
        "<text:tab/>c<text:line-break/>d</text:p><text:p><text:span>e</text:span> f</text:p>"
        "<office:annotation><text:p>a note</text:p></office:annotation></table:table-cell>"
        "<table:table-cell office:value-type=\"float\" office:value=\"1.1000000000000001\">"
        "<text:p>1.10</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\">"
        "<text:p>25%</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-05\">"
        "<text:p>05.01.2024</text:p></table:table-cell>"
        "</table:table-row></table:table-header-rows>"
        // Equal cells and equal rows given once with a count.
        "<table:table-row table:number-rows-repeated=\"2\">"
        "<table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"boolean\" "
        "office:boolean-value=\"true\"><text:p>TRUE</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" "
        "office:date-value=\"2024-01-05T10:30:00\"><text:p>x</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"ce3\" office:value-type=\"date\" "
        "office:date-value=\"2024-01-05T10:30:00\"><text:p>x</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>"
        "<table:table-row><table:covered-table-cell/>"
        "<table:table-cell office:value-type=\"time\" office:time-value=\"PT12H45M00S\">"
        "<text:p>12:45:00 PM</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"ce4\" office:value-type=\"time\" "
        "office:time-value=\"PT36H00M00S\"><text:p>36:00</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\" office:string-value=\"\">"
        "<text:p>#DIV/0!</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"16000\"/></table:table-row>"
        // What LibreOffice writes after the last row: empty rows to the end of the sheet.
        "<table:table-row table:number-rows-repeated=\"1048570\">"
        "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
        "</table:table>"
        "<table:table table:name=\"Second\"><table:table-row><table:table-cell "
        "office:value-type=\"currency\" office:value=\"-12.5\"><text:p>-12,50 \xE2\x82\xAC</text:p>"
        "</table:table-cell></table:table-row></table:table>";
    const QByteArray book = makeOds(tables, styles);
    EXPECT_EQ(qg::spreadsheetSheetNames(book, qg::SheetFormat::Ods),
              QStringList({QStringLiteral("First"), QStringLiteral("Second")}));
    // The format decides which parts of a date are kept, not their order: N2 is day.month.year,
    // yet the cell reads 2024-01-05 and loses its time. Two paragraphs are joined by a line break
    // and the note is dropped. Empty rows between filled ones stay, while trailing empty rows and
    // columns disappear. The covered cell still takes up a column, so 12:45:00 stands in the
    // second.
    const Rows want{
        row({"a   b\tc\nd\ne f", "1.1", "0.25", "2024-01-05"}),
        row({"TRUE", "TRUE", "2024-01-05T10:30", "2024-01-05"}),
        row({"TRUE", "TRUE", "2024-01-05T10:30", "2024-01-05"}),
        row({"", "", "", ""}),
        row({"", "", "", ""}),
        row({"", "12:45:00", "36:00", "#DIV/0!"}),
    };
    EXPECT_EQ(readOds(book), want);
    // A currency cell gives its bare value, without the euro sign or the decimal comma of its
    // shown text.
    EXPECT_EQ(readOds(book, {-1, QStringLiteral("Second")}), Rows{row({"-12.5"})});
}

namespace {

// One file to be refused. The bytes come from a function, so each file is built when its turn
// comes and outside the measured time.
struct HostileCase {
    const char* name;
    std::function<QByteArray()> make;
    qg::SheetFormat format;
    // An empty initialiser keeps the reader's own limits; cases that test a limit pass
    // smallLimits() so that their files can stay small.
    qg::SheetLimits limits;
    // Compared as a prefix, so a message may stop before wording that comes from the XML parser.
    const char* message;  // what the error says
};

qg::SheetLimits smallLimits() {
    qg::SheetLimits limits;
    limits.maxPartBytes = 64 * 1024;
    limits.maxTextBytes = 1000;
    return limits;
}

// The sheet is named "S" because the expected messages quote that name.
QByteArray xlsxOfRows(const QByteArray& rows) {
    return makeXlsx({{QStringLiteral("S"), rows}});
}

// A workbook part with a document type declaration in front of its root.
QByteArray xlsxWithDoctype(const char* doctype) {
    const QByteArray good = xlsxOfRows("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    qgtest::Parts parts{{QStringLiteral("xl/workbook.xml"),
                         QByteArray("<?xml version=\"1.0\"?>") + doctype + "<workbook xmlns=\"" +
                             qgtest::kMainNs + "\"><sheets/></workbook>"}};
    return qgtest::makeZip(parts);
}

// A stored part whose sizes in the zip say less than it holds: its bytes would run on past
// what the container promised.
QByteArray xlsxWithPartLongerThanItClaims() {
    // The part really holds 5011 bytes, 5000 spaces and the 11 of the root element. Passing false
    // stores it uncompressed.
    QByteArray bytes = qgtest::makeZip(
        {{QStringLiteral("xl/workbook.xml"), QByteArray(5000, ' ') + "<workbook/>"}}, false);
    // Patch the uncompressed size in the local header (offset 22) and the central directory
    // entry (offset 24 after its signature).
    const auto patch = [&](qsizetype at) {
        // The size is a four-byte little-endian number, so 10 goes into the first byte and the
        // other three are cleared. The compressed size is left alone and still covers all the
        // data.
        bytes[at] = 10;
        bytes[at + 1] = 0;
        bytes[at + 2] = 0;
        bytes[at + 3] = 0;
    };
    // The zip has a single part, so its local header starts at byte 0 and there is one central
    // directory entry to find. Both places must claim the same 10 bytes, or the two headers would
    // contradict each other.
    patch(22);
    patch(bytes.indexOf(QByteArray("PK\x01\x02", 4)) + 24);
    return bytes;
}

}  // namespace

TEST(SpreadsheetHostile, RefusedWithAClearMessageInBoundedTime) {
    const auto ods = qg::SheetFormat::Ods;
    const auto xlsx = qg::SheetFormat::Xlsx;
    // A valid workbook, cut in half by the first case. A zip keeps its directory at the end, so
    // the front half has lost it and is no longer recognised as an archive.
    const QByteArray oneCell = xlsxOfRows("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    const std::vector<HostileCase> cases{
        {"cut off",
         [&] { return oneCell.left(oneCell.size() / 2); },
         xlsx,
         {},
         "its zip container is damaged (Not a zip archive)"},
        {"no zip",
         [] { return QByteArray("PK\x03\x04 and then text"); },
         xlsx,
         {},
         "its zip container is damaged (Not a zip archive)"},
        {"a zip of something else",
         [] {
             return qgtest::makeZip({{QStringLiteral("hello.txt"), "hello"}});
         },
         xlsx,
         {},
         "it is a zip file, but no Excel workbook (it has no xl/workbook.xml)"},
        {"an ods without content",
         [] {
             return qgtest::makeZip({{QStringLiteral("mimetype"), "x"}});
         },
         ods,
         {},
         "it is a zip file, but no OpenDocument spreadsheet (it has no content.xml)"},
        {"a workbook without sheets",
         [] { return xlsxWithDoctype(""); },
         xlsx,
         {},
         "it has no sheet"},
        {"zip bomb: a part that unpacks to far more than it may",
         [] {
             // Each row takes 31 bytes plus the digits of its number, 708,894 bytes for 20000
             // rows; with the XML around them that is the 709.1 KB in the message. The repetitive
             // text packs small, so the limit has to be applied to the unpacked size.
             QByteArray rows;
             for (int r = 1; r <= 20000; ++r)
                 rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>1</v></c></row>";
             return xlsxOfRows(rows);
         },
         xlsx, smallLimits(),
         "its part xl/worksheets/sheet1.xml would unpack to 709.1 KB, more than the 65.5 KB it "
         "may have"},
        {"a part longer than it claims",
         xlsxWithPartLongerThanItClaims,
         xlsx,
         {},
         "its part xl/workbook.xml unpacks to more than the 10 bytes it claims, so it is not "
         "read"},
        {"billion laughs",
         [] {
             // Each level multiplies by ten: a is 10 characters, b is 100 and c is 1000. The body
             // uses none of them, so the refusal must come from the declaration and not from any
             // expansion.
             return xlsxWithDoctype(
                 "<!DOCTYPE workbook [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;"
                 "&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>");
         },
         xlsx,
         {},
         "its part xl/workbook.xml is not valid (line 1: it holds a document type declaration, "
         "which a spreadsheet never has)"},
        {"an outside entity",
         [] {
             // Expects the same message as the nested entities: what the declaration contains
             // makes no difference.
             return xlsxWithDoctype(
                 "<!DOCTYPE workbook [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>");
         },
         xlsx,
         {},
         "its part xl/workbook.xml is not valid (line 1: it holds a document type declaration, "
         "which a spreadsheet never has)"},
        {"an undeclared entity",
         [] { return xlsxOfRows("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&x;</v></c></row>"); },
         xlsx,
         {},
         "its part xl/worksheets/sheet1.xml is not valid (line 2: "},
        {"a sheet claiming 10^9 rows",
         [] { return xlsxOfRows("<row r=\"1000000000\"><c r=\"A1000000000\"><v>1</v></c></row>"); },
         xlsx,
         {},
         "the sheet \"S\" reaches row 1,000,000,000, beyond the 1,048,576 rows a sheet can have"},
        {"a cell beyond the last column",
         [] { return xlsxOfRows("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"); },
         xlsx,
         {},
         "the sheet \"S\" reaches column 16,385, beyond the 16,384 columns a sheet can have"},
        {"rows out of order",
         [] {
             // A gap before the first row is allowed, so starting at row 5 is fine; only the step
             // back to row 3 is refused.
             return xlsxOfRows(
                 "<row r=\"5\"><c><v>1</v></c></row><row r=\"3\"><c><v>1</v></c>"
                 "</row>");
         },
         xlsx,
         {},
         "the rows of the sheet \"S\" are out of order (row 3 comes after row 5)"},
        {"a cell in the wrong row",
         [] { return xlsxOfRows("<row r=\"2\"><c r=\"A7\"><v>1</v></c></row>"); },
         xlsx,
         {},
         "its part xl/worksheets/sheet1.xml is not valid (line 2: the cell A7 stands in row 2)"},
        {"a shared string that is not there",
         [] {
             // The table holds one string, at position 0, so position 5 points past its end.
             return makeXlsx(
                 {{QStringLiteral("S"), "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>"}},
                 "<si><t>only</t></si>");
         },
         xlsx,
         {},
         "a cell refers to the shared string \"5\", which is not there"},
        {"XML cut off",
         [] {
             return qgtest::makeZip(
                 {{QStringLiteral("xl/workbook.xml"), "<workbook><sheets><sheet name=\"a\""}});
         },
         xlsx,
         {},
         "its part xl/workbook.xml is not valid (line 1: it ends before its XML does)"},
        {"text beyond the limit",
         [] {
             // 40 rows of 40 characters make 1600 bytes of text, over the limit of 1000, while the
             // whole part stays at a few kilobytes and well under maxPartBytes. So it is the text
             // limit that answers here.
             QByteArray rows;
             for (int r = 1; r <= 40; ++r)
                 rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"inlineStr\"><is><t>" +
                         QByteArray(40, 'x') +
                         "</t></is></c>"
                         "</row>";
             return xlsxOfRows(rows);
         },
         xlsx, smallLimits(),
         "the sheet \"S\" holds more than 1.0 KB of text, more than is read at once"},
        {"10^9 repeated rows with text",
         [] {
             // A few hundred bytes of XML ask for a billion rows. The repeat count must be checked
             // against the sheet's height before any row is copied.
             return makeOds(
                 "<table:table table:name=\"T\"><table:table-row "
                 "table:number-rows-repeated=\"1000000000\"><table:table-cell "
                 "office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
                 "</table:table-row></table:table>");
         },
         ods,
         {},
         "the sheet \"T\" reaches row 1,000,000,000, beyond the 1,048,576 rows a sheet can have"},
        {"10^9 repeated cells with text",
         [] {
             return makeOds(
                 "<table:table table:name=\"T\"><table:table-row><table:table-cell "
                 "table:number-columns-repeated=\"1000000000\" office:value-type=\"string\">"
                 "<text:p>x</text:p></table:table-cell></table:table-row></table:table>");
         },
         ods,
         {},
         "the sheet \"T\" reaches column 1,000,000,000, beyond the 16,384 columns a sheet can "
         "have"},
        {"rows repeated into more text than may be read",
         [] {
             // A million rows of 100 cells fit within the row and column limits, but would make
             // 100 million characters out of one. The text has to be counted with its repeats, not
             // as it stands in the file.
             return makeOds(
                 "<table:table table:name=\"T\"><table:table-row "
                 "table:number-rows-repeated=\"1000000\"><table:table-cell "
                 "table:number-columns-repeated=\"100\" office:value-type=\"string\">"
                 "<text:p>x</text:p></table:table-cell></table:table-row></table:table>");
         },
         ods, smallLimits(),
         "the sheet \"T\" holds more than 1.0 KB of text, more than is read at once"},
    };
    for (const HostileCase& c : cases) {
        // Built before the clock starts, so that making the larger files does not count against
        // the reader.
        const QByteArray bytes = c.make();
        const auto begin = std::chrono::steady_clock::now();
        // The result is thrown away, since only the refusal matters. A file that is accepted gives
        // "(no error)", which matches no expected message.
        const QString message =
            readError([&] { qg::readSpreadsheet(bytes, c.format, {}, 100, {}, c.limits); });
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message)))
            << c.name << ": " << message.toStdString();
        // A generous bound: it only tells a refusal from a reader that ran on.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5)) << c.name;
    }
}

TEST(SpreadsheetOpen, ASheetOpensAsANewCsvDocumentThroughTheOnePath) {
    // The directory and the files in it are removed when this object goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    // Opening with WriteOnly empties the file first, so each call replaces the book at the same
    // path. A failed ASSERT_TRUE leaves only this lambda, and the test would go on with the old
    // content.
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The first cell contains the separator the document will get. It must arrive as one cell and
    // not be split at the comma.
    write(makeXlsx({{QStringLiteral("Only"),
                     "<row r=\"1\"><c t=\"inlineStr\"><is><t>a,b</t></is></c><c><v>2</v></c>"
                     "</row><row r=\"2\"><c><v>3</v></c></row>"}}));
    EXPECT_EQ(qg::spreadsheetFormatOfFile(path), qg::SheetFormat::Xlsx);
    qg::OpenedCsv opened = qg::openCsvFile(path);
    EXPECT_EQ(opened.sheetFormat, qg::SheetFormat::Xlsx);
    EXPECT_EQ(opened.sheetName, QStringLiteral("Only"));
    EXPECT_EQ(opened.separator, QLatin1Char(','));
    EXPECT_EQ(opened.encoding, qg::TextEncoding::Utf8);
    // Moves the parsed content out, so checks on the other fields of opened come before this line.
    // The second row is padded to the width of the first.
    EXPECT_EQ(rowsOf(std::move(opened.parsed)), (Rows{row({"a,b", "2"}), row({"3", ""})}));

    // A stop asked for while reading gives nothing, and no error.
    qg::OpenCsvOptions stop;
    // Returning false from the progress callback is the request to stop.
    stop.progress = [](qint64, qint64) { return false; };
    const qg::OpenedCsv stopped = qg::openCsvFile(path, stop);
    // The caller has to look at cancelled before using parsed, which is empty after a stop.
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.parsed);

    // An error names the file.
    write(QByteArray("PK\x03\x04"));
    EXPECT_EQ(readError([&] { qg::openCsvFile(path); }),
              QStringLiteral("Cannot open file \"%1\". The spreadsheet cannot be read: its zip "
                             "container is damaged (Not a zip archive)")
                  .arg(path));

    // Text named like a spreadsheet is still text, and a spreadsheet under another name is
    // recognised by what it holds.
    write("x;y\n");
    // The path still ends in .xlsx, but the content is plain text. It then goes through the
    // ordinary CSV route, where the semicolon is found as separator.
    EXPECT_EQ(qg::spreadsheetFormatOfFile(path), qg::SheetFormat::None);
    EXPECT_EQ(qg::openCsvFile(path).separator, QLatin1Char(';'));
    const QString renamed = dir.filePath(QStringLiteral("book.dat"));
    {
        // The inner block closes the file, which flushes it to disk before it is read back by
        // name.
        QFile file(renamed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(makeXlsx({{QStringLiteral("S"), "<row r=\"1\"><c><v>1</v></c></row>"}}));
    }
    EXPECT_EQ(qg::spreadsheetFormatOfFile(renamed), qg::SheetFormat::Xlsx);
    EXPECT_EQ(qg::openCsvFile(renamed).sheetName, QStringLiteral("S"));
}
