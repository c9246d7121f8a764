// SPDX-License-Identifier: GPL-3.0-or-later
// Save with Encoding: the list, the bytes in each encoding, Save keeping it afterwards, and the
// refusal naming the first cell the encoding cannot hold.
#include <QAction>
#include <QByteArray>

#include "core/Charset.h"
#include "csv/Document.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

class SaveWithEncoding : public FormFixture {
  protected:
    // The list's answer that picks the named encoding.
    static std::optional<int> item(const char* encoding) {
        return static_cast<int>(qg::savingCharsetNames().indexOf(QString::fromLatin1(encoding)));
    }
    // Opens a UTF-8 file of two rows whose second starts with "Zażółć".
    void openPolish() {
        const QString path =
            writeFile("in.csv", "name;word\r\nZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87;x\r\n");
        prompts.fileAnswers = {ScriptedPrompts::choose(path, 1)};
        action("Open1")->trigger();
    }
    void saveIn(const char* encoding, const QString& path) {
        prompts.itemAnswers = {item(encoding)};
        prompts.fileAnswers = {ScriptedPrompts::choose(path, 2)};
        action("SaveWithEncoding1")->trigger();
    }
};

TEST_F(SaveWithEncoding, WritesTheChosenEncodingAndSaveKeepsIt) {
    struct Case {
        const char* encoding;
        QByteArray bytes;      // after Save with Encoding
        QByteArray afterSave;  // after the first cell is set to "Ł" and Save
    };
    const Case cases[] = {
        {"ISO-8859-2", "name;word\r\nZa\xBF\xF3\xB3\xE6;x\r\n",
         "\xA3;word\r\nZa\xBF\xF3\xB3\xE6;x\r\n"},
        {"Windows-1250", "name;word\r\nZa\xBF\xF3\xB3\xE6;x\r\n",
         "\xA3;word\r\nZa\xBF\xF3\xB3\xE6;x\r\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBFname;word\r\nZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87;x\r\n",
         "\xEF\xBB\xBF\xC5\x81;word\r\nZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87;x\r\n"},
        {"UTF-16BE",
         QByteArray("\xFE\xFF\0n\0a\0m\0e\0;"
                    "\0w\0o\0r\0d\0\r\0\n\0Z\0a\x01\x7C\0\xF3\x01\x42\x01\x07\0;\0x\0\r\0\n",
                    44),
         QByteArray("\xFE\xFF\x01\x41\0;\0w\0o\0r\0d\0\r\0\n\0Z\0a\x01\x7C\0\xF3\x01\x42\x01\x07\0;"
                    "\0x\0\r\0\n",
                    38)},
    };
    start();
    for (const Case& c : cases) {
        openPolish();
        const QString target = tempPath(QString::fromLatin1(c.encoding) + ".csv");
        saveIn(c.encoding, target);
        EXPECT_EQ(prompts.shown.at(prompts.shown.size() - 2).kind, "item") << c.encoding;
        EXPECT_EQ(prompts.last().kind, "save") << c.encoding;
        EXPECT_EQ(readFile(target), c.bytes) << c.encoding;
        EXPECT_EQ(doc().path(), target);
        EXPECT_EQ(doc().charset(), *qg::Charset::named(QString::fromLatin1(c.encoding)));
        EXPECT_FALSE(doc().isModified());
        grid().setCell(0, 0, QString::fromUtf8("\xC5\x81"));
        action("Save1")->trigger();
        EXPECT_EQ(readFile(target), c.afterSave) << c.encoding;
    }
    // The list offers the saving encodings, preselecting the document's own.
    EXPECT_EQ(prompts.shown.at(prompts.shown.size() - 2).items, qg::savingCharsetNames());
    EXPECT_EQ(prompts.shown.at(prompts.shown.size() - 2).title, "Save with Encoding...");
    EXPECT_EQ(prompts.shown.at(prompts.shown.size() - 2).text, "Encoding of the file:");
    EXPECT_EQ(prompts.shown.at(prompts.shown.size() - 2).filterIndex, 0);  // UTF-8, as opened
    prompts.itemAnswers = {std::nullopt};
    action("SaveWithEncoding1")->trigger();
    EXPECT_EQ(prompts.last().filterIndex, qg::savingCharsetNames().indexOf("UTF-16BE"));
    EXPECT_TRUE(prompts.unexpected.isEmpty()) << prompts.unexpected.join(", ").toStdString();
}

TEST_F(SaveWithEncoding, ACellTheEncodingCannotHoldIsNamedAndNothingIsWritten) {
    start();
    openPolish();
    const QString target = writeFile("out.csv", "old");
    prompts.itemAnswers = {item("ISO-8859-1")};
    action("SaveWithEncoding1")->trigger();
    ASSERT_EQ(prompts.shown.size(), 3u);  // open, the list, the message: no save dialog
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().title, "Save with Encoding...");
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("ISO-8859-1 cannot hold the cell in row 2, "
                                                     "column 1: it holds \"ż\". Nothing was "
                                                     "written."));
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Warning);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(doc().charset(), qg::Charset(qg::TextEncoding::Utf8));
    // Cancel in the file dialog leaves the document's encoding as it was.
    prompts.itemAnswers = {item("Windows-1250")};
    prompts.fileAnswers = {ScriptedPrompts::cancel()};
    action("SaveWithEncoding1")->trigger();
    EXPECT_EQ(prompts.last().kind, "save");
    EXPECT_EQ(doc().charset(), qg::Charset(qg::TextEncoding::Utf8));
    EXPECT_EQ(readFile(target), "old");
    EXPECT_TRUE(prompts.unexpected.isEmpty()) << prompts.unexpected.join(", ").toStdString();
}

}  // namespace
