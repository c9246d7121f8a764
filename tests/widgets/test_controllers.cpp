// SPDX-License-Identifier: GPL-3.0-or-later
// The document and the controllers on their own, without the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include "core/EditSteps.h"
#include "core/UiTexts.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/FileHistory.h"
#include "export/ExportController.h"
#include "grid/DocumentView.h"
#include "grid/EditController.h"
#include "grid/GridLook.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "lang/LanguageController.h"
#include "platform/core/AppFolders.h"
#include "support/ScriptedPrompts.h"

namespace {

using qgtest::ScriptedPrompts;
using Answer = qg::Prompts::Answer;

// Each test builds only the controllers or views it needs around a document and checks the
// document, the files written and the signals sent. Answers to dialogs are queued in prompts
// before the call that asks for them. The controllers are locals that work on the fixture's
// document by reference, so they are gone before it is. Files live in a temporary folder that is
// removed with the fixture.
class Controllers : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        // Whatever was noted as unexpected fails the test and is listed in the message, so a
        // dialog the test did not plan for cannot pass unseen.
        EXPECT_TRUE(prompts.unexpected.isEmpty()) << prompts.unexpected.join("; ").toStdString();
    }
    // Returns the full path. The file is closed when the local QFile goes out of scope, so the
    // bytes are on disk before the caller opens it. A subfolder in the name must already exist.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return dir.filePath(name);
    }
    // A file that cannot be opened gives an empty array, so a missing file shows up as a failed
    // comparison in the caller.
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    qg::UiTexts texts;
    qg::Document doc;
};

TEST_F(Controllers, DocumentSaysWhenItIsModifiedAndNewIsNothingToLose) {
    QSignalSpy modified(&doc, &qg::Document::modifiedChanged);
    doc.pushStep(qg::setCellStep(doc.grid(), 0, 0, "a"));
    EXPECT_TRUE(doc.isModified());
    // New is a step in the history like any edit, which is why the two undos below can go back
    // past it.
    doc.pushNewDocument();
    EXPECT_FALSE(doc.isModified());  // a fresh empty document holds nothing to lose
    doc.pushStep(qg::addRowStep(doc.grid()));
    EXPECT_TRUE(doc.isModified());
    doc.history().undo();  // back to the fresh document
    EXPECT_FALSE(doc.isModified());
    doc.history().undo();  // back before New: the edit is there again
    EXPECT_TRUE(doc.isModified());
    doc.markSaved();
    EXPECT_FALSE(doc.isModified());
    // One signal is expected for each change of state, in the order of the calls above. A repeated
    // signal without a change would make the count differ from six.
    const QList<bool> seen{true, false, true, false, true, false};
    ASSERT_EQ(modified.count(), seen.size());
    for (int i = 0; i < seen.size(); ++i) EXPECT_EQ(modified.at(i).at(0).toBool(), seen[i]) << i;
}

TEST_F(Controllers, NewTakesPathEncodingAndHeadingMarkAndUndoGivesThemBack) {
    doc.setPath("/somewhere/a.csv");
    doc.setEncoding(qg::TextEncoding::Windows1252);
    doc.setHeadingMark(true);
    // The spy starts after the first setPath, so it counts two changes: New empties the path and
    // undo restores it.
    QSignalSpy paths(&doc, &qg::Document::pathChanged);
    doc.pushNewDocument();
    EXPECT_TRUE(doc.path().isEmpty());
    EXPECT_EQ(doc.encoding(), qg::TextEncoding::Utf8);
    EXPECT_FALSE(doc.headingMark());
    doc.history().undo();
    EXPECT_EQ(doc.path(), "/somewhere/a.csv");
    EXPECT_EQ(doc.encoding(), qg::TextEncoding::Windows1252);
    EXPECT_TRUE(doc.headingMark());
    EXPECT_EQ(paths.count(), 2);
}

TEST_F(Controllers, DocumentControllerOpensSavesAndAsksBeforeDiscarding) {
    qg::FileHistory history;
    qg::DocumentController documents(doc, history, prompts, texts, nullptr);
    const QString path = writeFile("people.csv", "name;age\r\nAnn;30\r\n");
    documents.openDroppedFile(path);
    EXPECT_EQ(doc.path(), path);
    // The separator is taken from the file's content, and saving further down writes the same
    // semicolons and line ends back.
    EXPECT_EQ(doc.separator(), QChar(';'));
    EXPECT_EQ(doc.grid().cell(0, 1), "Ann");
    EXPECT_FALSE(doc.isModified());

    doc.pushStep(qg::setCellStep(doc.grid(), 1, 1, "31"));
    // An answer has to be queued before the call, because newDocument asks about the unsaved edit
    // while it runs.
    prompts.questionAnswers = {Answer::Cancel};
    documents.newDocument();  // cancelled: nothing changes
    EXPECT_EQ(doc.grid().cell(1, 1), "31");
    EXPECT_EQ(prompts.last().text, "Save changes to people.csv?");

    prompts.questionAnswers = {Answer::Yes};
    documents.newDocument();  // saved first, then emptied
    // The changed age is in the file although the document is empty by now, so saving came before
    // emptying.
    EXPECT_EQ(readFile(path), "name;age\r\nAnn;31\r\n");
    EXPECT_TRUE(doc.path().isEmpty());
    EXPECT_TRUE(doc.grid().cell(0, 1).isEmpty());
}

TEST_F(Controllers, DocumentControllerLeavesTheDocumentAloneWhenAFileCannotBeRead) {
    qg::FileHistory history;
    qg::DocumentController documents(doc, history, prompts, texts, nullptr);
    doc.pushStep(qg::setCellStep(doc.grid(), 0, 0, "kept"));
    // The question comes before the file is read. Answering No agrees to lose the edit, yet the
    // document may only be replaced once reading has worked, so the edit and its modified state
    // survive the exception.
    prompts.questionAnswers = {Answer::No};
    EXPECT_THROW(documents.openDroppedFile(dir.filePath("missing.csv")), std::exception);
    EXPECT_EQ(doc.grid().cell(0, 0), "kept");
    EXPECT_TRUE(doc.isModified());
}

TEST_F(Controllers, EditControllerChangesTheDocumentThroughItsHistory) {
    qg::GridColors colors;
    qg::GridView view(doc);
    // Built in this order because each object takes references to the ones before it.
    qg::GridLook look(doc, prompts, texts, view, colors);
    qg::EditController edits(doc, texts, view, look);
    const int rows = doc.grid().rowCount();
    edits.addRow();
    EXPECT_EQ(doc.grid().rowCount(), rows + 1);
    EXPECT_TRUE(doc.isModified());
    edits.undo();
    EXPECT_EQ(doc.grid().rowCount(), rows);
    EXPECT_FALSE(doc.isModified());

    // The heading mark: on for a grid of many rows, refused for a grid of one.
    EXPECT_TRUE(edits.setHeadingMark(true));
    EXPECT_EQ(doc.grid().fixedRows(), 1);
    // The result is the state the mark ends up in, not whether the call worked: switching it off
    // gives false, and so does a refused request to switch it on.
    EXPECT_FALSE(edits.setHeadingMark(false));
    doc.grid().setRowCount(1);
    EXPECT_FALSE(edits.setHeadingMark(true));
    EXPECT_FALSE(doc.headingMark());

    prompts.colorAnswers = {qg::Color(0x000000FF)};
    look.chooseLine2Color();
    EXPECT_EQ(colors.line2, 0x000000FFu);
    // The chosen colour must reach both the shared colours and the view that draws with them.
    EXPECT_EQ(view.line2(), 0x000000FFu);
}

TEST_F(Controllers, ExportControllerWritesTheChosenFormatAndRemembersIt) {
    qg::GridColors colors;
    qg::MakerAddresses maker;
    qg::ExportController exports(doc, prompts, texts, nullptr, colors, maker);
    doc.grid().setCell(0, 0, "x");
    // The answer holds a name without an extension and the format id 3. The export adds .xml
    // itself, and the id is kept in lastFormatId.
    prompts.fileAnswers = {ScriptedPrompts::choose(dir.filePath("out"), 3)};
    exports.exportFile();
    EXPECT_TRUE(readFile(dir.filePath("out.xml")).contains(">x</Cell>"));
    EXPECT_EQ(exports.lastFormatId, 3);

    // Pointed at another document, it exports that one.
    qg::Document other;
    other.grid().setCell(0, 0, "y");
    exports.setDocument(other);
    prompts.fileAnswers = {ScriptedPrompts::choose(dir.filePath("other"), 3)};
    exports.exportFile();
    const QByteArray written = readFile(dir.filePath("other.xml"));
    EXPECT_TRUE(written.contains(">y</Cell>"));
    // Checks that nothing of the first document is carried over once setDocument has switched to
    // the other.
    EXPECT_FALSE(written.contains(">x</Cell>"));
}

TEST_F(Controllers, EachViewWorksOnItsOwnDocument) {
    qg::GridColors colors;
    // Both views share the prompts, texts and colours, but each has a document of its own, with
    // its own filter and history.
    qg::DocumentView first(prompts, texts, colors), second(prompts, texts, colors);
    for (qg::DocumentView* view : {&first, &second}) {
        qg::Grid& grid = view->document().grid();
        grid.setColCount(1);
        grid.setRowCount(3);
        for (int r = 0; r < 3; ++r) grid.setCell(0, r, QString::number(r));
    }
    // A filter, an edit and its undo in one view leave the other as it was.
    first.document().rowFilter().showOnly({2});
    // Cells are addressed by their row in the grid, not by their place on screen: row 2 is the
    // only one shown but is still row 2.
    first.document().grid().select({0, 2, 0, 2}, 0, 2);
    first.edits().clearCells();
    EXPECT_EQ(first.document().grid().cell(0, 2), "");
    EXPECT_TRUE(first.document().isModified());
    EXPECT_FALSE(second.document().filtered());
    EXPECT_EQ(second.document().grid().cell(0, 2), "2");
    // Filling the grid with setCell directly adds no step, so a count of zero shows that the edit
    // in the first view went into its own history alone.
    EXPECT_EQ(second.document().history().count(), 0);
    // Clearing the cell does not take its row out of the filter: row 2 stays as the one row shown.
    EXPECT_EQ(first.gridView().gridModel()->rowCount(), 1);
    EXPECT_EQ(second.gridView().gridModel()->rowCount(), 3);
    first.edits().undo();
    EXPECT_EQ(first.document().grid().cell(0, 2), "2");
}

TEST_F(Controllers, LanguageControllerAppliesAFileAndMarksItsEntry) {
    // Opening a file for writing does not create folders, so this one must exist before writeFile
    // is called.
    QDir(dir.path()).mkpath("lang");
    writeFile("lang/Deutsch.lng", "[Language]\r\nfile=Datei\r\n");
    const qg::AppFolders folders(dir.filePath("config"), {dir.filePath("lang")},
                                 dir.filePath("downloads"));
    QMenu menu;
    // The built-in language is put in the menu first and keeps index 0, so the file found in the
    // folder becomes entry 1.
    menu.addAction("English")->setCheckable(true);
    qg::LanguageController languages(texts, folders, menu, prompts, nullptr);
    QSignalSpy applied(&languages, &qg::LanguageController::textsApplied);
    languages.buildLanguageMenu();
    ASSERT_EQ(menu.actions().size(), 2);
    // Triggering the entry loads the file, and one textsApplied signal is expected for it. The
    // language is named after the file without its extension, and the check mark moves from the
    // first entry to this one.
    menu.actions().at(1)->trigger();
    EXPECT_EQ(texts.text("file"), "Datei");
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(languages.CurrentLanguage, "Deutsch");
    EXPECT_EQ(languages.LanguageIndex, 1);
    EXPECT_FALSE(menu.actions().at(0)->isChecked());
    EXPECT_TRUE(menu.actions().at(1)->isChecked());
}

}  // namespace
