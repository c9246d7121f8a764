// SPDX-License-Identifier: GPL-3.0-or-later
// Opening files the user did not mean as CSV, and files the window used to get wrong: a picture
// or a spreadsheet is asked about first (and again before Save replaces it), an empty file is an
// empty document of its own, a name that is not UTF-8 is an error and not a silent empty grid,
// and a big file named on the command line is read beside the window that shows at once.
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <string>

#include "csv/Document.h"
#include "csv/JobRunner.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;
using Answer = qg::Prompts::Answer;

namespace {

// The ways of opening a file that ask about it (the command line has its own tests).
const char* const kWays[] = {"File, Open", "drop", "recent files"};

class OpenPath : public FormFixture {
  protected:
    void openBy(const std::string& way, const QString& path) {
        if (way == "File, Open") {
            prompts.fileAnswers = {ScriptedPrompts::choose(path, 1)};
            action("Open1")->trigger();
        } else if (way == "drop") {
            form->documents().openDroppedFile(path);
        } else {
            form->documents().openRecent(path);
        }
    }
};

const QByteArray kPng = QByteArray("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR\x00\x00\x00\x01", 20);

}  // namespace

TEST_F(OpenPath, AFileThatIsNotTextIsAskedAboutBeforeItOpens) {
    const QString picture = writeFile("picture.csv", kPng);
    start();
    for (const std::string way : kWays) {
        SCOPED_TRACE(way);
        grid().setCell(0, 0, "keep");
        prompts.questionAnswers = {Answer::No};
        const std::size_t asked = prompts.shown.size();
        openBy(way, picture);
        ASSERT_EQ(prompts.shown.size(), asked + (way == "File, Open" ? 2 : 1));
        EXPECT_EQ(prompts.last().kind, "question");
        EXPECT_EQ(prompts.last().title, "Quillgrid");
        EXPECT_EQ(prompts.last().text,
                  "picture.csv does not look like a text file. Open it anyway?");
        EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Warning);
        EXPECT_EQ(grid().cell(0, 0), "keep");
        EXPECT_TRUE(doc().path().isEmpty());

        prompts.questionAnswers = {Answer::Yes};
        openBy(way, picture);
        EXPECT_EQ(doc().path(), picture);
        EXPECT_NE(grid().cell(0, 0), "keep");
        prompts.questionAnswers = {Answer::Yes};
        action("New1")->trigger();  // nothing was changed, so nothing is asked
        prompts.questionAnswers.clear();
    }
}

TEST_F(OpenPath, AFileThatIsNotTextNamedOnTheCommandLineIsAskedAboutToo) {
    const QString picture = writeFile("picture.csv", kPng);
    prompts.questionAnswers = {Answer::No};
    start({picture});
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.last().text, "picture.csv does not look like a text file. Open it anyway?");
    EXPECT_TRUE(doc().path().isEmpty());
    EXPECT_EQ(grid().rowCount(), qg::Grid::StartRows);
}

TEST_F(OpenPath, ABinaryFileOpenedAnywayIsSavedOnlyAfterASecondQuestion) {
    const QString picture = writeFile("picture.csv", kPng);
    prompts.questionAnswers = {Answer::Yes};
    start({picture});
    ASSERT_EQ(doc().path(), picture);
    grid().setCell(0, 0, "changed");

    prompts.questionAnswers = {Answer::No};
    action("Save1")->trigger();
    EXPECT_EQ(prompts.last().text,
              "picture.csv did not look like a text file. Saving replaces its contents with the "
              "cells as text. Save anyway?");
    EXPECT_EQ(readFile(picture), kPng);

    // Save as onto the same file asks whether to overwrite it, then the same second question.
    prompts.fileAnswers = {ScriptedPrompts::choose(picture, 1)};
    prompts.questionAnswers = {Answer::Yes, Answer::No};
    action("Saveas1")->trigger();
    EXPECT_EQ(prompts.last().text.left(33), "picture.csv did not look like a t");
    EXPECT_EQ(readFile(picture), kPng);

    prompts.questionAnswers = {Answer::Yes};
    action("Save1")->trigger();
    EXPECT_TRUE(readFile(picture).startsWith("changed"));
    // It holds text now: the next save asks nothing.
    const std::size_t asked = prompts.shown.size();
    grid().setCell(0, 0, "again");
    action("Save1")->trigger();
    EXPECT_EQ(prompts.shown.size(), asked);
    EXPECT_TRUE(readFile(picture).startsWith("again"));
}

TEST_F(OpenPath, AnEmptyFileOpensAsAnEmptyDocumentUnderItsName) {
    const QString a = writeFile("a.csv", "name,amount\r\nAnn,1\r\n");
    const QString empty = writeFile("empty.csv", QByteArray());
    const QString emptyTab = writeFile("empty.tsv", QByteArray());
    start();
    const struct {
        QString path;
        QChar separator;
    } cases[] = {{empty, QLatin1Char(',')}, {emptyTab, QLatin1Char('\t')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        prompts.fileAnswers = {ScriptedPrompts::choose(a, 1)};
        action("Open1")->trigger();
        ASSERT_EQ(grid().cell(0, 1), "Ann");
        prompts.fileAnswers = {ScriptedPrompts::choose(c.path, 1)};
        action("Open1")->trigger();
        EXPECT_EQ(doc().path(), c.path);
        EXPECT_EQ(doc().separator(), c.separator);
        EXPECT_EQ(grid().rowCount(), qg::Grid::StartRows);
        EXPECT_EQ(grid().colCount(), qg::Grid::StartCols);
        for (int r = 0; r < grid().rowCount(); ++r)
            for (int col = 0; col < grid().colCount(); ++col)
                ASSERT_TRUE(grid().cell(col, r).isEmpty()) << col << "," << r;
        EXPECT_FALSE(doc().isModified());
        action("Save1")->trigger();
        EXPECT_FALSE(readFile(c.path).contains("Ann"));
        EXPECT_FALSE(readFile(c.path).contains("name"));
    }
}

TEST_F(OpenPath, ANameThatIsNotUtf8OnTheCommandLineIsAnErrorNotAnEmptyGrid) {
    // The shell hands over the name's bytes; the program gets them decoded as UTF-8, with
    // U+FFFD for the byte that is not.
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xE9.csv";
    {
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "a,b\r\n", 5), 5);
        ::close(fd);
    }
    const QString name = QString::fromLocal8Bit(bytes);
    ASSERT_TRUE(name.contains(QChar::ReplacementCharacter));
    start({name});
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().text,
              QStringLiteral("Cannot open file \"%1\". The file name is not valid UTF-8, so the "
                             "file cannot be found by it.")
                  .arg(name));
    EXPECT_TRUE(doc().path().isEmpty());
}

TEST_F(OpenPath, ABigFileOnTheCommandLineIsReadAfterTheWindowShows) {
    // From progressiveBytes (16 MB) on, a file is read beside the window.
    QByteArray line = "0000001,some text,more text,a number 12345.67\r\n";
    QByteArray bytes;
    bytes.reserve(17 << 20);
    while (bytes.size() < (17 << 20)) bytes += line;
    const QString big = writeFile("big.csv", "id,a,b,c\r\n" + bytes);
    start({big});
    // The window was shown with the file still to be read ...
    EXPECT_TRUE(doc().path().isEmpty());
    EXPECT_FALSE(doc().jobs().busy());
    // ... and it is read once the window's events run, with the window serving them meanwhile.
    QElapsedTimer waited;
    waited.start();
    while (doc().path().isEmpty() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(doc().path(), big);
    EXPECT_EQ(grid().rowCount(), 1 + bytes.size() / line.size());
    EXPECT_EQ(grid().cell(0, 0), "id");
}
