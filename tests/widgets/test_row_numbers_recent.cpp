// SPDX-License-Identifier: GPL-3.0-or-later
// The row numbers beside the grid and the File menu's recent documents, with their settings.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>

#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

// Checks the row number switch: the numbers shown, the key kept in the settings file, and that
// hiding them changes no output. start() builds the form from the settings file in the temporary
// folder and form->close() writes it back, so the settings test writes the file first and reads it
// after closing. The output test does the same work twice, with the switch on and off, and
// compares the two results.
class RowNumbers : public FormFixture {
  protected:
    // Asks the model for its vertical header texts instead of reading the header widget, so the
    // numbers can be had whether or not the header is hidden.
    QStringList shownNumbers() const {
        QStringList numbers;
        QAbstractItemModel* model = view()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            numbers << model->headerData(r, Qt::Vertical, Qt::DisplayRole).toString();
        return numbers;
    }
    QByteArray settingsBytes() const { return readFile(tempPath("config/settings.cfg")); }
};

TEST_F(RowNumbers, OnByDefaultCountingTheHeadingRowAsTheStatusBarDoes) {
    start();
    EXPECT_TRUE(menu("View1")->actions().contains(action("RowNumbers1")));
    EXPECT_TRUE(action("RowNumbers1")->isCheckable());
    EXPECT_TRUE(action("RowNumbers1")->isChecked());
    EXPECT_EQ(action("RowNumbers1")->text(), "&Row numbers");
    EXPECT_FALSE(view()->verticalHeader()->isHidden());
    grid().setRowCount(3);
    EXPECT_EQ(shownNumbers(), (QStringList{"1", "2", "3"}));
    action("Label1")->trigger();  // row 0 becomes the heading: the body starts at row 2
    EXPECT_EQ(shownNumbers(), (QStringList{"2", "3"}));
    action("RowNumbers1")->trigger();
    EXPECT_FALSE(action("RowNumbers1")->isChecked());
    EXPECT_TRUE(view()->verticalHeader()->isHidden());
    action("RowNumbers1")->trigger();
    EXPECT_FALSE(view()->verticalHeader()->isHidden());
}

TEST_F(RowNumbers, TheSwitchIsStoredAsANewKeyLeavingEveryOtherLineAsItWas) {
    struct Case {
        QByteArray stored;  // the View section's extra line
        // Just a stored 0 turns the numbers off: a missing key and "abc" both count as on, and the
        // key is found in lower case as well.
        bool on;
    } cases[] = {{"", true},
                 {"RowNumbers=0\r\n", false},
                 {"RowNumbers=1\r\n", true},
                 {"rownumbers=0\r\n", false},
                 {"RowNumbers=abc\r\n", true}};
    for (const Case& c : cases) {
        const QByteArray before =
            "[View]\r\nToolBar=1\r\n" + c.stored + "[Main]\r\nSettingsSave=1\r\nUnknown=kept\r\n";
        writeFile("config/settings.cfg", before);
        // Builds the form anew for this case, so that it reads the file just written.
        start();
        EXPECT_EQ(action("RowNumbers1")->isChecked(), c.on) << c.stored.constData();
        EXPECT_EQ(view()->verticalHeader()->isHidden(), !c.on) << c.stored.constData();
        action("RowNumbers1")->trigger();
        form->close();
        const QByteArray after = settingsBytes();
        // The trigger flipped the switch, so the value written is the opposite of c.on. "umbers="
        // matches RowNumbers and rownumbers alike, whichever spelling the file holds.
        EXPECT_TRUE(after.contains(c.on ? "umbers=0\r\n" : "umbers=1\r\n")) << after.constData();
        // Every line of the file before is still there, in its order.
        qsizetype from = 0;
        // Splitting at the line feed leaves the carriage return on the line, so line ends are
        // compared too. The search starts at the previous line's place, so a line that went
        // missing or moved ahead fails; the switch's own line is passed over because its value
        // changed.
        for (const QByteArray& line : before.split('\n')) {
            if (line.isEmpty() || line.contains("umbers=")) continue;
            const qsizetype at = after.indexOf(line + '\n', from);
            EXPECT_GE(at, from) << line.constData() << " in " << after.constData();
            from = at;
        }
    }
    // With "Save Settings when Exit" off, the switch is not written.
    writeFile("config/settings.cfg", "[Main]\r\nSettingsSave=0\r\n");
    start();
    action("RowNumbers1")->trigger();
    form->close();
    // The file must be the same byte for byte, without even a new View section.
    EXPECT_EQ(settingsBytes(), QByteArray("[Main]\r\nSettingsSave=0\r\n"));
}

TEST_F(RowNumbers, ChangeNoCellWidthSaveExportOrPrint) {
    start();
    form->show();
    grid().setColCount(3);
    grid().setRowCount(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) grid().setCell(c, r, QString("r%1 c%2").arg(r).arg(c));
    action("Autoresize1")->trigger();
    struct Output {
        std::vector<int> widths;
        QByteArray csv, xls, html, xml;
        QString print;  // the text of the printed pages
    };
    // Makes all outputs of the document under names that begin with tag, so the second run does
    // not overwrite the files of the first.
    const auto outputs = [&](const QString& tag) {
        Output o;
        o.widths = grid().colWidths();
        // Gives the document a path first, so that Save writes there without asking for a name.
        doc().setPath(tempPath(tag + ".csv"));
        action("Save1")->trigger();
        o.csv = readFile(tempPath(tag + ".csv"));
        const char* extensions[] = {"xls", "html", "xml"};
        QByteArray* bytes[] = {&o.xls, &o.html, &o.xml};
        for (int i = 0; i < 3; ++i) {
            const QString path = tempPath(tag + "." + extensions[i]);
            // The chosen filter follows the order of the extensions: xls is 1, html 2 and xml 3.
            prompts.fileAnswers.push_back(ScriptedPrompts::choose(path, i + 1));
            action("Export1")->trigger();
            *bytes[i] = readFile(path);
            EXPECT_FALSE(bytes[i]->isEmpty()) << extensions[i];
        }
        QPrinter& printer = form->printing().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // The PDF goes to a file by way of the form's own printer, and the queued answer below
        // accepts the printer dialog.
        printer.setOutputFileName(tempPath(tag + ".pdf"));
        prompts.printerAnswers.push_back(true);
        action("Print1")->trigger();
        QProcess text;
        text.start("pdftotext", {"-layout", tempPath(tag + ".pdf"), "-"});
        // If pdftotext cannot be run, print stays empty. The startsWith check below then fails,
        // where two empty texts would have compared equal.
        if (text.waitForFinished(60000)) o.print = QString::fromUtf8(text.readAllStandardOutput());
        return o;
    };
    const Output on = outputs("on");
    action("RowNumbers1")->trigger();
    ASSERT_TRUE(view()->verticalHeader()->isHidden());
    // One pixel wider and back: the layout is worked out again with the numbers hidden, and the
    // window ends at the size it had for the first run.
    form->resize(form->size() + QSize(1, 0));
    form->resize(form->size() - QSize(1, 0));
    const Output off = outputs("off");
    EXPECT_EQ(on.widths, off.widths);
    EXPECT_EQ(on.csv, off.csv);
    EXPECT_EQ(on.xls, off.xls);
    // The HTML carries the file name, which differs between the runs by design; it is evened out
    // before comparing.
    EXPECT_EQ(QByteArray(on.html).replace("on.csv", "off.csv"), off.html);
    EXPECT_EQ(on.xml, off.xml);
    // Below the page heading, which names the document.
    const auto belowHeading = [](const QString& page) { return page.mid(page.indexOf('\n') + 1); };
    EXPECT_TRUE(on.print.startsWith("on.csv")) << on.print.toStdString();
    EXPECT_EQ(belowHeading(on.print), belowHeading(off.print));
    // The last cell of the grid is in the print, so the equal texts are not equal for lack of
    // content.
    EXPECT_TRUE(on.print.contains("r3 c2")) << on.print.toStdString();
}

// Tests for the recent documents: files are opened and saved through the actions, and the list is
// read back from the File menu.
class RecentFiles : public FormFixture {
  protected:
    // Collects the paths from Recent1 upwards and stops at the first entry that does not exist or
    // is not in the File menu. The path comes from the action's data, as its text has the
    // accelerator and native separators.
    QStringList listed() const {
        QStringList paths;
        for (int i = 1; i <= 8; ++i) {
            auto* entry = form->findChild<QAction*>(QStringLiteral("Recent%1").arg(i));
            if (!entry || !menu("File1")->actions().contains(entry)) break;
            paths << entry->data().toString();
        }
        return paths;
    }
    QString csv(const QString& name, const QByteArray& bytes = "a,b\r\n") {
        return writeFile(name, bytes);
    }
    void open(const QString& path) {
        prompts.fileAnswers.push_back(ScriptedPrompts::choose(path, 1));
        action("Open1")->trigger();
    }
    QByteArray settingsBytes() const { return readFile(tempPath("config/settings.cfg")); }
};

TEST_F(RecentFiles, OpenedAndSavedDocumentsAreListedNewestFirstAtMostEight) {
    start();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(action("RecentFiles1")->isVisible());  // no separator for an empty list
    const QString a = csv("a.csv"), b = csv("b.csv");
    open(a);
    open(b);
    EXPECT_EQ(listed(), (QStringList{b, a}));
    EXPECT_TRUE(action("RecentFiles1")->isVisible());
    // Opening again moves it up, without a second entry; Save as lists the new name.
    open(a);
    EXPECT_EQ(listed(), (QStringList{a, b}));
    // The name is given without an extension; the document is saved, and listed, as c.csv.
    prompts.fileAnswers.push_back(ScriptedPrompts::choose(tempPath("c"), 1));
    action("Saveas1")->trigger();
    const QString c = tempPath("c.csv");
    EXPECT_EQ(listed(), (QStringList{c, a, b}));
    open(b);
    action("Save1")->trigger();
    EXPECT_EQ(listed(), (QStringList{b, c, a}));
    // The entries sit between Print and Exit, numbered as their accelerators.
    const QList<QAction*> items = menu("File1")->actions();
    // A distance of 2 means one item in between: a separator stands before the first entry and
    // another after the third. Entries not in use take no place in the menu.
    EXPECT_EQ(items.indexOf(action("Recent1")), items.indexOf(action("Print1")) + 2);
    EXPECT_EQ(items.indexOf(action("CloseTab1")), items.indexOf(action("Recent3")) + 2);
    EXPECT_EQ(items.indexOf(action("Exit1")), items.indexOf(action("CloseTab1")) + 1);
    EXPECT_EQ(action("Recent2")->text(), "&2 " + QDir::toNativeSeparators(c));
    QStringList ten;
    for (int i = 0; i < 10; ++i) {
        // Prepending keeps the newest first, as the menu does. Of f0 to f9 the list keeps f9 down
        // to f2; f0, f1 and the earlier a, b and c fall out.
        ten.prepend(csv(QString("f%1.csv").arg(i)));
        open(ten.front());
    }
    EXPECT_EQ(listed(), ten.mid(0, 8));
}

TEST_F(RecentFiles, ChoosingOneOpensItAMissingOneIsDroppedWithTheReadError) {
    start();
    const QString a = csv("a.csv", "1;2\r\n"), b = csv("R&D.csv", "x,y\r\n");
    open(a);
    open(b);
    // The ampersand in the name is doubled, since a single one in a menu text would mark an
    // accelerator and vanish.
    EXPECT_EQ(action("Recent1")->text(), "&1 " + QDir::toNativeSeparators(tempPath("R&&D.csv")));
    action("Recent2")->trigger();  // in a tab of its own
    EXPECT_EQ(doc().path(), a);
    // "1;2" gives a second cell just if the semicolon was recognised; read with commas, the line
    // would be a single cell.
    EXPECT_EQ(grid().cell(1, 0), "2");  // separator found as Open finds it
    EXPECT_EQ(listed(), (QStringList{a, b}));
    ASSERT_EQ(form->tabs().count(), 2);
    // Open had put b in the tab that held a, and the recent entry then added a second tab for a,
    // so tab 0 is b's.
    ASSERT_TRUE(form->closeTab(0));  // b's tab: a file open in a tab is shown, never read

    ASSERT_TRUE(QFile::remove(b));
    // Choosing a moved it to the front, so the second entry is now b, whose file is gone.
    action("Recent2")->trigger();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.last().kind, "message");
    EXPECT_EQ(prompts.last().title, "Quillgrid");
    // The start of the message is compared; the reason that follows it is left open.
    EXPECT_TRUE(prompts.last().text.startsWith("Cannot open file \"" + b + "\". "))
        << prompts.last().text.toStdString();
    EXPECT_EQ(listed(), QStringList{a});
    EXPECT_EQ(doc().path(), a);  // the document stays as it was
    EXPECT_EQ(grid().cell(1, 0), "2");
}

TEST_F(RecentFiles, TheListIsANewSectionOfTheSettingsFile) {
    const QString a = csv("a.csv"), b = csv("b.csv");
    // Blank and repeated entries of a hand-edited file are passed over.
    writeFile("config/settings.cfg", "[Other]\r\nKey=kept\r\n[Recent]\r\nFile1=" + a.toUtf8() +
                                         "\r\nFile2=\r\nFile3=" + a.toUtf8() +
                                         "\r\nFile4=" + b.toUtf8() + "\r\n");
    start();
    // Four keys give two entries: File2 is blank and File3 repeats a.
    EXPECT_EQ(listed(), (QStringList{a, b}));
    open(b);
    form->close();
    const QByteArray after = settingsBytes();
    EXPECT_TRUE(after.startsWith("[Other]\r\nKey=kept\r\n[Recent]\r\n")) << after.constData();
    // The section keeps its place and its four keys. The two that are no longer needed are
    // emptied, not removed, and no File5 is added.
    EXPECT_TRUE(after.contains("[Recent]\r\nFile1=" + b.toUtf8() + "\r\nFile2=" + a.toUtf8() +
                               "\r\nFile3=\r\nFile4=\r\n"))
        << after.constData();
    EXPECT_FALSE(after.contains("File5"));
    start();
    EXPECT_EQ(listed(), (QStringList{b, a}));
    // A new file: the list comes after the first set of sections.
    QFile::remove(tempPath("config/settings.cfg"));
    form->close();
    EXPECT_TRUE(settingsBytes().endsWith("SettingsSave=1\r\n[Recent]\r\nFile1=" + b.toUtf8() +
                                         "\r\nFile2=" + a.toUtf8() + "\r\n"))
        << settingsBytes().constData();
}

}  // namespace
