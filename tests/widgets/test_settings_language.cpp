// SPDX-License-Identifier: GPL-3.0-or-later
// settings.cfg at start-up and close, and the languages: files, menu entries and marks.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "csv/FileHistory.h"
#include "grid/GridLook.h"
#include "grid/GridView.h"
#include "support/FormFixture.h"
#include "support/SourceDir.h"

using qgtest::FormFixture;

namespace {

// Puts files into a temporary folder, starts the main window on them, then compares the widgets
// and the bytes of settings.cfg with what is expected. Files have to be written before start(),
// because stored values and language entries are taken up there. Closing the window writes the
// settings back, so tests of saving change the window, close it and read the file; form.reset()
// drops the old window before a restart. The language tests switch through menu entries or
// applyLanguage() and compare the texts and check marks that result.
class SettingsStore : public FormFixture {
  protected:
    QString settingsPath() const { return tempPath("config/settings.cfg"); }
    void writeSettings(const QByteArray& bytes) { writeFile("config/settings.cfg", bytes); }
    // Raw bytes, so a comparison also notices line ends, spaces and the order of sections.
    QByteArray settingsBytes() const { return readFile(settingsPath()); }
};

TEST_F(SettingsStore, StartWithoutAFileGivesTheDefaultsAndCreatesNothing) {
    start();
    EXPECT_EQ(form->x(), 480);
    EXPECT_EQ(form->y(), 207);
    EXPECT_EQ(form->width(), 650);
    EXPECT_EQ(form->height(), 485);
    EXPECT_FALSE(form->findChild<QToolBar*>("ToolBar1")->isHidden());
    EXPECT_FALSE(form->findChild<QStatusBar*>("StatusBar1")->isHidden());
    EXPECT_TRUE(action("oolbar1")->isChecked());
    EXPECT_TRUE(action("Statusbar2")->isChecked());
    EXPECT_FALSE(action("aotop")->isChecked());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(action("Autoresize1")->isChecked());
    EXPECT_FALSE(action("Label1")->isChecked());
    // Follows the Label setting: 0 fixed rows while Label1 is off, 1 once it is on.
    EXPECT_EQ(grid().fixedRows(), 0);
    EXPECT_TRUE(action("saveexit")->isChecked());
    EXPECT_EQ(form->look().colors().line1, 0x00EEEEEEu);
    EXPECT_EQ(form->look().colors().line2, 0x00FFFFFFu);
    EXPECT_EQ(form->look().colors().font, 0x00000000u);
    EXPECT_EQ(form->languages().LanguageIndex, 0);
    EXPECT_EQ(form->languages().CurrentLanguage, "");
    // Drops are accepted after a start-up that ran to its end; the bad colour test relies on this
    // to tell an aborted one.
    EXPECT_TRUE(form->acceptDrops());
    // The empty name applies English; activation then checks "English".
    EXPECT_TRUE(action("English1")->isChecked());
    EXPECT_FALSE(QFile::exists(settingsPath()));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SettingsStore, StoredValuesAreAppliedWithTheirEdgeRules) {
    writeFile("lang/Deutsch.lng", "[Language]\r\nfile=Datei\r\n");
    // Numbers come in several spellings: plain, with 0x, with $ and, for colours, as names.
    // CURRENT in capitals shows that the case of a key does not matter.
    writeSettings(
        "[Main]\r\nSettingsSave=0\r\nTop=30\r\nLeft=40\r\nWidth=100\r\nHeight=400\r\nLID=0x2\r\n"
        "[Settings]\r\nAutoResize=1\r\nLabel=1\r\nLine1=0xFF\r\nLine2=$00123456\r\nFont=clNavy\r\n"
        "[View]\r\nToolBar=0\r\nStatusBar=0\r\nAlwaysOnTop=5\r\n[Search]\r\nOnline=abc\r\n"
        "[Language]\r\nID=1\r\nCURRENT=Deutsch\r\n");
    start();
    EXPECT_FALSE(action("saveexit")->isChecked());
    EXPECT_EQ(form->y(), 30);
    EXPECT_EQ(form->x(), 40);
    // The stored 100 is too narrow and gives 650, while the stored height of 400 is kept.
    EXPECT_EQ(form->width(), 650);
    EXPECT_EQ(form->height(), 400);
    EXPECT_EQ(form->fileHistory().lastOpenFilter, 2);
    EXPECT_TRUE(action("Autoresize1")->isChecked());
    EXPECT_TRUE(action("Label1")->isChecked());
    EXPECT_EQ(grid().fixedRows(), 1);
    EXPECT_TRUE(form->findChild<QToolBar*>("ToolBar1")->isHidden());
    EXPECT_TRUE(form->findChild<QStatusBar*>("StatusBar1")->isHidden());
    // Any number but 0 switches the flag on, here 5.
    EXPECT_TRUE(action("aotop")->isChecked());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->look().colors().line1, 0x000000FFu);
    EXPECT_EQ(form->look().colors().line2, 0x00123456u);
    // Colours hold blue in the high byte and red in the low one, so clNavy is 0x00800000 and 0xFF
    // is pure red.
    EXPECT_EQ(form->look().colors().font, 0x00800000u);
    // Text that is no number falls back to 0 without a message, unlike a bad colour, which stops
    // the loading.
    EXPECT_EQ(form->searches().EngineIndex, 0);
    EXPECT_EQ(form->languages().CurrentLanguage, "Deutsch");
    EXPECT_EQ(menu("File1")->title(), "Datei");
    EXPECT_EQ(form->languages().LanguageIndex, 1);
    // Entry 0 is the fixed English one, so the only language file is entry 1, matching the stored
    // ID.
    EXPECT_TRUE(menu("Language1")->actions().at(1)->isChecked());
    EXPECT_FALSE(action("English1")->isChecked());
}

// Huge, negative and far-off values must still leave a window the user can reach: its size is
// limited to the desktop and its frame has to overlap it.
TEST_F(SettingsStore, APlaceOffTheDesktopIsBroughtBack) {
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    ASSERT_FALSE(desktop.isEmpty());
    const std::vector<QByteArray> cases{
        "Width=100000\r\nHeight=2000000000\r\nLeft=-2000000000\r\nTop=2000000000",
        "Left=-5000\r\nTop=-5000",
        "Left=100000\r\nTop=10",
    };
    for (const QByteArray& main : cases) {
        writeSettings("[Main]\r\n" + main + "\r\n");
        start();
        // The 650 by 350 floor wins over the limit on a desktop smaller than that, hence the
        // max().
        EXPECT_LE(form->width(), std::max(650, desktop.width())) << main.constData();
        EXPECT_LE(form->height(), std::max(350, desktop.height())) << main.constData();
        EXPECT_TRUE(QRect(form->pos(), form->size()).intersects(desktop)) << main.constData();
    }
    // A place that is partly on the desktop stays as stored.
    writeSettings("[Main]\r\nLeft=-100\r\nTop=-20\r\n");
    start();
    // With the default size of 650 by 485 the window spans x from -100 to 549 and y from -20 to
    // 464, so enough overlaps the desktop and nothing is moved.
    EXPECT_EQ(form->pos(), QPoint(-100, -20));
}

// Settings are applied in a fixed order until the bad value: size, AutoResize and Line1 take
// effect, while Line2, Font, the search engine and the language keep their defaults. An empty
// colour counts as bad too; it does not mean the default.
TEST_F(SettingsStore, BadColourShowsTheErrorAndSkipsTheRest) {
    const std::vector<std::pair<QByteArray, QString>> cases{
        {"Line2=red", "'red' is not a valid integer value."},
        {"Line2=", "'' is not a valid integer value."},
    };
    for (const auto& [line, message] : cases) {
        // Each case expects exactly one message, so those of the case before must not be counted.
        prompts.shown.clear();
        writeSettings("[Main]\r\nWidth=700\r\n[Settings]\r\nAutoResize=1\r\nLine1=clRed\r\n" +
                      line +
                      "\r\nFont=clBlue\r\n[Search]\r\nOnline=4\r\n[Language]\r\nCurrent=X\r\n");
        start();
        ASSERT_EQ(prompts.shown.size(), 1u) << line.constData();
        EXPECT_EQ(prompts.last().title, "Quillgrid");
        EXPECT_EQ(prompts.last().text, message);
        EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Error);
        EXPECT_EQ(form->width(), 700);
        EXPECT_TRUE(action("Autoresize1")->isChecked());
        EXPECT_EQ(form->look().colors().line1, 0x000000FFu);
        EXPECT_EQ(form->look().colors().line2, 0x00FFFFFFu);
        EXPECT_EQ(form->look().colors().font, 0x00000000u);
        EXPECT_EQ(form->searches().EngineIndex, 0);
        EXPECT_EQ(form->languages().CurrentLanguage, "");
        // The error also ends the rest of the start-up, which would have switched drops on.
        EXPECT_FALSE(form->acceptDrops());
    }
}

// Every setting gets a value that can be told apart in the file, such as 1, 2 and 3 for LID, SID
// and EID. The foreign section must survive with its trailing space, and the missing sections are
// appended after it.
TEST_F(SettingsStore, CloseWritesEverySettingAndARestartRestoresThem) {
    writeFile("lang/Deutsch.lng", "[Language]\r\nfile=Datei\r\n");
    writeSettings("[Other]\r\nMine=kept as it was \r\n");
    start();
    form->setGeometry(0, 0, 10, 10);
    form->move(120, 90);
    form->resize(700, 500);
    // The order is line1, line2, font. Values with a known name are written by that name:
    // 0x000000FF becomes clRed and the two defaults clWhite and clBlack.
    form->look().setColors({0x000000FF, qg::DefaultLine2Color, qg::DefaultFontColor});
    form->searches().EngineIndex = 2;
    form->fileHistory().lastOpenFilter = 1;
    form->fileHistory().lastSaveFilter = 2;
    form->exports().lastFormatId = 3;
    action("Label1")->trigger();
    menu("Language1")->actions().at(1)->trigger();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(settingsBytes(),
              QByteArray("[Other]\r\nMine=kept as it was \r\n"
                         "[Settings]\r\nAutoResize=0\r\nLabel=1\r\nLine1=clRed\r\nLine2=clWhite\r\n"
                         "Font=clBlack\r\n[View]\r\nToolBar=1\r\nStatusBar=1\r\nAlwaysOnTop=0\r\n"
                         "[Search]\r\nOnline=2\r\n[Language]\r\nID=1\r\nCurrent=Deutsch\r\n"
                         "[Main]\r\nLeft=120\r\nTop=90\r\nWidth=700\r\nHeight=500\r\nLID=1\r\n"
                         "SID=2\r\nEID=3\r\nSettingsSave=1\r\n"));
    // The first window has to be gone, so that what the second one shows can only come from the
    // file.
    form.reset();
    start();
    EXPECT_EQ(form->pos(), QPoint(120, 90));
    EXPECT_EQ(form->size(), QSize(700, 500));
    EXPECT_EQ(form->look().colors().line1, 0x000000FFu);
    EXPECT_TRUE(action("Label1")->isChecked());
    EXPECT_EQ(menu("File1")->title(), "Datei");
    EXPECT_TRUE(menu("Language1")->actions().at(1)->isChecked());
    EXPECT_FALSE(action("English1")->isChecked());
}

// Guards against colours of the palette leaking into the file: clWhite and clBlack must come back
// as the same names although the application's own base and text are dark and light.
TEST_F(SettingsStore, DefaultColoursAreStoredAsTheyWereUnderADarkPalette) {
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Window, QColor(50, 50, 50));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    const QByteArray stored =
        "[Settings]\r\nAutoResize=0\r\nLabel=0\r\nLine1=$00EEEEEE\r\nLine2=clWhite\r\n"
        "Font=clBlack\r\n";
    writeSettings(stored);
    start();
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(form->close());
    // The palette belongs to the whole application, so it is put back before the check; later
    // tests would otherwise run with the dark one.
    QApplication::setPalette(before);
    // Only the start is compared, because closing appends the sections the file did not have.
    EXPECT_TRUE(settingsBytes().startsWith(stored)) << settingsBytes().constData();
}

TEST_F(SettingsStore, AGridFontSetByHandIsUsedAndKept) {
    struct Case {
        QByteArray value;
        bool chosen;
    };
    const std::vector<Case> cases{
        {"DejaVu Sans,17", true},
        {" DejaVu Sans,17 ", true},
        {"", false},
        {"DejaVu Sans,17,x,y", false},  // not a font description
    };
    // Spaces around the value are ignored when the font is read but stay in the file. An empty or
    // malformed value gives the application's font and is likewise left as written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.constData());
        const QByteArray bytes = "[Settings]\r\nGridFont=" + c.value + "\r\n";
        writeSettings(bytes);
        start();
        if (c.chosen) {
            EXPECT_EQ(view()->font().family(), "DejaVu Sans");
            EXPECT_EQ(view()->font().pointSize(), 17);
            // Rows have to grow with the font, or 17 point text would be cut off.
            EXPECT_GE(view()->rowHeight(0), QFontMetrics(view()->font()).height() + 2);
        } else {
            EXPECT_EQ(view()->font(), QApplication::font());
        }
        // The window's own font stays; the key is left as it was written.
        EXPECT_EQ(form->font().pointSize(), 8);
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(settingsBytes().contains("GridFont=" + c.value + "\r\n"))
            << settingsBytes().constData();
        form.reset();
    }
}

// With saving off, closing rewrites the SettingsSave line alone: "settingssave = 1" becomes
// "settingssave=0", keeping its small letters but losing the spaces. The comment, the lone \n, the
// unknown key and the missing last line end all stay.
TEST_F(SettingsStore, CloseWithSaveOffChangesOnlyThatByte) {
    const QByteArray before =
        "; hand-made\r\n[main]\r\nsettingssave = 1\r\nTop=5\r\nLeft=6\r\n\r\n[Settings]\r\n"
        "Line1=clBlue\r\nUnknown=\"x\"\n[Language]\r\ncurrent=Nowhere";
    writeSettings(before);
    start();
    action("saveexit")->trigger();  // off
    EXPECT_FALSE(action("saveexit")->isChecked());
    // Place and colour are changed on purpose; if either were saved, the bytes would differ.
    form->move(300, 300);
    form->look().setColors({0x000000FF, qg::DefaultLine2Color, qg::DefaultFontColor});
    EXPECT_TRUE(form->close());
    QByteArray expected = before;
    expected.replace("settingssave = 1", "settingssave=0");
    EXPECT_EQ(settingsBytes(), expected);
}

TEST_F(SettingsStore, ExitWritesNothing) {
    const QByteArray before = "[Main]\r\nTop=5\r\n";
    writeSettings(before);
    start();
    form->move(300, 300);
    action("Exit1")->trigger();
    form->close();  // whatever closes the window after Exit must not write either
    EXPECT_EQ(settingsBytes(), before);

    // Second round without a file: Exit must not create one either.
    QFile::remove(settingsPath());
    form.reset();
    start();
    action("Exit1")->trigger();
    form->close();
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(SettingsStore, WriteErrorKeepsTheWindowOpen) {
    // A folder of that name makes opening the file for writing fail on every platform, without
    // touching permissions.
    QDir(tempPath("config")).mkdir("settings.cfg");  // a folder where the file should be
    start();
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // Exactly one message also means that start-up took the folder for a missing file and stayed
    // silent.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text, "Unable to write to " + settingsPath() + ".");
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Error);
    // Exit skips the saving, so the window can still be closed while the file cannot be written.
    action("Exit1")->trigger();
    EXPECT_TRUE(form->close());
}

TEST_F(SettingsStore, MakerAddressesComeFromTheMakerSection) {
    writeSettings("[Maker]\r\nUpdateServer=http://localhost:1/\r\n");
    start();
    EXPECT_EQ(form->maker().updateServer, "http://localhost:1/");
    // A key that is absent keeps its built-in address, and closing does not add that default to
    // the file.
    EXPECT_EQ(form->maker().homepage, qg::MakerAddresses().homepage);
    form->close();
    EXPECT_FALSE(settingsBytes().contains("Homepage"));
}

// Reads the language menu and the visible texts as plain values, so that whole states can be
// compared in one step.
class Languages : public FormFixture {
  protected:
    QStringList entryCaptions() const {
        QStringList captions;
        // The language names: the captions without the accelerator marks the menu gives them.
        for (QAction* a : menu("Language1")->actions())
            captions << qg::UiTexts::withoutMarks(a->text());
        return captions;
    }
    // One value per entry in menu order, the same order as entryCaptions(); index 0 is the fixed
    // English entry.
    QList<bool> marks() const {
        QList<bool> m;
        for (QAction* a : menu("Language1")->actions()) m << a->isChecked();
        return m;
    }
    // Every caption, hint and title a language sets, by key.
    QHash<QString, QString> shownTexts() const {
        QHash<QString, QString> t;
        t["file"] = menu("File1")->title();
        t["add"] = action("Add2")->text();
        t["remove"] = action("Remove2")->text();
        t["search"] = toolButton("ToolButton9")->toolTip();
        t["Language"] = menu("Language1")->title();
        t["default"] = action("Deafult1")->text();
        t["searchengines"] = form->searches().searchEnginesTitle();
        // The prefix keeps the keys of the table apart from the widget keys above, such as "file",
        // which exists in both.
        for (const auto& e : qg::UiTexts::table())
            t["text:" + QString(e.key)] = form->texts().text(e.key);
        return t;
    }
};

TEST_F(Languages, FileGivesItsKeysAndEnglishForTheRest) {
    // Windows-1252 bytes (not UTF-8), an empty value, an accelerator, quotes, a key in capitals.
    writeFile("lang/Test.lng",
              "[language]\r\nFILE=&Fichi\xE9r\r\nadd= 'Plus' \r\nnorecords=\r\n"
              "searchengines=Mo&teurs\r\n[Other]\r\nnew=Wrong section\r\n");
    start();
    form->languages().applyLanguage("Test");
    EXPECT_EQ(menu("File1")->title(), QStringLiteral("&Fichi\u00E9r"));
    // One key serves both actions, and the quotes and outer spaces of the value are gone.
    EXPECT_EQ(action("Add1")->text(), "Plus");
    EXPECT_EQ(action("Add2")->text(), "Plus");
    EXPECT_EQ(action("Remove2")->text(), "&Remove line");
    // An empty value is a translation to nothing; only a missing key falls back to English.
    EXPECT_EQ(form->texts().text("norecords"), "");
    EXPECT_EQ(action("New1")->text(), "&New");
    // Tool tips drop the accelerator mark that the menu text "&New" keeps, and so does the window
    // title below.
    EXPECT_EQ(toolButton("ToolButton1")->toolTip(), "New");
    EXPECT_EQ(action("SearchEngines1")->text(), "Mo&teurs");
    EXPECT_EQ(form->searches().searchEnginesTitle(), "Quillgrid - Moteurs");
    EXPECT_EQ(action("Deafult1")->text(), "&Default");
    EXPECT_EQ(form->languages().CurrentLanguage, "Test");
}

TEST_F(Languages, SwitchingTwiceLeavesNothingOfTheFirst) {
    // The shipped files.
    const QString src = testSourceDir();
    for (const QString& name : {QStringLiteral("Deutsch.lng"), QStringLiteral("Fran\u00E7ais.lng")})
        ASSERT_TRUE(QFile::copy(src + "/lang/" + name, tempPath("lang/" + name)));
    start();
    const QHash<QString, QString> english = shownTexts();
    form->languages().applyLanguage("Deutsch");
    const QHash<QString, QString> german = shownTexts();
    form->languages().applyLanguage(QStringLiteral("Fran\u00E7ais"));
    const QHash<QString, QString> french = shownTexts();
    // German after French must equal German after English; a text that only the French file sets
    // would show up here.
    form->languages().applyLanguage(QStringLiteral("Deutsch"));
    EXPECT_EQ(shownTexts(), german);
    action("English1")->trigger();
    EXPECT_EQ(shownTexts(), english);
    // Each shipped file replaces every caption, hint and message with its own text.
    for (const auto& e : qg::UiTexts::table()) {
        const QString key = "text:" + QString(e.key);
        if (QString(e.key) == "format") continue;  // "Format" is the same word in all three
        // A key missing from a shipped file would fall back to English and be equal, so this also
        // finds forgotten translations.
        EXPECT_NE(german.value(key), english.value(key)) << e.key;
        EXPECT_NE(french.value(key), english.value(key)) << e.key;
    }
    EXPECT_EQ(german.value("searchengines"), "Quillgrid - Suchmaschinen");
}

TEST_F(Languages, MenuEntriesAreSortedAndNamedAfterTheFiles) {
    for (const char* name : {"zz.LNG", "English.lng", "Deutsch.lng", "a.lng.lng", "notes.txt"})
        writeFile(QStringLiteral("lang/") + name, "[Language]\r\nfile=From file\r\n");
    QDir(tempPath("lang")).mkdir("Folder.lng");
    start();
    // Sorting ignores case, and the fixed English entry stays first. "a.lng.lng" loses both
    // endings, "zz.LNG" is listed but keeps its own, a folder counts as an entry and notes.txt
    // does not.
    EXPECT_EQ(entryCaptions(),
              (QStringList{"English", "a", "Deutsch", "English", "Folder", "zz.LNG"}));
    EXPECT_EQ(marks(), (QList<bool>{true, false, false, false, false, false}));

    // A file named English gives a second entry; either one applies the file and checks both.
    menu("Language1")->actions().at(3)->trigger();
    EXPECT_EQ(menu("File1")->title(), "From file");
    EXPECT_EQ(marks(), (QList<bool>{true, false, false, true, false, false}));
    EXPECT_EQ(form->languages().LanguageIndex, 3);
    // Marks go by name, and the last match sets the index: 3 although entry 0 was triggered.
    action("English1")->trigger();
    EXPECT_EQ(marks(), (QList<bool>{true, false, false, true, false, false}));
    EXPECT_EQ(form->languages().LanguageIndex, 3);

    // The capital extension stays in the name, so no file of that name exists: English texts.
    menu("Language1")->actions().at(5)->trigger();
    EXPECT_EQ(form->languages().CurrentLanguage, "zz.LNG");
    EXPECT_EQ(menu("File1")->title(), "&File");
    EXPECT_EQ(marks(), (QList<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(form->languages().LanguageIndex, 5);

    // The empty name clears every mark and keeps the index.
    form->languages().applyLanguage("");
    EXPECT_EQ(marks(), (QList<bool>{false, false, false, false, false, false}));
    EXPECT_EQ(form->languages().LanguageIndex, 5);
    EXPECT_EQ(form->languages().CurrentLanguage, "");
}

// No entry is called Gone, so the stored ID decides the mark. With two entries 0 and 1 are valid;
// 2 and -1 mark nothing. The texts stay English in each case, since the mark alone loads no file.
TEST_F(Languages, StoredIndexIsCheckedOnlyWhenItNamesAnEntry) {
    writeFile("lang/Deutsch.lng", "[Language]\r\nfile=Datei\r\n");
    const std::vector<std::pair<int, QList<bool>>> cases{
        {1, {false, true}}, {2, {false, false}}, {-1, {false, false}}, {0, {true, false}}};
    for (const auto& [index, expected] : cases) {
        writeFile("config/settings.cfg",
                  "[Language]\r\nCurrent=Gone\r\nID=" + QByteArray::number(index) + "\r\n");
        start();
        EXPECT_EQ(marks(), expected) << "ID=" << index;
        EXPECT_EQ(menu("File1")->title(), "&File") << "ID=" << index;
    }
}

TEST_F(Languages, DamagedFilesGiveEnglishWithoutAMessage) {
    QByteArray junk;
    // 7919 is odd, so every run of 256 steps yields each byte value once: the 4096 bytes hold all
    // of them 16 times, the same on each run.
    for (int i = 0; i < 4096; ++i) junk += char((i * 7919) % 256);
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"Junk", junk},
        {"Empty", ""},
        {"NoSection", "file=Nope\r\n"},
        {"OtherSection", "[Sprache]\r\nfile=Nope\r\n"},
        {"Nul", QByteArray("[Language]\r\nnew=Neu\r\n\0\r\n", 20) + "file=\xFF\xFE\r\n"},
    };
    for (const auto& [name, bytes] : cases)
        writeFile(QStringLiteral("lang/%1.lng").arg(name), bytes);
    QDir(tempPath("lang")).mkdir("Folder.lng");
    start();
    const QString english = qg::UiTexts::english("file");
    for (const auto& [name, bytes] : cases) {
        form->languages().applyLanguage(QString::fromLatin1(name));
        EXPECT_NE(menu("File1")->title(), "Nope") << name;
        // The chosen name is kept even when its file gives no usable text.
        EXPECT_EQ(form->languages().CurrentLanguage, name);
    }
    form->languages().applyLanguage("Folder");
    EXPECT_EQ(menu("File1")->title(), english);
    EXPECT_EQ(action("New1")->text(), "&New");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Languages, NameIsNeverAPath) {
    writeFile("Outside.lng", "[Language]\r\nfile=Outside\r\n");
    start();
    // Joined to the lang folder, this name would lead to the file written above; the title has to
    // stay English, though the name is stored as given.
    form->languages().applyLanguage("../Outside");
    EXPECT_EQ(menu("File1")->title(), "&File");
    EXPECT_EQ(form->languages().CurrentLanguage, "../Outside");
}

}  // namespace
