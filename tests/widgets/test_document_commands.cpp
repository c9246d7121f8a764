// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>

#include "csv/Document.h"
#include "csv/FileHistory.h"
#include "csv/JobRunner.h"
#include "csv/Probe.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

// Runs the open, save, new, drop and command line paths of the form and compares the bytes on disk
// with the state of the document. A test queues answers in prompts first, then triggers an action,
// then reads prompts.shown for the boxes that came up. Answers have to be queued before the
// trigger, because the command asks while it runs. The results are read from the grid, the
// document, the status panels and the remembered file dialog entry, which have to agree with each
// other.
class DocumentCommands : public FormFixture {
  protected:
    QString panel(int i) { return statusPanel(i)->text(); }
};

// Names and patterns alternate between the bars, and a filter index counts the pairs from 1: 1 is
// automatic recognition, 2 comma, 3 semicolon, 4 tab, 5 all files and 6 spreadsheets.
const char* const kOpenFilters =
    "Csv files [automatic recognition] (*.csv)|*.csv|Comma-separated file (*.csv)|*.csv|"
    "Semicolon-separated file (*.csv)|*.csv|"
    "Tab-separated file (*.tsv *.tab *.txt)|*.tsv;*.tab;*.txt|All files (*)|*|"
    "Spreadsheets and JSON tables (*.xlsx *.xlsm *.ods *.json)|*.xlsx;*.xlsm;*.ods;*.json";
// Without an automatic entry the numbers shift by one against the open list: 1 is comma, 2
// semicolon and 3 tab.
const char* const kSaveFilters =
    "Comma-separated file (*.csv)|*.csv|Semicolon-separated file (*.csv)|*.csv|"
    "Tab-separated file (*.tsv *.tab *.txt)|*.tsv;*.tab;*.txt";

// The filter is the entry number in kOpenFilters; separator and cols are what the document has to
// show after opening the content with it.
struct OpenCase {
    int filter;
    QByteArray content;
    QChar separator;
    int cols;
};

TEST_F(DocumentCommands, OpenUsesTheChosenFilterForTheSeparator) {
    // The contents set the chosen entry against what the text suggests. In the second case the
    // text holds only semicolons, yet entry 2 splits at commas and leaves one column. In the
    // fourth, "a,b\tc;d" becomes the two cells "a,b" and "c;d".
    const std::vector<OpenCase> cases{
        {1, "a;b,c\r\n", ';', 2},     {2, "a;b\r\nc;d\r\n", ',', 1}, {3, "a,b;c\r\n", ';', 2},
        {4, "a,b\tc;d\r\n", '\t', 2}, {5, "a;b,c\r\n", ';', 2},  // All files: recognised as the
                                                                 // first entry does
    };
    start();
    for (const OpenCase& c : cases) {
        const QString path = writeFile(QString("f%1.csv").arg(c.filter), c.content);
        prompts.fileAnswers = {ScriptedPrompts::choose(path, c.filter)};
        action("Open1")->trigger();
        EXPECT_EQ(prompts.last().kind, "open");
        EXPECT_EQ(prompts.last().text, kOpenFilters);
        EXPECT_EQ(doc().separator(), c.separator) << c.filter;
        EXPECT_EQ(grid().colCount(), c.cols) << c.filter;
        EXPECT_EQ(form->fileHistory().lastOpenFilter, c.filter);
        // A tab would be invisible in the status bar, so the panel shows the word for it.
        EXPECT_EQ(panel(1), c.separator == '\t' ? QString("Tab") : QString(c.separator));
        EXPECT_EQ(panel(2), path);
        EXPECT_EQ(doc().path(), path);
    }
    // A cancelled dialog must not disturb the remembered entry, which is still 5 from the last
    // case.
    prompts.fileAnswers = {ScriptedPrompts::cancel()};
    action("Open1")->trigger();
    EXPECT_EQ(prompts.last().filterIndex, 5);  // the entry last used comes up first
    EXPECT_EQ(form->fileHistory().lastOpenFilter, 5);
}

TEST_F(DocumentCommands, OpenOfAMissingFileShowsTheErrorAndChangesNothing) {
    start();
    grid().setCell(0, 0, "keep");
    const QString missing = tempPath("nothere.csv");
    prompts.fileAnswers = {ScriptedPrompts::choose(missing, 3)};
    action("Open1")->trigger();
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().title, "Quillgrid");
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Error);
    EXPECT_TRUE(prompts.last().text.startsWith(QString("Cannot open file \"%1\". ").arg(missing)));
    EXPECT_TRUE(prompts.last().text.endsWith("."));
    EXPECT_EQ(grid().cell(0, 0), "keep");
    // Entry 3 stands for the semicolon. A comma here and a remembered entry of 0 below show that
    // neither the separator nor the entry was taken over before the file could be read.
    EXPECT_EQ(doc().separator(), ',');
    EXPECT_EQ(form->fileHistory().lastOpenFilter, 0);
    EXPECT_TRUE(doc().path().isEmpty());
}

TEST_F(DocumentCommands, OpenOfAFolderIsAnErrorToo) {
    start();
    // The folder exists, so a check for existence alone would let it through.
    prompts.fileAnswers = {ScriptedPrompts::choose(dir.path(), 1)};
    action("Open1")->trigger();
    EXPECT_TRUE(prompts.last().text.startsWith("Cannot open file"));
}

TEST_F(DocumentCommands, SaveWritesTheSameBytesBack) {
    // Mixes what a rewrite could lose: quotes only around the cells that need them, doubled
    // quotes, a bare line feed inside a cell whose lines end in CR LF, and an empty last cell.
    const QByteArray bytes =
        "name,note\r\n\"Smith, Ann\",\"said \"\"hi\"\"\"\r\n\"multi\nline\",\r\n";
    const QString path = writeFile("people.csv", bytes);
    start({path});
    EXPECT_EQ(grid().cell(0, 1), "Smith, Ann");
    EXPECT_EQ(grid().cell(1, 1), "said \"hi\"");
    EXPECT_EQ(grid().cell(0, 2), "multi\nline");
    EXPECT_EQ(grid().colCount(), 2);
    action("Save1")->trigger();
    // A document that came from a file is saved to its path without any prompt.
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(readFile(path), bytes);
}

TEST_F(DocumentCommands, EncodingsAndByteOrderMarkSurviveASave) {
    start();
    const QByteArray utf8Bom = "\xEF\xBB\xBFname;caf\xC3\xA9\r\n";
    // The byte EF followed by "v" is not valid UTF-8, so this text has to be read in a single-byte
    // encoding. There 0x80 is the euro sign, which the check after the loop looks for.
    const QByteArray latin = "na\xEFve;\"\x80 5\"\r\n";
    for (const QByteArray& bytes : {utf8Bom, latin}) {
        const QString path = writeFile("enc.csv", bytes);
        prompts.fileAnswers = {ScriptedPrompts::choose(path, 1)};
        action("Open1")->trigger();
        // A byte order mark left in the first cell would show up as a character of the text.
        EXPECT_FALSE(grid().cell(0, 0).startsWith(QChar(0xFEFF)));
        action("Save1")->trigger();
        // Both rounds use the name enc.csv. The second leaves the single-byte document open, and
        // the checks after the loop build on it.
        EXPECT_EQ(readFile(path), bytes);
    }
    EXPECT_EQ(grid().cell(1, 0), QString::fromUtf8("\xE2\x82\xAC 5"));
    // A Windows-1252 document that gains a character it cannot hold is saved as UTF-8.
    grid().setCell(0, 0, QString::fromUtf8("\xE2\x9C\x93"));
    action("Save1")->trigger();
    // The euro sign was the single byte 80 before and is now E2 82 AC: the whole document changes
    // its encoding, not only the new cell.
    EXPECT_EQ(readFile(tempPath("enc.csv")), QByteArray("\xE2\x9C\x93;\"\xE2\x82\xAC 5\"\r\n"));
}

TEST_F(DocumentCommands, SaveAsAppendsTheExtensionOnlyWhenMissing) {
    start();
    grid().setCell(0, 0, "x");
    prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("data"), 1)};
    action("Saveas1")->trigger();
    EXPECT_EQ(prompts.shown.front().text, kSaveFilters);
    EXPECT_TRUE(QFile::exists(tempPath("data.csv")));
    EXPECT_EQ(readFile(tempPath("data.csv")), "x\r\n");  // a new document's used range
    EXPECT_EQ(doc().path(), tempPath("data.csv"));
    EXPECT_EQ(form->fileHistory().lastSaveFilter, 1);

    // Entry 2 also switches the separator of the open document from comma to semicolon, in the
    // status panel too.
    prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("report.csv"), 2)};
    action("Saveas1")->trigger();
    EXPECT_TRUE(QFile::exists(tempPath("report.csv")));
    EXPECT_FALSE(QFile::exists(tempPath("report.csv.csv")));
    EXPECT_EQ(doc().separator(), ';');
    EXPECT_EQ(panel(1), ";");
}

TEST_F(DocumentCommands, SaveAsTabSeparatedWritesTabsAndKeepsATabExtension) {
    struct Case {
        const char* typed;
        const char* written;
    };
    // The extension is compared without regard to case, so list.TAB stays. The name sheet.csv has
    // an extension that is not one of the tab entry's, so .tsv is added after it and not put in
    // its place.
    const Case cases[] = {{"plain", "plain.tsv"},
                          {"list.TAB", "list.TAB"},
                          {"notes.txt", "notes.txt"},
                          {"sheet.csv", "sheet.csv.tsv"}};
    start();
    grid().setColCount(2);
    grid().setRowCount(1);
    // The comma is no separator in a tab-separated file, so this cell has to be written without
    // quotes.
    grid().setCell(0, 0, "a,b");
    grid().setCell(1, 0, "c");
    for (const Case& c : cases) {
        prompts.fileAnswers = {ScriptedPrompts::choose(tempPath(c.typed), 3)};
        action("Saveas1")->trigger();
        EXPECT_EQ(readFile(tempPath(c.written)), QByteArray("a,b\tc\r\n")) << c.typed;
        EXPECT_EQ(doc().path(), tempPath(c.written));
    }
    EXPECT_EQ(doc().separator(), '\t');
    EXPECT_EQ(panel(1), "Tab");
    EXPECT_EQ(form->fileHistory().lastSaveFilter, 3);
}

TEST_F(DocumentCommands, NewForgetsTheLineBreaksAndUndoBringsThemBack) {
    const QString path = writeFile("lf.csv", "a,b\nc,d");
    start({path});
    // The file has bare line feeds and no break after its last line, and both facts belong to the
    // value expected here.
    const qg::LineBreaks lf{qg::LineBreak::Lf, false};
    EXPECT_EQ(doc().lineBreaks(), lf);
    action("New1")->trigger();
    EXPECT_EQ(doc().lineBreaks(), qg::LineBreaks());
    action("Undo1")->trigger();
    EXPECT_EQ(doc().lineBreaks(), lf);
    action("Save1")->trigger();
    // New documents are written with CR LF and a final break, as "x\r\n" above shows, so a save
    // with the default breaks would not give these bytes.
    EXPECT_EQ(readFile(path), QByteArray("a,b\nc,d"));
}

TEST_F(DocumentCommands, SaveAsAsksBeforeReplacingAndNoKeepsTheFile) {
    start();
    const QString old = writeFile("old.csv", "untouched");
    grid().setCell(0, 0, "new");
    prompts.fileAnswers = {ScriptedPrompts::choose(old, 2)};
    prompts.questionAnswers = {qg::Prompts::Answer::No};
    action("Saveas1")->trigger();
    EXPECT_EQ(prompts.last().kind, "question");
    EXPECT_EQ(prompts.last().title, "Save as...");
    EXPECT_EQ(prompts.last().text, old + " exists. Overwrite this file?");
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Question);
    EXPECT_EQ(readFile(old), "untouched");
    // After No the document must not take the name of a file it was never written to.
    EXPECT_TRUE(doc().path().isEmpty());
    EXPECT_EQ(doc().separator(), ';');  // the dialog's choice holds even after No
    // "old" typed where old.csv exists: the question names old.csv; Yes replaces it.
    prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("old"), 1)};
    prompts.questionAnswers = {qg::Prompts::Answer::Yes};
    action("Saveas1")->trigger();
    EXPECT_EQ(prompts.last().text, old + " exists. Overwrite this file?");
    EXPECT_EQ(readFile(old), "new\r\n");
    EXPECT_EQ(doc().path(), old);
}

TEST_F(DocumentCommands, SaveAfterNewAsksForAName) {
    start();
    // New clears the path, so Save has no target and has to open the save dialog. The cancelled
    // answer ends the command there.
    action("New1")->trigger();
    prompts.fileAnswers = {ScriptedPrompts::cancel()};
    action("Save1")->trigger();
    EXPECT_EQ(prompts.last().kind, "save");
}

TEST_F(DocumentCommands, FailedSaveKeepsTheOldFileAndReportsIt) {
    start();
    QDir(dir.path()).mkdir("ro");
    const QString target = writeFile("ro/t.csv", "old bytes");
    // Only the folder loses its write permission, the file keeps its own. A save that emptied the
    // file in place would therefore still get through and destroy the old bytes, which the test
    // would notice.
    QFile::setPermissions(tempPath("ro"), QFile::ReadOwner | QFile::ExeOwner);
    // An account such as root can write regardless of the permission bits, and then the save would
    // not fail.
    if (QFileInfo(tempPath("ro")).isWritable())
        GTEST_SKIP() << "running with rights to write anyway";
    prompts.fileAnswers = {ScriptedPrompts::choose(target, 1)};
    prompts.questionAnswers = {qg::Prompts::Answer::Yes};
    action("Saveas1")->trigger();
    // The permissions come back before the checks, so the folder can be cleaned up however they
    // turn out.
    QFile::setPermissions(tempPath("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(prompts.last().text.startsWith(QString("Cannot create file \"%1\". ").arg(target)));
    EXPECT_EQ(readFile(target), "old bytes");
    EXPECT_TRUE(doc().path().isEmpty());
}

TEST_F(DocumentCommands, SavingOverAFolderReportsItAndKeepsTheFolder) {
    // Runs with any rights, root included: nothing can replace a folder by a file.
    start();
    // The inner folder makes box.csv a folder with content, and finding it again at the end shows
    // that nothing was removed to make room for the file.
    QDir(dir.path()).mkpath("box.csv/inner");
    const QString target = tempPath("box.csv");
    grid().setCell(0, 0, "x");
    prompts.fileAnswers = {ScriptedPrompts::choose(target, 1)};
    prompts.questionAnswers = {qg::Prompts::Answer::Yes};
    action("Saveas1")->trigger();
    EXPECT_TRUE(prompts.last().text.startsWith(QString("Cannot create file \"%1\". ").arg(target)))
        << prompts.last().text.toStdString();
    EXPECT_EQ(prompts.last().title, "Quillgrid");
    EXPECT_TRUE(QFileInfo(tempPath("box.csv/inner")).isDir());
    EXPECT_TRUE(doc().path().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());  // no temporary left
}

TEST_F(DocumentCommands, NewEmptiesTheDocumentButKeepsSeparatorAndWidths) {
    // Two rows and seven columns, the heading switched on below: each differs from the 24 rows, 6
    // columns and no fixed row that New has to bring back.
    const QString path = writeFile("a.csv", "a;b;c;d;e;f;g\r\nx\r\n");
    start({path});
    action("Label1")->trigger();
    // Differs from the default width, so a column that was reset would be noticed.
    grid().setColWidth(0, 33);
    action("New1")->trigger();
    EXPECT_EQ(grid().rowCount(), 24);
    EXPECT_EQ(grid().colCount(), 6);
    EXPECT_EQ(grid().fixedRows(), 0);
    EXPECT_FALSE(action("Label1")->isChecked());
    EXPECT_TRUE(grid().cell(0, 0).isEmpty());
    EXPECT_EQ(grid().colWidth(0), 33);
    EXPECT_TRUE(doc().path().isEmpty());
    EXPECT_TRUE(panel(2).isEmpty());
    EXPECT_EQ(panel(1), ";");
}

TEST_F(DocumentCommands, DroppedFilesOneCsvOpensOthersWarn) {
    start();
    // The capital letters check that the extension is recognised without regard to case.
    const QString csv = writeFile("DATA.CSV", "a;b\r\n");
    const QString txt = writeFile("notes.txt", "a,b\r\n");
    // Neither the extension nor the prose in it marks this file as a table, so it gets the warning
    // and the document stays without a path.
    const QString prose = writeFile("notes.dat", "Dear Ann,\r\nsee you soon\r\n");
    form->documents().openDroppedFile(prose);
    EXPECT_EQ(prompts.last().title, "Warning");
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Warning);
    EXPECT_EQ(prompts.last().text, "This is file extension not a CSV!");
    EXPECT_TRUE(doc().path().isEmpty());
    // Tab-separated and plain text names are delimited text too.
    form->documents().openDroppedFile(txt);
    EXPECT_EQ(doc().path(), txt);
    form->documents().openDroppedFile(csv);
    EXPECT_EQ(doc().path(), csv);
    EXPECT_EQ(doc().separator(), ';');
    // A long name is not cut.
    const QString longName = QString(240, QLatin1Char('n')) + ".csv";
    QDir(dir.path()).mkdir("deep");
    const QString longPath = writeFile("deep/" + longName, "z\r\n");
    // The name has 244 characters (240 and ".csv"), which keeps it within the 255 that common file
    // systems allow for one name. With "/deep/" that makes 250, so the temporary folder's own path
    // has to add at least 10. The assertion stops the test if it is shorter, since a short path
    // would prove nothing.
    ASSERT_GT(longPath.size(), 259);
    form->documents().openDroppedFile(longPath);
    EXPECT_EQ(doc().path(), longPath);
}

TEST_F(DocumentCommands, CommandLineJoinsArgumentsAndIgnoresMissingFiles) {
    QDir(dir.path()).mkdir("My Data");
    const QString path = writeFile("My Data/list.txt", "a;b\r\n");
    const QString folder = QFileInfo(path).path();
    // Cuts the path at its space, as a shell does with an unquoted name: the first argument ends
    // in "/My", the second is "Data/list.txt". Only joined with a space do they name the file.
    start({folder.left(folder.indexOf("My Data") + 2), "Data/list.txt"});
    EXPECT_EQ(doc().path(), path);
    EXPECT_EQ(doc().separator(), ';');
    EXPECT_EQ(panel(2), path);
}

TEST_F(DocumentCommands, MissingCommandLineFileStartsEmptyWithoutMessage) {
    // A missing file on the command line is passed over in silence, while the same file picked in
    // the open dialog brings up an error box.
    start({tempPath("missing.csv")});
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(doc().path().isEmpty());
    EXPECT_EQ(grid().rowCount(), 24);
}

TEST_F(DocumentCommands, BinaryAndNulFilesGiveAReadableGrid) {
    QByteArray binary;
    // Because 37 is odd, i * 37 + 11 runs through all 256 byte values before it repeats, starting
    // with 11, 48, 85. The 4096 bytes hold each value 16 times, so NUL, quotes and line breaks all
    // occur.
    for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 37 + 11) % 256));
    const QString bin = writeFile("bin.csv", binary);
    // The length is given because a plain string constructor would stop at the first NUL. The
    // visible text has 14 bytes; the fifteenth is the NUL that ends the literal, and it becomes
    // the only cell of the third line.
    const QString nul = writeFile("nul.csv", QByteArray("a,b\r\nc,d\0e,f\r\n", 15));
    start({nul});
    // The whole file is read; a NUL is a character of its cell (the last line holds only one).
    EXPECT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(grid().cell(1, 1), QString("d") + QChar(0) + "e");
    EXPECT_EQ(grid().cell(2, 1), "f");
    EXPECT_EQ(grid().cell(0, 2), QString(QChar(0)));
    form->documents().openDroppedFile(bin);
    EXPECT_GE(grid().rowCount(), 1);
    EXPECT_TRUE(prompts.shown.empty());
    // Opening must leave the file as it is, even where its bytes make no sensible text.
    EXPECT_EQ(readFile(bin), binary);
}

}  // namespace

TEST_F(DocumentCommands, BigFilesAreReadBesideTheWindowAndCanBeCancelled) {
    QByteArray bytes;
    // Each line has 13 bytes plus the digits of its number, about 5.6 MB in all. The quoted "a;b"
    // holds the separator, so a wrong split would show in the cells.
    for (int r = 0; r < 300000; ++r) bytes += "name;\"a;b\";" + QByteArray::number(r) + "\r\n";
    const QString big = writeFile("big.csv", bytes);  // several progress steps long
    start();
    form->documents().progressiveBytes = 0;  // every file is read as a job
    grid().setCell(0, 0, "kept");

    // Cancelled at once: the document stays as it was.
    int jobs = 0;
    // The hook is called once for each job, so the counter proves that a job really started.
    // Without it, an open that ended earlier for another reason would look just like a cancelled
    // one.
    qg::probe::jobHold(doc().jobs()).run = [&] {
        ++jobs;
        doc().jobs().cancel();
    };
    prompts.questionAnswers = {qg::Prompts::Answer::No};  // discard the edit when asked
    prompts.fileAnswers = {ScriptedPrompts::choose(big, 1)};
    action("Open1")->trigger();
    EXPECT_EQ(jobs, 1);
    EXPECT_EQ(grid().cell(0, 0), "kept");
    EXPECT_TRUE(doc().path().isEmpty());

    // Read to the end: the same cells as a small file gives.
    qg::probe::jobHold(doc().jobs()).run = [&] {
        ++jobs;
        // Checked inside the hook because the text belongs to the running job.
        EXPECT_EQ(form->findChild<QLabel*>("JobText")->text(), "Opening big.csv...");
    };
    prompts.questionAnswers = {qg::Prompts::Answer::No};
    prompts.fileAnswers = {ScriptedPrompts::choose(big, 1)};
    action("Open1")->trigger();
    EXPECT_EQ(jobs, 2);
    EXPECT_EQ(grid().rowCount(), 300000);
    EXPECT_EQ(grid().cell(1, 299999), "a;b");
    EXPECT_EQ(doc().separator(), ';');

    // A read error on the worker reaches the error box.
    qg::probe::jobHold(doc().jobs()).run = nullptr;
    prompts.fileAnswers = {ScriptedPrompts::choose(dir.path(), 1)};
    action("Open1")->trigger();
    EXPECT_TRUE(prompts.last().text.startsWith("Cannot open file"))
        << prompts.last().text.toStdString();
    // The rows of the earlier file are still there, so the failed read has not replaced the
    // document.
    EXPECT_EQ(grid().rowCount(), 300000);
}
