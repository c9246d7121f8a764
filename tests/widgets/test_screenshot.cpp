// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDir>
#include <QImage>

#include "platform/ScreenCapture.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

// Triggers the screenshot command with scripted answers and judges the outcome by the prompts
// shown, the first bytes of the written file and the names in the temporary folder. Answers must
// be queued before the action is triggered, since the dialogs take them while it runs. The listing
// is sorted by name, so whole lists can be compared, which also shows that no extra file was
// written.
class Screenshot : public FormFixture {
  protected:
    QStringList files() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The format is told from the content, because a file's extension may disagree with it: a JPEG
    // starts with FF D8 FF, a BMP with "BM".
    static bool isJpeg(const QByteArray& d) { return d.startsWith("\xff\xd8\xff"); }
    static bool isBmp(const QByteArray& d) { return d.startsWith("BM"); }
};

// Labels and patterns alternate, and entries count from 1: 1 is JPEG, 2 is BMP.
const char* const kFilters = "Jpeg format (*.jpg)|*.jpg|Bmp format (*.bmp)|*.bmp";

struct NameCase {
    QString typed;
    int filter;
    QString written;
    bool jpeg;
};

TEST_F(Screenshot, TheChosenEntryGivesFormatAndExtension) {
    // A matching extension is kept whatever its case (pic.JPG), a different one is not replaced
    // but added to (other.bmp becomes other.bmp.jpg), and an entry beyond the two, here 3, gives
    // BMP.
    const std::vector<NameCase> cases{
        {"shot", 1, "shot.jpg", true},    {"shot", 2, "shot.bmp", false},
        {"pic.JPG", 1, "pic.JPG", true},  {"other.bmp", 1, "other.bmp.jpg", true},
        {"three", 3, "three.bmp", false},
    };
    start();
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prompts.fileAnswers = {ScriptedPrompts::choose(tempPath(c.typed), c.filter)};
        action("Screenshot1")->trigger();
        ASSERT_EQ(prompts.last().kind, "save");
        EXPECT_EQ(prompts.last().title, "Screenshot");
        EXPECT_EQ(prompts.last().text, kFilters);
        EXPECT_EQ(prompts.last().filterIndex, 1);  // always opens on JPEG
        const QByteArray data = readFile(tempPath(c.written));
        EXPECT_TRUE(c.jpeg ? isJpeg(data) : isBmp(data));
    }
    EXPECT_EQ(files(),
              (QStringList{"other.bmp.jpg", "pic.JPG", "shot.bmp", "shot.jpg", "three.bmp"}));
}

TEST_F(Screenshot, AnExistingFileIsAskedAboutAndYesWritesTheChosenFormatUnderItsName) {
    start();
    const QString picture = writeFile("picture.bmp", "old");
    // No has to come first: the file must still hold "old" when its refusal is checked, and Yes
    // then replaces it.
    for (auto answer : {ScriptedPrompts::Answer::No, ScriptedPrompts::Answer::Yes}) {
        // Entry 1 would add .jpg to a new name ending in .bmp, but a file that already exists is
        // taken under the name as typed, so picture.bmp ends up holding JPEG data.
        prompts.fileAnswers = {ScriptedPrompts::choose(picture, 1)};
        prompts.questionAnswers = {answer};
        action("Screenshot1")->trigger();
        EXPECT_EQ(prompts.last().kind, "question");
        EXPECT_EQ(prompts.last().title, "Screenshot");
        EXPECT_EQ(prompts.last().text, picture + " exists. Overwrite this file?");
        EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Question);
        const QByteArray data = readFile(picture);
        if (answer == ScriptedPrompts::Answer::No)
            EXPECT_EQ(data, "old");
        else
            EXPECT_TRUE(isJpeg(data));
    }
    // The name with the extension appended is asked about too.
    writeFile("shot.jpg", "old");
    prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("shot"), 1)};
    prompts.questionAnswers = {ScriptedPrompts::Answer::No};
    action("Screenshot1")->trigger();
    EXPECT_EQ(prompts.last().text, tempPath("shot.jpg") + " exists. Overwrite this file?");
    EXPECT_EQ(readFile(tempPath("shot.jpg")), "old");
    EXPECT_EQ(files(), (QStringList{"picture.bmp", "shot.jpg"}));
}

TEST_F(Screenshot, CancelWritesNothing) {
    start();
    prompts.fileAnswers = {ScriptedPrompts::cancel()};
    action("Screenshot1")->trigger();
    // The save dialog is still the last prompt, so neither a question nor an error followed the
    // cancel.
    EXPECT_EQ(prompts.last().kind, "save");
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(Screenshot, TheBmpHoldsTheWholeWindowAt32Bits) {
    start();
    form->show();
    form->resize(700, 420);
    prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("win"), 2)};
    action("Screenshot1")->trigger();
    const QByteArray bmp = readFile(tempPath("win.bmp"));
    // 54 bytes are the 14-byte file header and the 40-byte info header; the check also covers the
    // read at offset 28, where the bits per pixel are stored.
    ASSERT_GE(bmp.size(), 54);
    const QImage image = QImage::fromData(bmp, "BMP");
    EXPECT_EQ(image.size(), form->frameGeometry().size());
    EXPECT_EQ(static_cast<unsigned char>(bmp.at(28)), 32);
    // Where the screen cannot be read the window's own rendering is the picture.
    const QImage rendered = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture includes the window frame but grab() does not, so positions differ by the left
    // border and the title bar. With a border of 4 and a title bar of 30 pixels, the centre (350,
    // 210) of a 700 by 420 window is at (354, 240) in the picture.
    const QPoint offset = form->geometry().topLeft() - form->frameGeometry().topLeft();
    const QPoint probe(rendered.width() / 2, rendered.height() / 2);
    EXPECT_EQ(image.pixel(probe + offset), rendered.pixel(probe));
}

TEST_F(Screenshot, AnUnwritableTargetShowsTheErrorAndLeavesNoFile) {
    start();
    // The folder "missing" does not exist, so the file cannot be created there, whoever runs the
    // test.
    prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("missing/shot"), 1)};
    action("Screenshot1")->trigger();
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().title, "Quillgrid");
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Error);
    EXPECT_TRUE(prompts.last().text.startsWith("Cannot create file"))
        << prompts.last().text.toStdString();
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(Screenshot, CommandIsEnabledOnF9) {
    start();
    EXPECT_TRUE(action("Screenshot1")->isEnabled());
    EXPECT_EQ(action("Screenshot1")->shortcut(), QKeySequence(Qt::Key_F9));
}

}  // namespace
