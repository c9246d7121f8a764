// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "online/TForm2.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

class SearchOnline : public FormFixture {
  protected:
    QString enginesFile() const { return dir.filePath("config/search.egs"); }
    void writeEngines(const QByteArray& bytes) { writeFile("config/search.egs", bytes); }
    QList<QAction*> entries() const { return menu("PopupMenu1")->actions(); }
    // Each entry as caption:tag, a "*" marking the checked one.
    QString menuText() const {
        QStringList parts;
        for (QAction* a : entries())
            parts << (a->isSeparator() ? QString("-") : a->text()) + ":" + a->data().toString() +
                         (a->isChecked() ? "*" : "");
        return parts.join(' ');
    }
    void search(const QString& cellText) {
        grid().setCell(grid().col(), grid().row(), cellText);
        action("Searchonline1")->trigger();
    }
    // Starts as the program does with a stored engine position (read from the settings).
    void startWithStoredEngine(int stored) {
        form.reset();
        TForm1Services s;
        s.prompts = &prompts;
        s.shell = &shell;
        s.folders = qg::AppFolders(dir.filePath("config"), {dir.filePath("lang")},
                                   dir.filePath("downloads"));
        form = std::make_unique<TForm1>(s);
        form->FormCreate();
        form->FormShow();
        form->searches().EngineIndex = stored;
        form->FormActivate();
    }
    // Runs the engine dialog with a step acting on it while it is up.
    void useDialog(const std::function<void(TForm2*)>& step) {
        prompts.dialogSteps.push_back([step](QDialog* d) { step(static_cast<TForm2*>(d)); });
        action("SearchEngines1")->trigger();
    }
};

TEST_F(SearchOnline, StartUpBuildsTheMenuAndSelectsTheStoredEntry) {
    struct Case {
        QByteArray file;
        int stored;
        QString menu;
        QString searched;  // what Search Online opens for the cell "cats"
        int index;
    };
    const std::vector<Case> cases{
        {"A|x\r\n\r\nB|y", 2, "A:1 -:2 B:3*", "http://ycats", 2},
        {"A|x\r\n\r\nB|y", 0, "A:1* -:2 B:3", "http://xcats", 0},
        {"A|x\r\n\r\nB|y", 1, "A:1 -:2* B:3", "", 1},  // a separator selects nothing
        {"A|x\r\n\r\nB|y", 3, "A:1 -:2 B:3", "", 3},   // beyond the entries
        {"A|x\r\n\r\nB|y", -1, "A:1 -:2 B:3", "", -1},
        {"-\r\n   \r\n|z\r\nA|B|C", 1, ":3 A:4*", "http://B|Ccats", 1},
        {"Web|x?q=\r\nWeb Images|y?q=", 0, "Web:1* Web Images:2", "http://y?q=cats", 0},
        {"", 0, "", "", 0},
    };
    for (const Case& c : cases) {
        writeEngines(c.file);
        prompts.shown.clear();
        shell.opened.clear();
        startWithStoredEngine(c.stored);
        EXPECT_EQ(menuText(), c.menu) << c.file.toStdString();
        EXPECT_EQ(form->searches().EngineIndex, c.index) << c.file.toStdString();
        search("cats");
        EXPECT_EQ(shell.opened.join(' '), c.searched) << c.file.toStdString();
        EXPECT_TRUE(prompts.shown.empty());
    }
}

TEST_F(SearchOnline, ChoosingAnEntryMovesTheMarkAndTheAddress) {
    writeEngines("A|x\r\n\r\nB|y\r\nA&C|z\r\n|w");
    start();
    EXPECT_EQ(menuText(), "A:1* -:2 B:3 A&C:4 :5");
    entries().at(2)->trigger();
    EXPECT_EQ(form->searches().EngineIndex, 2);
    EXPECT_EQ(form->searches().EngineAddress, "http://y");
    EXPECT_EQ(menuText(), "A:1 -:2 B:3* A&C:4 :5");
    // A name with "&" or an empty name is found in no line: the mark moves, the address stays.
    for (int k : {3, 4}) {
        entries().at(k)->trigger();
        EXPECT_EQ(form->searches().EngineIndex, k);
        EXPECT_EQ(form->searches().EngineAddress, "http://y");
    }
    for (QAction* command : {action("Searchonline1"), action("SearchEngines1")})
        EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();
    EXPECT_TRUE(toolButton("ToolButton14")->isEnabled());
    // The tool button's arrow offers the same menu.
    EXPECT_EQ(toolButton("ToolButton14")->menu(), menu("PopupMenu1"));
    EXPECT_EQ(toolButton("ToolButton14")->popupMode(), QToolButton::MenuButtonPopup);
}

TEST_F(SearchOnline, TheCellTextIsSentEncodedAndOnlyToWebAddresses) {
    writeEngines("G|www.google.com/search?q=\r\nS|https://s.example/?q=\r\nF|ftp://f.example/?q=");
    start();
    struct Case {
        int entry;
        QString cell;
        QString opened;
    };
    const std::vector<Case> cases{
        {0, "two words", "http://www.google.com/search?q=two%20words"},
        {0, "a&b=c#d?e", "http://www.google.com/search?q=a%26b%3Dc%23d%3Fe"},
        {0, "", ""},
        {1, "x y", "https://s.example/?q=x%20y"},
        {2, "x", ""},
    };
    for (const Case& c : cases) {
        shell.opened.clear();
        entries().at(c.entry)->trigger();
        search(c.cell);
        EXPECT_EQ(shell.opened.join(' '), c.opened) << c.cell.toStdString();
    }
    // The button part of the tool button is the same command.
    shell.opened.clear();
    entries().at(0)->trigger();
    grid().setCell(0, 0, "q");
    toolButton("ToolButton14")->click();
    EXPECT_EQ(shell.opened, QStringList{"http://www.google.com/search?q=q"});
}

TEST_F(SearchOnline, NoListMeansTheDefaultEnginesWithTheFirstChosen) {
    start();
    // Works on first start: the menu holds the list the dialog offers, Google chosen.
    EXPECT_EQ(menuText(), "Google:1* -:2 Bing:3 Yahoo:4");
    search("cats");
    EXPECT_EQ(shell.opened, QStringList{"https://www.google.com/search?q=cats"});
    entries().at(2)->trigger();
    search("two words");
    EXPECT_EQ(shell.opened.last(), "https://www.bing.com/search?q=two%20words");
    EXPECT_FALSE(QFile::exists(enginesFile()));  // nothing is written until the user saves
    EXPECT_EQ(form->searches().Form2->Memo1->toPlainText(),
              "Google|https://www.google.com/search?q=\n\nBing|https://www.bing.com/search?q=\n"
              "Yahoo|https://search.yahoo.com/search?p=");
    EXPECT_EQ(form->searches().Form2->windowTitle(), "Quillgrid - Search Engines");
    EXPECT_EQ(form->searches().Form2->Label1->text(), "Format: Name|Url");
    EXPECT_EQ(form->searches().Form2->Button1->text(), "&Save");
    EXPECT_EQ(form->searches().Form2->Button2->text(), "Cancel");

    // Saving the default list unchanged writes it; the menu keeps the chosen engine.
    useDialog([](TForm2* f) { f->Button1->click(); });
    EXPECT_EQ(readFile(enginesFile()),
              "Google|https://www.google.com/search?q=\r\n\r\nBing|https://www.bing.com/"
              "search?q=\r\nYahoo|https://search.yahoo.com/search?p=");
    EXPECT_EQ(menuText(), "Google:1 -:2 Bing:3* Yahoo:4");
    entries().at(3)->trigger();
    EXPECT_EQ(form->searches().EngineAddress, "https://search.yahoo.com/search?p=");
    EXPECT_EQ(prompts.last().kind, "dialog");
    EXPECT_EQ(prompts.last().title, "Quillgrid - Search Engines");
}

TEST_F(SearchOnline, TheDialogFollowsTheLanguageInUse) {
    start();
    const QHash<QString, QString> german{{"searchengines", "&Suchmaschinen"},
                                         {"format", "Format: Name|Adresse"},
                                         {"save", "&Speichern"},
                                         {"cancel", "Abbrechen"}};
    form->texts().apply(
        [&](const QString& key, const QString& english) { return german.value(key, english); });
    emit form->languages().textsApplied();  // the table changed outside a language file
    EXPECT_EQ(form->searches().Form2->windowTitle(), "Quillgrid - Suchmaschinen");
    EXPECT_EQ(form->searches().Form2->Label1->text(), "Format: Name|Adresse");
    EXPECT_EQ(form->searches().Form2->Button1->text(), "&Speichern");
    EXPECT_EQ(form->searches().Form2->Button2->text(), "Abbrechen");
    prompts.dialogAnswers = {0};
    action("SearchEngines1")->trigger();
    EXPECT_EQ(prompts.last().title, "Quillgrid - Suchmaschinen");
}

TEST_F(SearchOnline, CancelKeepsTheEditsAndStillRebuildsTheMenu) {
    writeEngines("A|x\r\nB|y\n");
    start();
    entries().at(1)->trigger();
    EXPECT_EQ(form->searches().Form2->Memo1->toPlainText(), "A|x\nB|y\n");
    // Edit, then cancel: nothing is written, the menu is built again from the file.
    writeEngines("A|x\r\nB|y\r\nC|z");  // changed behind the program's back
    useDialog([](TForm2* f) {
        f->Memo1->setPlainText("N|new");
        f->Button2->click();
    });
    EXPECT_EQ(readFile(enginesFile()), "A|x\r\nB|y\r\nC|z");
    EXPECT_EQ(menuText(), "A:1 B:2* C:3");
    // The next showing still holds the unsaved edits; saving them writes them byte for byte.
    useDialog([](TForm2* f) {
        EXPECT_EQ(f->Memo1->toPlainText(), "N|new");
        f->Memo1->setPlainText("Z|top\nA|x\nB|y");
        f->Button1->click();
    });
    EXPECT_EQ(readFile(enginesFile()), "Z|top\r\nA|x\r\nB|y");
    // The stored position now names another engine, and that one is chosen.
    EXPECT_EQ(menuText(), "Z:1 A:2* B:3");
    EXPECT_EQ(form->searches().EngineAddress, "http://x");
}

TEST_F(SearchOnline, SavingAnUnchangedListWritesTheSameBytes) {
    const std::vector<QByteArray> files{
        QByteArray("Caf\xe9\xa0|x?q=\r\n\r\nB|y\r\n"),  // Windows-1252 with a no-break space
        QByteArray("Stra\xc3\x9f"
                   "e\xc2\xa0|x?q=\r\nB|y"),  // UTF-8
        QByteArray("\xef\xbb\xbf"
                   "A|x\r\n"),  // UTF-8 with a byte-order mark
        QByteArray("A|x\r\n\r\n\r\n"),
    };
    // The mark is three bytes of its own, not swallowed into a longer escape.
    ASSERT_EQ(files[2].size(), 8);
    ASSERT_TRUE(
        files[2].startsWith("\xef\xbb\xbf"
                            "A"));
    for (const QByteArray& bytes : files) {
        writeEngines(bytes);
        start();
        useDialog([](TForm2* f) { f->Button1->click(); });
        EXPECT_EQ(readFile(enginesFile()), bytes);
    }
}

TEST_F(SearchOnline, AListDeletedWhileRunningGivesTheDefaultEngines) {
    writeEngines("A|x");
    start();
    search("c");
    EXPECT_EQ(shell.opened, QStringList{"http://xc"});
    QFile::remove(enginesFile());
    useDialog([](TForm2* f) { f->Button2->click(); });
    EXPECT_EQ(menuText(), "Google:1* -:2 Bing:3 Yahoo:4");
    search("c");
    EXPECT_EQ(shell.opened.last(), "https://www.google.com/search?q=c");
}

TEST_F(SearchOnline, FailuresAreShownAndLoseNothing) {
    // An unreadable list: error box at start-up, the menu stays empty, the dialog keeps defaults.
    QDir(dir.path()).mkpath("config/search.egs");
    start();
    ASSERT_EQ(prompts.shown.size(), 2u);
    for (const auto& shown : prompts.shown) {
        EXPECT_EQ(shown.icon, qg::Prompts::Icon::Error);
        EXPECT_TRUE(shown.text.startsWith("Cannot open file")) << shown.text.toStdString();
    }
    EXPECT_TRUE(form->searches().Form2->Memo1->toPlainText().startsWith("Google|"));
    EXPECT_TRUE(entries().isEmpty());

    // A save that cannot write: error box, the dialog stays open, the folder is unchanged.
    prompts.shown.clear();
    useDialog([](TForm2* f) {
        f->setResult(QDialog::Accepted + 5);
        f->Button1->click();
        EXPECT_EQ(f->result(), QDialog::Accepted + 5);  // not closed
        f->Button2->click();
    });
    ASSERT_GE(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].icon, qg::Prompts::Icon::Error);
    EXPECT_TRUE(prompts.shown[1].text.startsWith("Cannot create file"))
        << prompts.shown[1].text.toStdString();
    EXPECT_TRUE(QFileInfo(enginesFile()).isDir());
}

TEST_F(SearchOnline, HostileListsAreReadWhole) {
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += "E" + QByteArray::number(i) + "|h" + QByteArray::number(i) + "/?q=\r\n";
    const QByteArray longName(1'000'000, 'n');
    writeEngines(many + longName + "|long/?q=\r\n" + QByteArray("X|x\0Y|y\r\n", 10));
    start();
    ASSERT_EQ(entries().size(), 5002);
    // The menu shows a long name cut short; the whole name still picks the engine.
    EXPECT_LT(entries().at(5000)->text().size(), 200);
    entries().at(5000)->trigger();
    EXPECT_EQ(form->searches().EngineAddress, "http://long/?q=");
    EXPECT_EQ(entries().at(5001)->text(), "X");  // the NUL byte ended the text
    entries().at(4999)->trigger();
    EXPECT_EQ(form->searches().EngineAddress, "http://h4999/?q=");
    EXPECT_EQ(form->searches().EngineIndex, 4999);
}

}  // namespace
