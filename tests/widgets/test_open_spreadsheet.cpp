// SPDX-License-Identifier: GPL-3.0-or-later
// A spreadsheet opens as a new document titled after it: the user picks one of several sheets,
// the cells are read beside the window, and Save writes a CSV file, never the spreadsheet.
#include <QAction>
#include <QFileInfo>

#include "core/SpreadsheetFixture.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"
#include "csv/Probe.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

// File, Open's entry for spreadsheets.
constexpr int kSheetsFilter = 6;

// The two sheets differ in size, so a mix-up between them shows in the row and column counts:
// First is one cell, Second is two by two. In Second, row 2 holds only B2, which leaves A2 for the
// reader to fill in as an empty cell.
QByteArray twoSheets() {
    return qgtest::makeXlsx(
        {{QStringLiteral("First"), "<row r=\"1\"><c t=\"inlineStr\"><is><t>one</t></is></c></row>"},
         {QStringLiteral("Second"),
          "<row r=\"1\"><c t=\"inlineStr\"><is><t>a b</t></is></c><c><v>1.5</v></c></row>"
          "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>x,y</t></is></c></row>"}});
}

class OpenSpreadsheet : public FormFixture {
  protected:
    // Both answers are queued before the action is triggered, because the prompts come up while it
    // runs. pick counts sheets from zero, so 1 is Second in twoSheets(); std::nullopt stands for
    // cancelling the choice.
    void openSheet(const QString& path, std::optional<int> pick) {
        prompts.fileAnswers = {ScriptedPrompts::choose(path, kSheetsFilter)};
        prompts.itemAnswers = {pick};
        action("Open1")->trigger();
    }
};

}  // namespace

TEST_F(OpenSpreadsheet, ThePickedSheetIsANewUnsavedDocumentNamedAfterTheFile) {
    const QString book = writeFile("book.xlsx", twoSheets());
    start();
    openSheet(book, 1);
    ASSERT_TRUE(prompts.unexpected.isEmpty()) << prompts.unexpected.join(", ").toStdString();
    // The sheet question comes after the file dialog, so the dialog is the last prompt but one.
    const auto& open = prompts.shown.at(prompts.shown.size() - 2);
    EXPECT_EQ(open.kind, "open");
    EXPECT_TRUE(
        open.text.endsWith("|Spreadsheets and JSON tables (*.xlsx *.xlsm *.ods *.json)|"
                           "*.xlsx;*.xlsm;*.ods;*.json"))
        << open.text.toStdString();
    EXPECT_EQ(prompts.last().kind, "item");
    EXPECT_EQ(prompts.last().text, "book.xlsx holds several sheets. Which one should be opened?");
    EXPECT_EQ(prompts.last().items, QStringList({"First", "Second"}));
    EXPECT_EQ(grid().rowCount(), 2);
    EXPECT_EQ(grid().colCount(), 2);
    EXPECT_EQ(grid().row(0), QStringList({"a b", "1.5"}));
    // The gap before B2 comes out as an empty string and keeps "x,y" in column 1 instead of
    // sliding it to the left.
    EXPECT_EQ(grid().row(1), QStringList({"", "x,y"}));
    // An empty path with a filled sourcePath() marks a document that came from a spreadsheet and
    // has no file of its own yet, which is why Save asks for a name below.
    EXPECT_TRUE(doc().path().isEmpty());
    EXPECT_EQ(doc().sourcePath(), QFileInfo(book).absoluteFilePath());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("book.xlsx \u2013 Quillgrid"));
    EXPECT_FALSE(doc().isModified());

    // Save asks for a CSV name beside the spreadsheet and writes the program's CSV there.
    const QString csv = tempPath("book.csv");
    prompts.fileAnswers = {ScriptedPrompts::choose(csv, 1)};
    action("Save1")->trigger();
    EXPECT_EQ(prompts.last().kind, "save");
    EXPECT_EQ(prompts.saveNames.last(), csv);
    // Only the field that holds the separator is quoted: "a b" stays bare despite its space, the
    // empty A2 leaves nothing before the comma, and the last row ends in CR LF too.
    EXPECT_EQ(readFile(csv), QByteArray("a b,1.5\r\n,\"x,y\"\r\n"));
    EXPECT_EQ(doc().path(), QFileInfo(csv).absoluteFilePath());
    // Once saved, the document belongs to the CSV file and its tie to the spreadsheet is gone.
    EXPECT_TRUE(doc().sourcePath().isEmpty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("book.csv \u2013 Quillgrid"));
}

TEST_F(OpenSpreadsheet, SaveNeverReplacesTheSpreadsheet) {
    // The bytes are kept to prove at the end that the file on disk is still the same, byte for
    // byte.
    const QByteArray bytes = twoSheets();
    const QString book = writeFile("book.xlsx", bytes);
    start();
    openSheet(book, 0);
    grid().setCell(0, 0, "changed");
    // The name chosen is the spreadsheet itself. With a Yes queued for an overwrite question as
    // well, a missing confirmation cannot be what stops the save.
    prompts.fileAnswers = {ScriptedPrompts::choose(book, 1)};
    prompts.questionAnswers = {qg::Prompts::Answer::Yes};  // should it ask to overwrite
    action("Saveas1")->trigger();
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().text,
              "book.xlsx is the spreadsheet this document was read from and is not replaced. "
              "Save it under a CSV name.");
    EXPECT_EQ(readFile(book), bytes);
    EXPECT_TRUE(doc().path().isEmpty());
}

TEST_F(OpenSpreadsheet, CancelAtTheChoiceOrWhileReadingKeepsTheDocument) {
    const QString book = writeFile("book.xlsx", twoSheets());
    const QString ods = writeFile(
        "one.ods", qgtest::makeOds("<table:table table:name=\"Only\"><table:table-row>"
                                   "<table:table-cell office:value-type=\"float\" "
                                   "office:value=\"7\"/></table:table-row></table:table>"));
    start();
    grid().setCell(0, 0, "keep");
    openSheet(book, std::nullopt);
    EXPECT_EQ(grid().cell(0, 0), "keep");
    EXPECT_TRUE(doc().sourcePath().isEmpty());

    // One sheet: nothing to ask. A cancel while the cells are read changes nothing.
    qg::probe::jobHold(doc().jobs()).at = 2;
    qg::probe::jobHold(doc().jobs()).run = [this] { doc().jobs().cancel(); };
    // openSheet() is not used here, since it would queue an answer to a sheet question that a
    // single sheet does not raise. The last prompt therefore stays the file dialog.
    prompts.fileAnswers = {ScriptedPrompts::choose(ods, kSheetsFilter)};
    action("Open1")->trigger();
    EXPECT_EQ(prompts.last().kind, "open");
    EXPECT_EQ(grid().cell(0, 0), "keep");
    // The hook must go, or it would cancel the next open too. That open then reads 7 from the same
    // file, which shows that the cancel, and not a bad file, kept the old cell.
    qg::probe::jobHold(doc().jobs()).run = nullptr;
    prompts.fileAnswers = {ScriptedPrompts::choose(ods, kSheetsFilter)};
    action("Open1")->trigger();
    EXPECT_EQ(grid().cell(0, 0), "7");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("one.ods \u2013 Quillgrid"));
}

TEST_F(OpenSpreadsheet, ADamagedSpreadsheetIsReportedAndNotOpenedAsText) {
    // The length is given by hand: four bytes of zip signature and eight of text make 12. The file
    // starts like a zip archive but has none of its structure.
    const QString book = writeFile("broken.xlsx", QByteArray("PK\x03\x04 cut off", 12));
    start();
    grid().setCell(0, 0, "keep");
    prompts.fileAnswers = {ScriptedPrompts::choose(book, kSheetsFilter)};
    action("Open1")->trigger();
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().text.toStdString(),
              QStringLiteral("Cannot open file \"%1\". The spreadsheet cannot be read: its zip "
                             "container is damaged (Not a zip archive)")
                  .arg(book)
                  .toStdString());
    // Read as text, the file would have replaced this cell.
    EXPECT_EQ(grid().cell(0, 0), "keep");
}
