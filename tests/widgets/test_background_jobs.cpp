// SPDX-License-Identifier: GPL-3.0-or-later
// Long commands run beside the window: while one runs, the commands that would change the
// document are off and the cells cannot be edited; Cancel leaves the document and the target
// file as they were (no temporary file left); a finished command is one step of the history.
// The work is held at its first checkpoint by a hook, so nothing here depends on timing.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QUndoStack>
#include <functional>

#include "csv/JobRunner.h"
#include "csv/Probe.h"
#include "grid/FindController.h"
#include "grid/GridModel.h"
#include "grid/SearchWidgets.h"
#include "support/FormFixture.h"

using qg::Prompts;
using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

// Rows out of order, "x" in a few cells for Replace all and the filter, and quotes of another
// program's writing.
const QByteArray kDocument = "name,city\r\n\"pear\",Oslo\r\nfig,Rome\r\napple,Lyon x\r\nkiwi,x\r\n";
const QByteArray kOldTarget = "old bytes\r\n";

// The same rows followed by many without "x" or "kiwi": a search of them meets checkpoints in
// its pass over the lines and between blocks of rows, so a cancel there lands mid-work. Commands
// have the same effects on it.
QByteArray manyRows() {
    QByteArray bytes = kDocument;
    for (int i = 0; i < 20000; ++i) bytes += "plum,Bern\r\n";
    return bytes;
}

class BackgroundJobs : public FormFixture {
  public:
    using FormFixture::action;
    using FormFixture::doc;
    using FormFixture::grid;
    using FormFixture::prompts;
    using FormFixture::tempPath;
    using FormFixture::writeFile;

    void SetUp() override {
        FormFixture::SetUp();
        docPath = writeFile("doc.csv", kDocument);
        start({docPath});
    }

    // Everything of the document a command could change.
    QString snapshot() const {
        QStringList parts{doc().path(), QString(doc().separator()),
                          QString::number(doc().isModified()),
                          QString::number(doc().history().index()),
                          QString::number(view()->gridModel()->rowCount())};
        for (int r = 0; r < grid().rowCount(); ++r) parts << grid().row(r).join(QLatin1Char('|'));
        return parts.join(QLatin1Char('\n'));
    }
    // Every entry of the folder, hidden ones too.
    std::string files() const {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names.join(QLatin1Char(' ')).toStdString();
    }
    // The folder as it was plus the command's target (which its start may have made).
    static std::string withTarget(const std::string& before, const QString& target) {
        QStringList names = QString::fromStdString(before).split(' ', Qt::SkipEmptyParts);
        if (!target.isEmpty() && !names.contains(QFileInfo(target).fileName()))
            names << QFileInfo(target).fileName();
        names.sort();
        return names.join(' ').toStdString();
    }
    void replaceAll(const QString& text, const QString& by) {
        prompts.dialogSteps.push_back([text, by](QDialog* d) {
            auto* dialog = qobject_cast<qg::FindDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            dialog->findEdit()->setText(text);
            dialog->modeBox()->setCurrentIndex(1);  // contains
            dialog->replaceEdit()->setText(by);
            dialog->findChild<QPushButton*>("ReplaceAllButton")->click();
            dialog->findChild<QPushButton*>("CloseButton")->click();
        });
        action("Replace1")->trigger();
    }
    void find(const QString& text) {
        prompts.dialogSteps.push_back([text](QDialog* d) {
            auto* dialog = qobject_cast<qg::FindDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            dialog->findEdit()->setText(text);
            d->accept();
        });
        action("Find1")->trigger();
    }
    void filter(const QString& text) {
        action("Filter1")->trigger();
        auto* bar = form->findChild<qg::FilterBar*>("FilterBar");
        bar->modeBox()->setCurrentIndex(1);  // contains
        {
            // Typed at once, applied by Enter: one filter run.
            const QSignalBlocker quiet(bar->textEdit());
            bar->textEdit()->setText(text);
        }
        QTest::keyClick(bar->textEdit(), Qt::Key_Return);
    }
    QString toPdf(const QString& name) {
        QPrinter& printer = form->printing().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(tempPath(name));
        return tempPath(name);
    }

    QString docPath;
};

// One long command: how to start it, the file it writes (empty: none) and which job of the
// command the test stops (an Excel export first looks for text it cannot hold; printing first
// lays out its pages).
struct Command {
    const char* name;
    std::function<QString(BackgroundJobs&)> start;  // gives the target
    int job = 1;
    // What a finished run did that a cancelled one must not have.
    enum class Effect { Step, File, View, Current, Clipboard } effect;
    bool manyRows = false;  // on manyRows() instead of the small document
    // The checkpoint of that job where the test holds it: the first, or one inside the work.
    qint64 checkpoint = 1;
};

// Commands that only change the document: they start a job and write no file.
QString sortAscending(BackgroundJobs& t) {
    t.action("SortAscending1")->trigger();
    return QString();
}
QString sortDescending(BackgroundJobs& t) {
    t.action("SortDescending1")->trigger();
    return QString();
}
QString replaceXbyY(BackgroundJobs& t) {
    t.replaceAll("x", "y");
    return QString();
}
QString findKiwi(BackgroundJobs& t) {
    t.find("kiwi");
    return QString();
}
QString filterX(BackgroundJobs& t) {
    t.filter("x");
    return QString();
}
// What the clipboard holds before a copy starts.
const QString kClipboardBefore = QStringLiteral("held before");
QString copyAll(BackgroundJobs& t) {
    QApplication::clipboard()->setText(kClipboardBefore);
    t.action("SelectAll1")->trigger();
    t.action("Copy1")->trigger();
    return QString();
}
// Export with the file type's filter (1-based), over an old file of that name.
QString exportTo(BackgroundJobs& t, const char* name, int filter) {
    const QString target = t.writeFile(name, kOldTarget);
    t.prompts.fileAnswers = {ScriptedPrompts::choose(target, filter)};
    t.prompts.questionAnswers = {Prompts::Answer::Yes};
    t.action("Export1")->trigger();
    return target;
}

const Command kCommands[] = {
    {"sort", sortAscending, 1, Command::Effect::Step},
    {"sort, cancelled while it puts the texts in order", sortAscending, 1, Command::Effect::Step,
     false, 7},
    {"sort descending", sortDescending, 1, Command::Effect::Step},
    {"replace all", replaceXbyY, 1, Command::Effect::Step},
    {"find", findKiwi, 1, Command::Effect::Current},
    {"filter", filterX, 1, Command::Effect::View},
    {"replace all in many rows", replaceXbyY, 1, Command::Effect::Step, true},
    {"find in many rows", findKiwi, 1, Command::Effect::Current, true},
    {"filter of many rows", filterX, 1, Command::Effect::View, true},
    {"copy", copyAll, 1, Command::Effect::Clipboard},
    {"copy of many rows, cancelled while it takes them", copyAll, 1, Command::Effect::Clipboard,
     true, 5},
    {"save",
     [](BackgroundJobs& t) {
         // Other bytes on disk: an unchanged document saves as its file's bytes.
         t.writeFile("doc.csv", kOldTarget);
         // Written over the other program's bytes once asked.
         t.prompts.questionAnswers.push_back(qg::Prompts::Answer::Yes);
         t.action("Save1")->trigger();
         return t.docPath;
     },
     1, Command::Effect::File},
    {"save as",
     [](BackgroundJobs& t) {
         const QString target = t.writeFile("copy.csv", kOldTarget);
         t.prompts.fileAnswers = {ScriptedPrompts::choose(target, 2)};  // ";" separated
         t.prompts.questionAnswers = {Prompts::Answer::Yes};
         t.action("Saveas1")->trigger();
         return target;
     },
     1, Command::Effect::File},
    {"export xls", [](BackgroundJobs& t) { return exportTo(t, "out.xls", 1); }, 2,
     Command::Effect::File},
    {"export html", [](BackgroundJobs& t) { return exportTo(t, "out.html", 2); }, 1,
     Command::Effect::File},
    {"export xml", [](BackgroundJobs& t) { return exportTo(t, "out.xml", 3); }, 1,
     Command::Effect::File},
    {"print",
     [](BackgroundJobs& t) {
         const QString target = t.toPdf("out.pdf");
         t.writeFile("out.pdf", kOldTarget);
         t.prompts.printerAnswers = {true};
         t.action("Print1")->trigger();
         return target;
     },
     2, Command::Effect::File},
    {"screenshot",
     [](BackgroundJobs& t) {
         const QString target = t.writeFile("shot.bmp", kOldTarget);
         t.prompts.fileAnswers = {ScriptedPrompts::choose(target, 2)};
         t.prompts.questionAnswers = {Prompts::Answer::Yes};
         t.action("Screenshot1")->trigger();
         return target;
     },
     1, Command::Effect::File},
};

// Commands that change the document or start another long one are off while a job runs.
const char* const kHeldActions[] = {"Save1",    "Saveas1", "Export1", "Print1", "New1",
                                    "Open1",    "Paste1",  "Cut1",    "Copy1",  "SortAscending1",
                                    "Replace1", "Find1",   "Label1",  "Add1",   "DeleteRows1"};

}  // namespace

TEST_F(BackgroundJobs, CancelLeavesTheDocumentAndTheTargetAsTheyWere) {
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        prompts.shown.clear();
        if (c.manyRows) {
            writeFile("doc.csv", manyRows());
            form->documents().openCommandLineFile(docPath);
        }
        // Each command starts from the file as read, on the first body cell.
        action("Filter1")->trigger();
        form->finds().clearFilter();
        grid().setCol(0);
        grid().setRow(1);
        const std::string filesBefore = files();
        int jobs = 0;
        bool held = false;
        std::string filesWhileHeld;
        const QString before = snapshot();
        qg::probe::jobHold(doc().jobs()).run = [&] {
            if (++jobs != c.job) return;
            held = true;
            for (const char* name : kHeldActions) EXPECT_FALSE(action(name)->isEnabled()) << name;
            EXPECT_EQ(view()->editTriggers(), QAbstractItemView::NoEditTriggers);
            filesWhileHeld = files();
            doc().jobs().cancel();
        };
        qg::probe::jobHold(doc().jobs()).at = c.checkpoint;
        const QString target = c.start(*this);
        qg::probe::jobHold(doc().jobs()).run = nullptr;
        qg::probe::jobHold(doc().jobs()).at = 1;
        ASSERT_TRUE(held);
        EXPECT_FALSE(doc().jobs().busy());
        EXPECT_EQ(snapshot().toStdString(), before.toStdString());
        if (c.effect == Command::Effect::Clipboard) {
            const QMimeData* mime = QApplication::clipboard()->mimeData();
            EXPECT_EQ(mime->formats(), QStringList{"text/plain"});
            EXPECT_EQ(mime->text(), kClipboardBefore);
        }
        if (!target.isEmpty()) {
            // The work was stopped mid-write, into a temporary file: one without a name where
            // the file system has them, else one beside the target. Neither is left.
            const std::string filesAfter = withTarget(filesBefore, target);
            EXPECT_GE(filesWhileHeld.size(), filesAfter.size()) << filesWhileHeld;
            EXPECT_EQ(readFile(target), kOldTarget);
            EXPECT_EQ(files(), filesAfter);
        }
        for (const char* name : kHeldActions) {
            if (QByteArray(name) != "Paste1") {
                EXPECT_TRUE(action(name)->isEnabled()) << name;
            }
        }
        EXPECT_NE(view()->editTriggers(), QAbstractItemView::NoEditTriggers);
        // No error box and no "replaced" note.
        for (const auto& box : prompts.shown)
            EXPECT_NE(box.kind, "message") << box.text.toStdString();
        if (QFile::exists(docPath) && (c.effect == Command::Effect::File || c.manyRows))
            writeFile("doc.csv", kDocument);
        form->documents().openCommandLineFile(docPath);
    }
}

TEST_F(BackgroundJobs, AFinishedCommandTakesEffectAsOneStep) {
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.name);
        if (c.manyRows) {
            writeFile("doc.csv", manyRows());
            form->documents().openCommandLineFile(docPath);
        }
        action("Filter1")->trigger();
        form->finds().clearFilter();
        grid().setCol(0);
        grid().setRow(1);
        const std::string filesBefore = files();
        bool held = false;
        QString before;
        int stepsBefore = 0;
        qg::probe::jobHold(doc().jobs()).run = [&] {
            if (held) return;
            held = true;
            for (const char* name : kHeldActions) EXPECT_FALSE(action(name)->isEnabled()) << name;
            before = snapshot();
            stepsBefore = doc().history().count();
        };
        qg::probe::jobHold(doc().jobs()).at = c.checkpoint;
        const QString target = c.start(*this);
        qg::probe::jobHold(doc().jobs()).run = nullptr;
        qg::probe::jobHold(doc().jobs()).at = 1;
        ASSERT_TRUE(held);
        const std::string filesAfter = withTarget(filesBefore, target);
        for (const char* name : {"Save1", "Export1", "SortAscending1", "Find1"})
            EXPECT_TRUE(action(name)->isEnabled()) << name;
        switch (c.effect) {
            case Command::Effect::Step:
                EXPECT_EQ(doc().history().count(), stepsBefore + 1);
                EXPECT_NE(snapshot(), before);
                action("Undo1")->trigger();
                EXPECT_EQ(snapshot().toStdString(), before.toStdString());
                break;
            case Command::Effect::File:
                EXPECT_EQ(doc().history().count(), stepsBefore);
                EXPECT_NE(readFile(target), kOldTarget);
                EXPECT_FALSE(readFile(target).isEmpty());
                EXPECT_EQ(files(), filesAfter);
                break;
            case Command::Effect::View:
                EXPECT_EQ(view()->gridModel()->rowCount(), 2);  // the two rows with "x"
                break;
            case Command::Effect::Current:
                EXPECT_EQ(grid().row(), 4);
                break;
            case Command::Effect::Clipboard: {
                const QString text = QApplication::clipboard()->text();
                EXPECT_TRUE(text.startsWith("name\tcity\npear\tOslo\n")) << text.toStdString();
                EXPECT_EQ(text.count(u'\n'), grid().rowCount());
                break;
            }
        }
        writeFile("doc.csv", kDocument);
        form->documents().openCommandLineFile(docPath);
    }
}

TEST_F(BackgroundJobs, ThePanelShowsTheCommandAndItsCancelButtonAndEscapeStopIt) {
    doc().jobs().panelDelayMs = 0;
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* panel = form->findChild<QWidget*>("JobPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    const struct {
        const char* name;
        std::function<void()> cancel;
    } ways[] = {
        {"Cancel button", [&] { form->findChild<QPushButton*>("JobCancel")->click(); }},
        {"Escape", [&] { QTest::keyClick(view(), Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const QString before = snapshot();
        bool held = false;
        qg::probe::jobHold(doc().jobs()).run = [&] {
            held = true;
            QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 20000);
            EXPECT_EQ(form->findChild<QLabel*>("JobText")->text(), "Sorting...");
            EXPECT_EQ(form->findChild<QPushButton*>("JobCancel")->text(), "Cancel");
            EXPECT_EQ(form->findChild<QProgressBar*>("JobProgress")->accessibleName(), "Progress");
            way.cancel();
        };
        action("SortAscending1")->trigger();
        qg::probe::jobHold(doc().jobs()).run = nullptr;
        ASSERT_TRUE(held);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(snapshot().toStdString(), before.toStdString());
    }
}

TEST_F(BackgroundJobs, OneJobAtATimeAndClosingCancelsItBeforeTheWindowGoes) {
    form->show();
    bool inner = true;
    bool closed = true;
    qg::probe::jobHold(doc().jobs()).run = [&] {
        // A second job is refused while the first runs; closing the window cancels the first.
        inner = doc().jobs().run("other", [](qg::JobControl&) {});
        closed = form->close();
        EXPECT_TRUE(form->isVisible());
    };
    const QString before = snapshot();
    action("SortAscending1")->trigger();
    qg::probe::jobHold(doc().jobs()).run = nullptr;
    EXPECT_FALSE(inner);
    EXPECT_FALSE(closed);
    EXPECT_EQ(snapshot().toStdString(), before.toStdString());
    // Then the window closes as asked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(BackgroundJobs, AnErrorOfTheWorkIsShownAndLeavesNoFile) {
    // A folder where the target should be: the write fails on the worker, the error box names
    // the file, and the document stays as it was.
    QDir(dir.path()).mkdir("taken.csv");
    const std::string filesBefore = files();
    prompts.fileAnswers = {ScriptedPrompts::choose(tempPath("taken.csv"), 1)};
    prompts.questionAnswers = {Prompts::Answer::Yes};
    const QString path = doc().path();
    action("Saveas1")->trigger();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.last().icon, Prompts::Icon::Error);
    EXPECT_TRUE(prompts.last().text.contains("taken.csv")) << prompts.last().text.toStdString();
    EXPECT_EQ(doc().path(), path);
    EXPECT_EQ(files(), filesBefore);
    EXPECT_FALSE(doc().jobs().busy());
    EXPECT_TRUE(action("Save1")->isEnabled());
}

TEST_F(BackgroundJobs, TypingWhileTheFilterRunsFiltersByTheNewerText) {
    action("Filter1")->trigger();
    auto* bar = form->findChild<qg::FilterBar*>("FilterBar");
    bar->modeBox()->setCurrentIndex(1);  // contains
    int runs = 0;
    qg::probe::jobHold(doc().jobs()).run = [&] {
        // The first run gives way: the text typed meanwhile is the one applied.
        if (++runs == 1) bar->textEdit()->setText("Rome");
    };
    bar->textEdit()->setText("x");
    qg::probe::jobHold(doc().jobs()).run = nullptr;
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(view()->gridModel()->rowCount(), 1);
    EXPECT_EQ(
        view()->gridModel()->data(view()->gridModel()->index(0, 1), Qt::DisplayRole).toString(),
        "Rome");
}
