// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPalette>
#include <QProcess>
#include <QToolButton>

#include "core/TextCodec.h"
#include "grid/GridLook.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;
using Answer = qg::Prompts::Answer;

namespace {

// Exports the grid through the Export command and checks the files it writes, the questions it
// asks first and the entry it remembers for next time. The entry picked in the dialog and the
// typed name together decide format and file name. Then come the question about an existing file
// and, depending on the format, questions about lost characters or numbers. Answers are queued in
// prompts before the command runs, and prompts.last() shows the final box. Listing the folder
// afterwards shows that no extra file was left behind.
const char* const kExportFilters =
    "Excel format (*.xls)|*.xls|Html documents (*.html)|*.html|Xml format (*.xml)|*.xml|"
    "Tab-separated file (*.tsv *.tab)|*.tsv;*.tab|JSON file (*.json)|*.json|Markdown table "
    "(*.md)|*.md|Excel workbook (*.xlsx)|*.xlsx";

// The first bytes that tell the three formats apart.
const QByteArray kXlsStart = QByteArray::fromHex("0908080000001000");
const QByteArray kHtmlStart = "<!DOCTYPE html PUBLIC";
const QByteArray kXmlStart = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n";

class ExportCommand : public FormFixture {
  protected:
    // The filter counts the entries of kExportFilters from 1: 1 is xls, 2 html, 3 xml, 4
    // tab-separated, 5 JSON, 6 Markdown and 7 xlsx. Questions that follow the file dialog need
    // their answers queued before this call.
    void exportAs(const QString& path, int filter) {
        prompts.fileAnswers = {ScriptedPrompts::choose(path, filter)};
        action("Export1")->trigger();
    }
    // Lists plain files only, sorted by name, so that one comparison also catches a temporary file
    // left behind.
    QStringList files() { return QDir(dir.path()).entryList(QDir::Files); }
};

// An export through the dialog's entry filter of the name typed, the file it gives and how that
// file starts.
struct ExportCase {
    int filter;
    const char* typed;
    const char* written;
    QByteArray start;
};

TEST_F(ExportCommand, EachEntryWritesItsFormatUnderItsExtensionAndIsRemembered) {
    const ExportCase cases[] = {
        {1, "sheet", "sheet.xls", kXlsStart},
        {2, "page", "page.html", kHtmlStart},
        {3, "data", "data.xml", kXmlStart},
        // A name that already ends in the extension keeps it.
        {2, "report.html", "report.html", kHtmlStart},
        {3, "REPORT.XML", "REPORT.XML", kXmlStart},
        {1, "table.csv", "table.csv.xls", kXlsStart},
    };
    start();
    EXPECT_TRUE(action("Export1")->isEnabled());
    EXPECT_TRUE(toolButton("ToolButton5")->isEnabled());
    EXPECT_EQ(action("Export1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    int remembered = 0;  // fresh settings: the first entry
    for (const ExportCase& c : cases) {
        exportAs(tempPath(c.typed), c.filter);
        const auto& dialog = prompts.last();
        EXPECT_EQ(dialog.kind, "save") << c.typed;  // no question: nothing was there
        EXPECT_EQ(dialog.title, "Export...");
        EXPECT_EQ(dialog.text, kExportFilters);
        // The dialog has to come up with the entry of the round before, so the value is compared
        // first and updated at the end of the loop.
        EXPECT_EQ(dialog.filterIndex, remembered) << c.typed;
        EXPECT_TRUE(readFile(tempPath(c.written)).startsWith(c.start)) << c.written;
        EXPECT_EQ(form->exports().lastFormatId, c.filter);
        remembered = c.filter;
    }
    // Six different names give six files; a second file written beside one of them would raise the
    // count.
    EXPECT_EQ(files().size(), 6);
}

TEST_F(ExportCommand, ExistingTargetIsAskedAboutAndNoLeavesItUntouched) {
    start();
    grid().setCell(0, 0, "new");
    const QString target = writeFile("out.xml", "old");
    // No comes first, so the old file is still there for the round with Yes.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        prompts.questionAnswers = {answer};
        // Typed without an extension: ".xml" is added before the check for an existing file, so
        // the question names out.xml.
        exportAs(tempPath("out"), 3);
        const auto& question = prompts.last();
        EXPECT_EQ(question.kind, "question");
        EXPECT_EQ(question.title, "Save as...");
        EXPECT_EQ(question.text, target + " exists. Overwrite this file?");
        EXPECT_EQ(question.icon, qg::Prompts::Icon::Question);
        EXPECT_EQ(form->exports().lastFormatId, 3);  // remembered after No too
        if (answer == Answer::No) {
            EXPECT_EQ(readFile(target), "old");
        }
    }
    EXPECT_TRUE(readFile(target).startsWith(kXmlStart));
    // The file counts columns and rows from 1, so the cell at 0, 0 stands as column 1, row 1.
    EXPECT_TRUE(readFile(target).contains(" <Cell col=\"1\" row=\"1\">new</Cell>\r\n"));
    EXPECT_EQ(files(), QStringList{"out.xml"});
}

TEST_F(ExportCommand, PickedExistingFileKeepsItsNameWhateverTheEntry) {
    start();
    const QString picked = writeFile("data.txt", "old");
    prompts.questionAnswers = {Answer::Yes};
    // The file exists under exactly this name, so it counts as picked and no ".xls" is added.
    exportAs(picked, 1);
    EXPECT_EQ(prompts.last().text, picked + " exists. Overwrite this file?");
    EXPECT_TRUE(readFile(picked).startsWith(kXlsStart));
    // An empty grid of 24 rows and 6 columns: 144 cells of 12 bytes each make 1728, and 16 bytes
    // around them give 1744.
    EXPECT_EQ(readFile(picked).size(), 1744);
    EXPECT_EQ(files(), QStringList{"data.txt"});
}

TEST_F(ExportCommand, ANameEndingInAnotherFormatsExtensionWritesThatFormat) {
    const ExportCase cases[] = {
        {1, "people.html", "people.html", kHtmlStart},
        {2, "people.XML", "people.XML", kXmlStart},
        {3, "people.xls", "people.xls", kXlsStart},
        // CSV is not an entry of Export: the name is kept as typed and the entry's extension added.
        {1, "people.csv", "people.csv.xls", kXlsStart},
    };
    start();
    for (const ExportCase& c : cases) {
        // The extension typed wins over the entry: entry 1 stands for Excel, yet people.html
        // becomes an HTML page.
        exportAs(tempPath(c.typed), c.filter);
        EXPECT_EQ(prompts.last().kind, "save") << c.typed;
        EXPECT_TRUE(readFile(tempPath(c.written)).startsWith(c.start)) << c.written;
        EXPECT_EQ(form->exports().lastFormatId, c.filter) << "the entry chosen is remembered";
    }
    // A picked existing file is written in the format its name says, after the question.
    const QString picked = writeFile("data.xml", "old");
    prompts.questionAnswers = {Answer::Yes};
    // Entry 1 asks for Excel, but the name ends in .xml and decides the format.
    exportAs(picked, 1);
    EXPECT_EQ(prompts.last().text, picked + " exists. Overwrite this file?");
    EXPECT_TRUE(readFile(picked).startsWith(kXmlStart));
    // Four exports under typed names and the replaced data.xml.
    EXPECT_EQ(files().size(), 5);
}

TEST_F(ExportCommand, CancelWritesNothingAndForgetsNothing) {
    start();
    exportAs(tempPath("a"), 2);
    ASSERT_EQ(form->exports().lastFormatId, 2);
    prompts.fileAnswers = {ScriptedPrompts::cancel()};
    action("Export1")->trigger();
    EXPECT_EQ(prompts.last().kind, "save");
    // The dialog offers the entry of the first export again, and cancelling does not reset it.
    EXPECT_EQ(prompts.last().filterIndex, 2);
    EXPECT_EQ(form->exports().lastFormatId, 2);
    EXPECT_EQ(files(), QStringList{"a.html"});
}

TEST_F(ExportCommand, AnIndexOutsideTheListWritesNothingButIsRemembered) {
    start();
    // The list has seven entries, so 9 matches none. The command ends after the file dialog,
    // without an error box.
    exportAs(tempPath("x"), 9);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(form->exports().lastFormatId, 9);
}

TEST_F(ExportCommand, WriteErrorsAndRefusalsGoToTheErrorBoxAndLeaveNoFile) {
    start();
    // The folder in this path does not exist, so the file cannot be created. The message has to
    // name the full target, with the extension that was added.
    const QString missing = tempPath("nofolder/out");
    exportAs(missing, 3);
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().title, "Quillgrid");
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Error);
    EXPECT_TRUE(
        prompts.last().text.startsWith(QString("Cannot create file \"%1.xml\". ").arg(missing)))
        << prompts.last().text.toStdString();
    // The error abandons the command before it remembers the entry.
    EXPECT_EQ(form->exports().lastFormatId, 0);

    // Column 1 and row 2 counted from 0 are column 2 and row 3 in the message. The 70000
    // characters take one byte each and exceed the limit of 65527.
    grid().setCell(1, 2, QString(70000, 'x'));
    const QString kept = writeFile("big.xls", "old");
    prompts.questionAnswers = {Answer::Yes};
    exportAs(kept, 1);
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().text,
              "Cannot export to Excel format: the cell in column 2, row 3 holds 70000 bytes of "
              "text, the format holds at most 65527 in a cell.");
    // The question was answered with Yes, yet the old content is still there: a refused export
    // must not touch the target.
    EXPECT_EQ(readFile(kept), "old");
    EXPECT_EQ(files(), QStringList{"big.xls"});
}

TEST_F(ExportCommand, ExcelAsksBeforeWritingQuestionMarksForLostCharacters) {
    start();
    // The sign has a place in Windows-1252 (byte 80), so this cell does not count among the two
    // lost ones.
    grid().setCell(2, 1, QString::fromUtf8("\xE2\x82\xAC 5"));  // the euro sign fits
    grid().setCell(1, 2, QString::fromUtf8("\xCE\xA9mega"));
    // Cells are looked through row by row. The one in column 2, row 3 is therefore named first,
    // although this one stands further left, in row 4.
    grid().setCell(0, 3, QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"));
    const QString question =
        "2 cells hold characters that an Excel worksheet cannot hold, the first in column 2, "
        "row 3. Export anyway with \"?\" in their place?";
    struct Case {
        Answer answer;
        bool written;
    } cases[] = {{Answer::No, false}, {Answer::Yes, true}};
    // No leaves no file, so the second round brings no question about overwriting, and the last
    // prompt is the warning both times.
    for (const Case& c : cases) {
        prompts.questionAnswers = {c.answer};
        exportAs(tempPath("lossy"), 1);
        EXPECT_EQ(prompts.last().kind, "question");
        EXPECT_EQ(prompts.last().title, "Export...");
        EXPECT_EQ(prompts.last().text, question);
        EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Warning);
        ASSERT_EQ(QFile::exists(tempPath("lossy.xls")), c.written);
    }
    EXPECT_TRUE(readFile(tempPath("lossy.xls")).contains("?mega"));
    // Nothing lost, nothing asked.
    grid().setCell(1, 2, "omega");
    grid().setCell(0, 3, "");
    // Emptied so that the count below covers only the next export. That one uses a new name, which
    // keeps the overwrite question away.
    prompts.shown.clear();
    exportAs(tempPath("clean"), 1);
    EXPECT_EQ(prompts.shown.size(), 1u);  // the file dialog only
    EXPECT_TRUE(QFile::exists(tempPath("clean.xls")));
}

TEST_F(ExportCommand, PageCarriesTheWindowColoursDocumentNameAndHomepage) {
    start();
    // The ampersand checks that the name is escaped in the title of the page.
    doc().setPath(tempPath("R&D.csv"));
    // Navy lines, and a system colour for the text: written as what it stands for now.
    form->look().setColors({0x00800000, 0x00C0FFC0, qg::ClBtnFace});
    form->maker().homepage = "https://example.org/q?a=1&b=2";
    grid().setFixedRows(1);
    exportAs(tempPath("page"), 2);
    const QByteArray page = readFile(tempPath("page.html"));
    // Taken from the running application, since the system colour depends on the theme in use.
    const QByteArray face = QApplication::palette().color(QPalette::Window).name().toUtf8();
    EXPECT_TRUE(page.contains("<title>Quillgrid v2.3 export: R&amp;D.csv</title>\r\n"));
    EXPECT_TRUE(page.contains("font-size: 12px;color: " + face + ";}\r\n"));
    EXPECT_TRUE(page.contains("text-align: left; background: " + face + "; border"));
    EXPECT_TRUE(page.contains(".bg1 {background: navy;}\r\n"));
    EXPECT_TRUE(page.contains(".bg2 {background: #c0ffc0;}\r\n"));
    EXPECT_TRUE(page.contains("  <tr class=\"fix\">\r\n"));
    EXPECT_TRUE(page.contains("<a href=\"https://example.org/q?a=1&amp;b=2\">"));
}

TEST_F(ExportCommand, XmlCarriesTodaysShortDate) {
    start();
    exportAs(tempPath("d"), 3);
    // The short date looks different from one locale to another, so the expected text is built
    // with the same system locale and not written out.
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_TRUE(readFile(tempPath("d.xml"))
                    .contains("<!-- Creator: Quillgrid v2.3 " + today.toUtf8() + " -->\r\n"));
}

// The newer entries: JSON keyed by the heading row when it is on; xlsx asks whether numbers are
// written as numbers (Cancel writes nothing).
TEST_F(ExportCommand, JsonFollowsTheHeadingAndXlsxAsksAboutNumbers) {
    start();
    grid().setCell(0, 0, "id");
    grid().setCell(1, 0, "amount");
    grid().setCell(0, 1, "007");
    grid().setCell(1, 1, "12.5");
    // Cuts the grid down to the four filled cells, so that the exact comparison below has no empty
    // rows or columns in it.
    grid().setRowCount(2);
    grid().setColCount(2);
    exportAs(tempPath("rows"), 5);
    // Without a heading each row is a plain list. Once Label1 is on, the first row gives the keys
    // and is no longer written as data. In both forms "007" and "12.5" stay strings.
    EXPECT_EQ(readFile(tempPath("rows.json")),
              "[\n  [\"id\", \"amount\"],\n  [\"007\", \"12.5\"]\n]\n");
    action("Label1")->trigger();
    exportAs(tempPath("keyed"), 5);
    EXPECT_EQ(readFile(tempPath("keyed.json")),
              "[\n  {\"id\": \"007\", \"amount\": \"12.5\"}\n]\n");
    exportAs(tempPath("table"), 6);
    EXPECT_TRUE(readFile(tempPath("table.md")).startsWith("| id | amount |\n| --- | --- |\n"));

    struct Case {
        Answer answer;
        const char* name;
        const char* cell;  // how B2 stands in the sheet; null: no file
    };
    // Yes and No differ in how 12.5 is stored in cell B2: as a bare value or as an inline string.
    const Case cases[] = {
        {Answer::Yes, "numbers", "<c r=\"B2\"><v>12.5</v></c>"},
        {Answer::No, "texts", "<c r=\"B2\" t=\"inlineStr\"><is><t>12.5</t></is></c>"},
        {Answer::Cancel, "none", nullptr},
    };
    for (const Case& c : cases) {
        prompts.questionAnswers = {c.answer};
        exportAs(tempPath(c.name), 7);
        EXPECT_EQ(prompts.last().kind, "question") << c.name;
        EXPECT_EQ(prompts.last().text,
                  "Write the cells that hold numbers as numbers? With No, every cell is written "
                  "as text, as it stands.");
        // The entry chosen was the seventh, but the id kept for it is 8: place in the list and
        // format id are not the same here, as they are for entries 1 to 3. It is kept after Cancel
        // too.
        EXPECT_EQ(form->exports().lastFormatId, 8);
        const QString path = tempPath(QString::fromLatin1(c.name) + ".xlsx");
        if (!c.cell) {
            EXPECT_FALSE(QFileInfo::exists(path));
            continue;
        }
        // An xlsx file is a zip archive, so the sheet is read with the unzip program. If that
        // cannot be started, waitForFinished() returns false and the assertion ends the test.
        QProcess unzip;
        unzip.start("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
        ASSERT_TRUE(unzip.waitForFinished(60000));
        const QByteArray sheet = unzip.readAllStandardOutput();
        EXPECT_TRUE(sheet.contains(c.cell)) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains("<t>007</t>")) << "leading zeros stay text";
    }
}

TEST_F(ExportCommand, ALargeOpenedDocumentExportsInEveryFormat) {
    start();
    QByteArray csv = "id,name,note,code\r\n";
    // Starts at 1 because the heading is the first line, which makes 50000 rows in all. The note
    // column holds a comma, an angle bracket and an ampersand, so both the CSV quoting and the
    // escaping in the exports are put to use.
    for (int i = 1; i < 50000; ++i)
        csv +=
            QString("%1,Café %1,\"a, b <%2> & c\",%3\r\n").arg(i).arg(i % 7).arg(i % 1000).toUtf8();
    prompts.fileAnswers = {ScriptedPrompts::choose(writeFile("big.csv", csv), 1)};
    action("Open1")->trigger();
    // The sizes worked out below are only right for exactly 50000 rows of four cells.
    ASSERT_EQ(grid().rowCount(), 50000);
    ASSERT_EQ(grid().colCount(), 4);
    qint64 textBytes = 0;
    for (int r = 0; r < 50000; ++r)
        for (const QString& cell : grid().row(r)) textBytes += qg::toWindows1252Lossy(cell).size();

    exportAs(tempPath("big"), 1);
    // Each of the 200000 cells takes 12 bytes and its text, and 16 bytes belong to the file as a
    // whole. The text is counted in Windows-1252, where the accented letter is one byte and not
    // two as in UTF-8. The LL suffix makes the product 64 bits wide.
    EXPECT_EQ(QFileInfo(tempPath("big.xls")).size(), 16 + 12LL * 4 * 50000 + textBytes);
    for (int filter : {2, 3}) {
        exportAs(tempPath("big"), filter);
        const QString path = tempPath(filter == 2 ? "big.html" : "big.xml");
        const QByteArray bytes = readFile(path);
        // The page has six line breaks for each row of four cells and 29 around them, 300029 in
        // all. The XML has one for each cell and four more, 200004 in all.
        EXPECT_EQ(bytes.count("\r\n"), filter == 2 ? 22 + 50000 * 6 + 7 : 4 + 4 * 50000) << filter;
        QProcess lint;
        // Checks that both files are well-formed XML. With --noout only errors are printed, and
        // --nonet keeps the parser from fetching anything over the network.
        lint.start("xmllint", {"--noout", "--nonet", path});
        ASSERT_TRUE(lint.waitForFinished(120000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().left(500).constData();
    }
    EXPECT_EQ(prompts.shown.size(), 4u);  // the open dialog and three export dialogs, no message
}

}  // namespace
