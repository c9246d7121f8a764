// SPDX-License-Identifier: GPL-3.0-or-later
// Reopen with Encoding and Reopen with Separator: the file read again as chosen, Save writing it
// back so, the question about unsaved changes first, and the refusals.
#include <QAction>
#include <QByteArray>

#include "core/EditSteps.h"
#include "csv/Document.h"
#include "platform/core/ReadingCharsets.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

class Reopen : public FormFixture {
  protected:
    QString open(const char* name, const QByteArray& bytes) {
        const QString path = writeFile(QString::fromLatin1(name), bytes);
        prompts.fileAnswers = {ScriptedPrompts::choose(path, 1)};
        action("Open1")->trigger();
        return path;
    }
    static std::optional<int> encodingItem(const char* name) {
        const qsizetype at = qg::readingCharsetNames().indexOf(QString::fromLatin1(name));
        EXPECT_GE(at, 0) << name;
        return static_cast<int>(at);
    }
    QString rowText(int r) const { return grid().row(r).join(QLatin1Char('|')); }
    void expectNothingUnexpected() const {
        EXPECT_TRUE(prompts.unexpected.isEmpty()) << prompts.unexpected.join(", ").toStdString();
    }
};

// Files the recognition reads as Windows-1252 (or as UTF-8 of other characters) show their text
// once read in their own encoding; Save writes the row left alone as its own bytes and the edited
// one in that encoding.
TEST_F(Reopen, WithEncodingReadsTheFileAgainAndSaveWritesThatEncoding) {
    struct Case {
        const char* encoding;
        QByteArray bytes;
        const char* secondRow;  // UTF-8, cells joined by "|"
        QByteArray saved;       // after the first cell is set to "ё€" where it fits, else "x"
        const char* firstCell;
    };
    const Case cases[] = {
        {"KOI8-R", "a;b\r\n\xf0\xd2\xc9\xd7\xc5\xd4;\"1;2\"\r\n", "Привет|1;2",
         "\xa3;b\r\n\xf0\xd2\xc9\xd7\xc5\xd4;\"1;2\"\r\n", "ё"},
        {"ISO-8859-2", "a,b\nZa\xbf\xf3\xb3\xe6,x\n", "Zażółć|x", "\xb3,b\nZa\xbf\xf3\xb3\xe6,x\n",
         "ł"},
        {"Shift_JIS", "a\tb\r\n\x93\xfa\x96\x7b\t\x83\x65\x83\x58\x83\x67\r\n", "日本|テスト",
         "\x83\x65\tb\r\n\x93\xfa\x96\x7b\t\x83\x65\x83\x58\x83\x67\r\n", "テ"},
        {"GB18030", "a,b\n\xba\xba\xd7\xd6,1\n", "汉字|1", "\xba\xba,b\n\xba\xba\xd7\xd6,1\n",
         "汉"},
        {"Windows-1251", "a;b\r\n\xcf\xf0\xe8;1\r\n", "При|1", "\x88;b\r\n\xcf\xf0\xe8;1\r\n", "€"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QString path = open("in.csv", c.bytes);
        ASSERT_NE(rowText(1), QString::fromUtf8(c.secondRow));  // the guess was wrong
        prompts.itemAnswers = {encodingItem(c.encoding)};
        action("ReopenWithEncoding1")->trigger();
        EXPECT_EQ(prompts.last().kind, "item");
        EXPECT_EQ(prompts.last().title, "Reopen with Encoding...");
        EXPECT_EQ(prompts.last().text, "Encoding of the file:");
        EXPECT_EQ(prompts.last().items, qg::readingCharsetNames());
        EXPECT_EQ(rowText(1), QString::fromUtf8(c.secondRow));
        EXPECT_EQ(doc().path(), path);
        EXPECT_FALSE(doc().isModified());
        action("Save1")->trigger();
        EXPECT_EQ(readFile(path), c.bytes);
        grid().setCell(0, 0, QString::fromUtf8(c.firstCell));
        action("Save1")->trigger();
        EXPECT_EQ(readFile(path), c.saved);
        // Read again from disk, the file keeps the chosen encoding; the list starts on it.
        form->documents().fileChangedOnDisk(false);
        EXPECT_EQ(rowText(1), QString::fromUtf8(c.secondRow));
        prompts.itemAnswers = {std::nullopt};
        action("ReopenWithEncoding1")->trigger();
        EXPECT_EQ(prompts.last().filterIndex, *encodingItem(c.encoding));
        EXPECT_EQ(rowText(1), QString::fromUtf8(c.secondRow));  // Cancel: as it was
    }
    expectNothingUnexpected();
}

TEST_F(Reopen, AsksAboutUnsavedChangesAndRefusesWhatItCannotRead) {
    start();
    const QByteArray bytes("a,b\n\xe9t\xe9,x\n");
    const QString path = open("in.csv", bytes);
    doc().pushStep(qg::setCellStep(grid(), 1, 1, QStringLiteral("changed")));
    // Cancel at the question: nothing else is asked, the change stays.
    prompts.questionAnswers = {qg::Prompts::Answer::Cancel};
    action("ReopenWithEncoding1")->trigger();
    ASSERT_EQ(prompts.last().kind, "question");
    EXPECT_EQ(prompts.last().text, "Save changes to in.csv?");
    EXPECT_EQ(grid().cell(1, 1), "changed");
    // No: the file is read again, the change goes.
    prompts.questionAnswers = {qg::Prompts::Answer::No};
    prompts.itemAnswers = {encodingItem("ISO-8859-1")};
    action("ReopenWithEncoding1")->trigger();
    EXPECT_EQ(rowText(1), QStringLiteral("été|x"));
    EXPECT_FALSE(doc().isModified());
    // Bytes that are no text in the encoding chosen: said so, the document stays as it was.
    const std::size_t before = prompts.shown.size();
    prompts.itemAnswers = {encodingItem("UTF-8")};
    action("ReopenWithEncoding1")->trigger();
    ASSERT_EQ(prompts.shown.size(), before + 2);
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().text, QStringLiteral("\"%1\" is not UTF-8 text: line 2 holds bytes "
                                                  "that are no character in UTF-8.")
                                       .arg(path));
    EXPECT_EQ(rowText(1), QStringLiteral("été|x"));
    EXPECT_EQ(doc().path(), path);
    action("Save1")->trigger();
    EXPECT_EQ(readFile(path), bytes);
    // A document without a file of its own has nothing to read again.
    action("New1")->trigger();
    for (const char* command : {"ReopenWithEncoding1", "ReopenWithSeparator1"}) {
        action(command)->trigger();
        EXPECT_EQ(prompts.last().kind, "message") << command;
        EXPECT_EQ(prompts.last().text,
                  "The document has no file of its own to read again. Save it first.");
    }
    expectNothingUnexpected();
}

// Each separator of the list and one typed in split the same file their way; Save keeps it.
TEST_F(Reopen, WithSeparatorSplitsTheFileAgainAndSaveKeepsIt) {
    struct Case {
        int item;           // in the list
        const char* typed;  // for "Another character..."
        const char* secondRow;
        QByteArray saved;  // after the first cell is set to "x y"
    };
    const QByteArray bytes("a;b,c|d:e\tf\r\n1;2,3|4:5\t6\r\n");
    const Case cases[] = {
        {0, nullptr, "1;2|3|4:5\t6", "x y,\"c|d:e\tf\"\r\n1;2,3|4:5\t6\r\n"},
        {1, nullptr, "1|2,3|4:5\t6", "\"x y\";\"b,c|d:e\tf\"\r\n1;2,3|4:5\t6\r\n"},
        {2, nullptr, "1;2,3|4:5|6", "x y\tf\r\n1;2,3|4:5\t6\r\n"},
        {3, nullptr, "1;2,3|4:5\t6", "x y|\"d:e\tf\"\r\n1;2,3|4:5\t6\r\n"},
        {4, ":", "1;2,3|4|5\t6", "x y:\"e\tf\"\r\n1;2,3|4:5\t6\r\n"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QString path = open("in.csv", bytes);
        prompts.itemAnswers = {c.item};
        if (c.typed) prompts.inputAnswers = {QString::fromLatin1(c.typed)};
        action("ReopenWithSeparator1")->trigger();
        EXPECT_EQ(prompts.last().kind, c.typed ? "input" : "item");
        EXPECT_EQ(rowText(1), QString::fromUtf8(c.secondRow));
        action("Save1")->trigger();
        EXPECT_EQ(readFile(path), bytes);
        grid().setCell(0, 0, QStringLiteral("x y"));
        action("Save1")->trigger();
        EXPECT_EQ(readFile(path), c.saved);
    }
    // The list, preset to the document's own separator (":" is another one).
    prompts.itemAnswers = {std::nullopt};
    action("ReopenWithSeparator1")->trigger();
    EXPECT_EQ(prompts.last().title, "Reopen with Separator...");
    EXPECT_EQ(prompts.last().text, "Separator of the file:");
    EXPECT_EQ(prompts.last().items, QStringList({"Comma (,)", "Semicolon (;)", "Tab", "Pipe (|)",
                                                 "Another character..."}));
    EXPECT_EQ(prompts.last().filterIndex, 4);
    EXPECT_EQ(doc().separator(), QLatin1Char(':'));
    expectNothingUnexpected();
}

// Once saved under another separator or encoding, the file is read again in them.
TEST_F(Reopen, SaveAsAnotherSeparatorOrEncodingIsWhatIsReadAgain) {
    start();
    open("in.csv", "a:b,c\r\n1:2,3\r\n");
    prompts.itemAnswers = {4};
    prompts.inputAnswers = {QStringLiteral(":")};
    action("ReopenWithSeparator1")->trigger();
    ASSERT_EQ(rowText(1), QStringLiteral("1|2,3"));
    const QString semicolons = tempPath("out.csv");
    prompts.fileAnswers = {ScriptedPrompts::choose(semicolons, 2)};
    action("Saveas1")->trigger();
    EXPECT_EQ(readFile(semicolons), "a;\"b,c\"\r\n1;\"2,3\"\r\n");
    prompts.itemAnswers = {encodingItem("UTF-8")};
    action("ReopenWithEncoding1")->trigger();
    EXPECT_EQ(rowText(1), QStringLiteral("1|2,3"));
    EXPECT_EQ(doc().separator(), QLatin1Char(';'));
    // Save with Encoding to ISO-8859-2: a change on disk reads it in ISO-8859-2 again.
    grid().setCell(0, 0, QStringLiteral("ł"));
    const QString latin2 = tempPath("latin2.csv");
    prompts.itemAnswers = {static_cast<int>(qg::savingCharsetNames().indexOf("ISO-8859-2"))};
    prompts.fileAnswers = {ScriptedPrompts::choose(latin2, 2)};
    action("SaveWithEncoding1")->trigger();
    ASSERT_EQ(readFile(latin2), "\xb3;\"b,c\"\r\n1;\"2,3\"\r\n");
    form->documents().fileChangedOnDisk(false);
    EXPECT_EQ(rowText(0), QStringLiteral("ł|b,c"));
    expectNothingUnexpected();
}

TEST_F(Reopen, ASeparatorTypedInMustBeOneCharacterTheReaderTakes) {
    start();
    open("in.csv", "a,b\r\n");
    for (const char* typed : {"ab", "\"", "\xc2\xa7", "\n", "x", "7"}) {
        SCOPED_TRACE(typed);
        prompts.itemAnswers = {4};
        prompts.inputAnswers = {QString::fromUtf8(typed)};
        action("ReopenWithSeparator1")->trigger();
        EXPECT_EQ(prompts.last().kind, "message");
        EXPECT_EQ(prompts.last().text,
                  "The separator must be one ASCII character other than a letter, a digit, \" or "
                  "a line break.");
        EXPECT_EQ(doc().separator(), QLatin1Char(','));
    }
    // Cancel in the box (its empty preset back) reads nothing.
    const std::size_t before = prompts.shown.size();
    prompts.itemAnswers = {4};
    prompts.inputAnswers = {QString()};
    action("ReopenWithSeparator1")->trigger();
    EXPECT_EQ(prompts.shown.size(), before + 2);
    EXPECT_EQ(rowText(0), QStringLiteral("a|b"));
    expectNothingUnexpected();
}

}  // namespace
