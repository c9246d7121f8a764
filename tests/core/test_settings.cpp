// SPDX-License-Identifier: GPL-3.0-or-later
// Colour texts and the settings values: defaults, edge values, and the order of a written file.
#include <gtest/gtest.h>

#include "core/Colors.h"
#include "core/Error.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/Settings.h"

namespace {

// Pins down how colours are read and written as text, and how settings travel between a Settings
// value and the bytes of a file of sections and keys. Reading fills an existing Settings from a
// parsed ProfileFile; writing changes a ProfileFile in place, so keys it already holds keep their
// position. Writing takes two calls, writeSettings and then writeLaterSettings, while one
// readSettings takes in both sets. Where order matters, the tests compare whole files byte for
// byte.
TEST(ColorText, ColorToStringUsesTheFirstNameOrEightHexDigits) {
    // Red is the lowest byte: clRed is 0x000000FF. A value without a name gets $ and eight
    // upper-case digits padded with zeros, so 1 becomes $00000001.
    const std::vector<std::pair<qg::Color, QString>> cases{
        {0x00EEEEEE, "$00EEEEEE"}, {0x00FFFFFF, "clWhite"},   {0x00000000, "clBlack"},
        {0xFF00000F, "clBtnFace"}, {0x000000FF, "clRed"},     {0x00F0CAA6, "clSkyBlue"},
        {0x1FFFFFFF, "clNone"},    {0x20000000, "clDefault"}, {0xFF000008, "clWindowText"},
        {0x00000001, "$00000001"}, {0xFF000020, "$FF000020"}, {0x00abcdef, "$00ABCDEF"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(qg::ColorToString(value), text) << text.toStdString();
}

TEST(ColorText, StringToColorReadsNamesAndIntegerForms) {
    // Names match in any case. A $, 0x or x introduces hex digits, and bare digits are decimal.
    // Leading blanks and a sign are accepted, and -1 wraps round to the 32-bit value 0xFFFFFFFF.
    const std::vector<std::pair<QString, qg::Color>> cases{
        {"clred", 0x000000FF},     {"CLRED", 0x000000FF},     {"$000000FF", 0x000000FF},
        {"0xFF", 0x000000FF},      {"255", 0x000000FF},       {"xff", 0x000000FF},
        {"Xff", 0x000000FF},       {"0Xff", 0x000000FF},      {"  +255", 0x000000FF},
        {"-1", 0xFFFFFFFF},        {"$FFFFFFFF", 0xFFFFFFFF}, {"clWindowText", 0xFF000008},
        {"cl3dlight", 0xFF000016}, {"$00eeeeee", 0x00EEEEEE},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(qg::StringToColor(text), value) << text.toStdString();
    // A colour may change its spelling on the way through: 0xFF is read as 255 and written back as
    // clRed.
    EXPECT_EQ(qg::ColorToString(qg::StringToColor("0xFF")), "clRed");
}

TEST(ColorText, StringToColorRejectsOtherTexts) {
    // 4294967296 is 2 to the 32nd, one more than fits, and $1FFFFFFFF needs 33 bits. A blank after
    // the number is refused although blanks before it are accepted.
    for (const QString text :
         {"", "red", "$", "0x", "12a", "$1FFFFFFFF", "4294967296", " ", "cl Red", "255 "}) {
        try {
            qg::StringToColor(text);
            ADD_FAILURE() << "no error for '" << text.toStdString() << "'";
        } catch (const qg::Error& e) {
            // The message quotes the text exactly as given, blanks included, not a trimmed form.
            EXPECT_EQ(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

// Reads the bytes over a default-constructed Settings, so a key they lack shows up as its default.
// An unreadable colour lets qg::Error through to the caller.
qg::Settings read(const QByteArray& file) {
    qg::Settings s;
    qg::readSettings(qg::ProfileFile::fromBytes(file), s);
    return s;
}

TEST(Settings, WithoutAFileEveryValueIsItsDefault) {
    const qg::Settings s = read("");
    EXPECT_TRUE(s.settingsSave);
    EXPECT_EQ(s.left, 480);
    EXPECT_EQ(s.top, 207);
    EXPECT_EQ(s.width, 650);
    EXPECT_EQ(s.height, 485);
    EXPECT_EQ(s.openFilter + s.saveFilter + s.exportFormat + s.engineIndex + s.languageIndex, 0);
    EXPECT_FALSE(s.autoResize);
    EXPECT_FALSE(s.label);
    EXPECT_TRUE(s.toolBar);
    EXPECT_TRUE(s.statusBar);
    EXPECT_FALSE(s.alwaysOnTop);
    EXPECT_EQ(s.line1, 0x00EEEEEEu);
    EXPECT_EQ(s.line2, 0x00FFFFFFu);
    EXPECT_EQ(s.font, 0x00000000u);
    EXPECT_EQ(s.language, "");
}

TEST(Settings, EdgeValues) {
    // Section and key names are given in mixed case on purpose: [search], [VIEW] and CURRENT must
    // still be found.
    const qg::Settings s = read(
        "[Main]\r\nLID=0x2\r\nSID=abc\r\nEID=-4\r\nWidth=100\r\nHeight=10\r\nTop=-20\r\n"
        "[search]\r\nOnline=abc\r\n[VIEW]\r\nalwaysontop=5\r\nToolBar=0\r\nStatusBar=\r\n"
        "[Settings]\r\nLine1=0xFF\r\nLine2=clred\r\nFont='$000000FF'\r\nLabel=1\r\n"
        "[Language]\r\nCURRENT=Deutsch\r\nID=0x1\r\n");
    // Integer keys take hex too, so 0x2 gives 2. Text that is no number gives 0, and the negative
    // -4 is kept as it is.
    EXPECT_EQ(s.openFilter, 2);
    EXPECT_EQ(s.saveFilter, 0);
    EXPECT_EQ(s.exportFormat, -4);
    // Sizes that are too small are replaced: width 100 becomes 650 and height 10 becomes 350,
    // which is not the default height of 485. A negative top is kept.
    EXPECT_EQ(s.width, 650);
    EXPECT_EQ(s.height, 350);
    EXPECT_EQ(s.top, -20);
    EXPECT_EQ(s.engineIndex, 0);
    // The stored 5 counts as on. The empty StatusBar= counts as not given and leaves the default,
    // which is on.
    EXPECT_TRUE(s.alwaysOnTop);
    EXPECT_FALSE(s.toolBar);
    EXPECT_TRUE(s.statusBar);
    EXPECT_TRUE(s.label);
    EXPECT_EQ(s.line1, 0x000000FFu);
    EXPECT_EQ(s.line2, 0x000000FFu);
    // The quotes around the value are removed before the colour is read.
    EXPECT_EQ(s.font, 0x000000FFu);
    EXPECT_EQ(s.language, "Deutsch");
    EXPECT_EQ(s.languageIndex, 1);
}

TEST(Settings, BadColourStopsReadingAndKeepsWhatCameBefore) {
    // An empty colour is an error as well, with or without quotes, unlike an empty switch, which
    // falls back to its default.
    for (const QByteArray bad : {"Line2=red", "Line2=", "Line2=\"\""}) {
        // Declared outside the try block so that what was filled in before the error can be
        // examined after it.
        qg::Settings s;
        // The reader's order decides, not the file's: AutoResize stands below the bad line here
        // and is still read before it.
        const QByteArray file = "[Settings]\r\nLine1=clRed\r\n" + bad +
                                "\r\nFont=clBlue\r\nAutoResize=1\r\n[Search]\r\nOnline=3\r\n";
        try {
            qg::readSettings(qg::ProfileFile::fromBytes(file), s);
            ADD_FAILURE() << "no error for " << bad.constData();
        } catch (const qg::Error& e) {
            EXPECT_TRUE(e.text().endsWith("is not a valid integer value"))
                << e.text().toStdString();
        }
        EXPECT_TRUE(s.autoResize);                // read before the colours
        EXPECT_EQ(s.line1, 0x000000FFu);          // read before the bad one
        EXPECT_EQ(s.font, qg::DefaultFontColor);  // after it: untouched
        // The Search section is read after the colours, so its Online=3 never arrives.
        EXPECT_EQ(s.engineIndex, 0);
    }
}

TEST(Settings, ANewFileHasTheSectionsAndKeysInWritingOrder) {
    qg::ProfileFile f;
    qg::Settings s;
    s.language = "Deutsch";
    s.line1 = 0x000000FF;
    qg::writeSettings(f, s);
    // The whole file is compared, so this fixes the order of sections and keys, the CRLF line
    // ends, switches as 0 or 1 and colours by name.
    EXPECT_EQ(f.toBytes(),
              QByteArray("[Settings]\r\nAutoResize=0\r\nLabel=0\r\nLine1=clRed\r\nLine2=clWhite\r\n"
                         "Font=clBlack\r\n[View]\r\nToolBar=1\r\nStatusBar=1\r\nAlwaysOnTop=0\r\n"
                         "[Search]\r\nOnline=0\r\n[Language]\r\nID=0\r\nCurrent=Deutsch\r\n"
                         "[Main]\r\nLeft=480\r\nTop=207\r\nWidth=650\r\nHeight=485\r\nLID=0\r\n"
                         "SID=0\r\nEID=0\r\nSettingsSave=1\r\n"));
    // The defaults written back read as the defaults.
    qg::Settings back;
    // Neither the default nor the value in the file, so the check below passes only if the key was
    // really read.
    back.line1 = 0;
    qg::readSettings(qg::ProfileFile::fromBytes(f.toBytes()), back);
    EXPECT_EQ(back.line1, 0x000000FFu);
    EXPECT_EQ(back.language, "Deutsch");
}

TEST(Settings, WithSaveOffOnlySettingsSaveIsWritten) {
    // The keys are out of writing order and Line1 is no colour: a writer that sorted the file or
    // read its values would be caught.
    const QByteArray before =
        "[Main]\r\nTop=1\r\nSettingsSave=1\r\nLeft=2\r\n[Settings]\r\nLine1=junk\r\n";
    qg::ProfileFile f = qg::ProfileFile::fromBytes(before);
    qg::Settings s;
    s.settingsSave = false;
    // Differs from the file's Top=1, so it would show in the bytes if it were written.
    s.top = 500;
    qg::writeSettings(f, s);
    // The switch itself has to reach the file even when it is off; otherwise the old 1 would be
    // read next time.
    QByteArray expected = before;
    expected.replace("SettingsSave=1", "SettingsSave=0");
    EXPECT_EQ(f.toBytes(), expected);
}

TEST(Settings, MakerAddressesAreReadWhenGiven) {
    qg::MakerAddresses maker;
    // Default-constructed addresses to compare with, so the test need not repeat them.
    const qg::MakerAddresses builtIn;
    // Only the homepage is replaced: the empty Email= counts as not given, and the update server
    // has no key here at all.
    qg::readMakerAddresses(
        qg::ProfileFile::fromBytes("[maker]\r\nhomepage=https://example.net/q\r\nEmail=\r\n"),
        maker);
    EXPECT_EQ(maker.homepage, "https://example.net/q");
    EXPECT_EQ(maker.email, builtIn.email);
    EXPECT_EQ(maker.updateServer, builtIn.updateServer);
}

}  // namespace

TEST(Settings, LaterValuesFollowTheFirstSetAndReadBack) {
    // The steps below share f and s and build on each other, so their order matters.
    qg::ProfileFile f;
    qg::Settings s;
    // Off is not the default; left on, the key would not be added to a file that lacks it.
    s.rowNumbers = false;
    s.recentFiles = {"/a/one.csv", "/b/two;x.csv"};
    // The first set has to be written before the later one: RowNumbers then lands at the end of an
    // existing View section, and Recent after everything else.
    qg::writeSettings(f, s);
    const QByteArray first = f.toBytes();
    qg::writeLaterSettings(f, s);
    // The first set's lines keep their bytes; the switch closes View, the list comes last.
    QByteArray expected = first;
    expected.replace("AlwaysOnTop=0\r\n", "AlwaysOnTop=0\r\nRowNumbers=0\r\n");
    expected += "[Recent]\r\nFile1=/a/one.csv\r\nFile2=/b/two;x.csv\r\n";
    EXPECT_EQ(f.toBytes(), expected);
    qg::Settings back;
    qg::readSettings(qg::ProfileFile::fromBytes(f.toBytes()), back);
    EXPECT_FALSE(back.rowNumbers);
    EXPECT_EQ(back.recentFiles, s.recentFiles);
    // A shorter list empties the slots the file has; save off writes nothing of it.
    s.recentFiles = {"/c.csv"};
    // The list shrinks from two paths to one. File2 is emptied but stays in the file, so the old
    // second path cannot come back at the next reading.
    qg::writeLaterSettings(f, s);
    EXPECT_TRUE(f.toBytes().endsWith("[Recent]\r\nFile1=/c.csv\r\nFile2=\r\n"));
    s.settingsSave = false;
    // The file holds RowNumbers=0, so any write in spite of the switch would change the bytes.
    s.rowNumbers = true;
    const QByteArray before = f.toBytes();
    qg::writeLaterSettings(f, s);
    EXPECT_EQ(f.toBytes(), before);
    // At their defaults, nothing is added to a file that lacks them; a key it has is updated.
    qg::ProfileFile plain;
    qg::writeSettings(plain, qg::Settings());
    const QByteArray designed = plain.toBytes();
    qg::writeLaterSettings(plain, qg::Settings());
    EXPECT_EQ(plain.toBytes(), designed);
    qg::Settings on;
    on.settingsSave = true;
    s.settingsSave = true;
    s.rowNumbers = false;
    // Leaves RowNumbers=0 and two File slots in f, so the defaults of the next call meet keys to
    // update: the switch turns to 1 and the empty list blanks both slots.
    qg::writeLaterSettings(f, s);
    qg::writeLaterSettings(f, on);
    EXPECT_TRUE(f.toBytes().contains("RowNumbers=1\r\n"));
    EXPECT_TRUE(f.toBytes().endsWith("[Recent]\r\nFile1=\r\nFile2=\r\n"));
    // Defaults: row numbers on, no recent documents; nine slots read only eight.
    qg::Settings fresh;
    QByteArray nine = "[Recent]\r\n";
    for (int i = 1; i <= 9; ++i)
        nine += "File" + QByteArray::number(i) + "=/f" + QByteArray::number(i) + "\r\n";
    qg::readSettings(qg::ProfileFile::fromBytes(nine), fresh);
    EXPECT_TRUE(fresh.rowNumbers);
    EXPECT_EQ(fresh.recentFiles.size(), 8);
    EXPECT_EQ(fresh.recentFiles.last(), "/f8");
}

TEST(Settings, AlignNumbersComesAfterTheOtherKeysAndOnlyWhenOn) {
    const struct {
        const char* name;
        QByteArray stored;  // the file before
        bool on;
        QByteArray expectedTail;  // of the View section written back
    } cases[] = {
        {"off and absent: nothing added", "", false, ""},
        {"on: added after the row numbers", "", true, "RowNumbers=0\r\nAlignNumbers=1\r\n"},
        {"off but stored: updated", "[View]\r\nAlignNumbers=1\r\n", false, "AlignNumbers=0\r\n"},
    };
    for (const auto& c : cases) {
        qg::ProfileFile f = qg::ProfileFile::fromBytes(c.stored);
        qg::Settings s;
        // Makes RowNumbers=0 appear in the file, which gives the second case a neighbour to show
        // where AlignNumbers goes. At its default of on, the line would be missing.
        s.rowNumbers = false;
        s.alignNumbers = c.on;
        qg::writeSettings(f, s);
        qg::writeLaterSettings(f, s);
        const QByteArray bytes = f.toBytes();
        // The key may be there for two reasons: the setting is on, or the file had it before. Only
        // the last case starts with stored bytes.
        EXPECT_EQ(bytes.contains("AlignNumbers="), c.on || !c.stored.isEmpty()) << c.name;
        // An empty tail would be found in any bytes and prove nothing.
        if (!c.expectedTail.isEmpty()) {
            EXPECT_TRUE(bytes.contains(c.expectedTail)) << c.name << "\n" << bytes.constData();
        }
        qg::Settings back;
        qg::readSettings(qg::ProfileFile::fromBytes(bytes), back);
        EXPECT_EQ(back.alignNumbers, c.on) << c.name;
    }
    // Off is the default, which is why the first case adds no line.
    EXPECT_FALSE(qg::Settings().alignNumbers);
}
