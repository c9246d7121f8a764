// SPDX-License-Identifier: GPL-3.0-or-later
// A big file opens progressively: its first rows show at once, read-only, the rest join as they
// are read, and the document changes only when the whole file is in. The reader is held at each
// of its steps by a hook, so nothing here depends on timing.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>
#include <functional>

#include "csv/JobRunner.h"
#include "csv/Probe.h"
#include "grid/GridModel.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;
using qgtest::ScriptedPrompts;

namespace {

// Rows enough for a few steps of the reader (a step every 4096 lines).
constexpr int kBigRows = 4096 * 3 + 100;

QByteArray bigFile(const char* tag) {
    QByteArray bytes = "id,name,note\r\n";
    for (int r = 1; r < kBigRows; ++r)
        bytes +=
            QByteArray::number(r) + "," + tag + ",\"x, " + QByteArray::number(r % 7) + "\"\r\n";
    return bytes;
}

class ProgressiveOpen : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        oldPath = writeFile("old.csv", "keep,me\r\nsecond,row\r\n");
        bigPath = writeFile("big.csv", bigFile("big"));
        start({oldPath});
        documents().progressiveBytes = 0;  // every file opens progressively
        documents().previewBytes = 200;    // a handful of rows, cut inside a line
        grid().moveCurrent(1, 1, false);
        action("Add1")->trigger();  // a change: the document is modified
    }
    qg::DocumentController& documents() { return form->documents(); }

    // What Cancel must leave as it was.
    QString snapshot() const {
        QStringList parts{doc().path(),
                          form->windowTitle(),
                          statusPanel(2)->text(),
                          QString::number(doc().isModified()),
                          QString::number(doc().history().count()),
                          QString::number(grid().col()),
                          QString::number(grid().row())};
        for (int r = 0; r < grid().rowCount(); ++r) parts << grid().row(r).join(QLatin1Char('|'));
        for (int w : grid().colWidths()) parts << QString::number(w);
        return parts.join(QLatin1Char('\n'));
    }
    void openBig(const QString& path) {
        prompts.questionAnswers = {qg::Prompts::Answer::No};  // the change may go
        prompts.fileAnswers = {ScriptedPrompts::choose(path, 1)};
        action("Open1")->trigger();
    }

    QString oldPath, bigPath;
};

TEST_F(ProgressiveOpen, TheFirstRowsShowAtOnceReadOnlyAndTheRestJoinAsTheyAreRead) {
    form->show();
    QScrollBar* bar = view()->verticalScrollBar();
    int scrolledTo = -1;
    int previewRows = 0;
    QString previewCell;
    qg::probe::jobHold(doc().jobs()).run = [&] {
        previewRows = grid().rowCount();
        previewCell = grid().cell(2, 2);
        // Still the old document underneath.
        EXPECT_EQ(doc().path(), oldPath);
        EXPECT_TRUE(doc().isModified());
    };
    std::vector<int> rowsSeen;
    qg::probe::loadSteps(documents()) = [&](int rows) {
        rowsSeen.push_back(rows);
        // Scrolled down among the rows read so far, the view stays there as more join.
        if (rowsSeen.size() == 1) {
            bar->setValue(bar->maximum());
            scrolledTo = bar->value();
        } else if (rowsSeen.size() == 2) {
            EXPECT_GT(scrolledTo, 4000);
            EXPECT_EQ(bar->value(), scrolledTo);
            EXPECT_GT(bar->maximum(), scrolledTo);
        }
        EXPECT_EQ(view()->gridModel()->rowCount(), rows);
        EXPECT_EQ(grid().cell(1, rows - 1), "big");
        EXPECT_EQ(view()->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (const char* name : {"Save1", "Saveas1", "Export1", "Print1", "SortAscending1", "Undo1",
                                 "Paste1", "Find1", "Add1"})
            EXPECT_FALSE(action(name)->isEnabled()) << name;
        // Opening another file stops this one.
        EXPECT_TRUE(action("Open1")->isEnabled());
        EXPECT_TRUE(documents().loading());
        EXPECT_EQ(form->findChild<QLabel*>("JobText")->text(),
                  QString("Opening big.csv... %1 rows").arg(rows));
    };
    openBig(bigPath);
    // The head's complete lines: 200 bytes hold the heading and a few rows.
    EXPECT_GT(previewRows, 3);
    EXPECT_LT(previewRows, 20);
    EXPECT_EQ(previewCell, "x, 2");
    EXPECT_EQ(rowsSeen, (std::vector<int>{4096, 8192, 12288}));
    EXPECT_FALSE(documents().loading());
    EXPECT_EQ(grid().rowCount(), kBigRows);
    EXPECT_EQ(doc().path(), bigPath);
    EXPECT_FALSE(doc().isModified());
    EXPECT_EQ(doc().history().count(), 0);
    EXPECT_TRUE(action("Save1")->isEnabled());
    EXPECT_NE(view()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(ProgressiveOpen, RowsShownFromALongHeadStayUntilTheReaderHasMore) {
    documents().previewBytes = 120000;  // more lines than the reader's first step
    int previewRows = 0;
    qg::probe::jobHold(doc().jobs()).run = [&] { previewRows = grid().rowCount(); };
    std::vector<int> rowsSeen;
    qg::probe::loadSteps(documents()) = [&](int rows) { rowsSeen.push_back(rows); };
    openBig(bigPath);
    EXPECT_GT(previewRows, 4096);
    EXPECT_LT(previewRows, 8192);
    EXPECT_EQ(rowsSeen, (std::vector<int>{previewRows, 8192, 12288}));
    EXPECT_EQ(grid().rowCount(), kBigRows);
}

TEST_F(ProgressiveOpen, CancelLeavesThePreviousDocument) {
    doc().jobs().panelDelayMs = 0;
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const struct {
        const char* name;
        bool atOnce;  // before any row was read, else while rows join
        std::function<void()> cancel;
    } ways[] = {
        {"Cancel button", false, [&] { form->findChild<QPushButton*>("JobCancel")->click(); }},
        {"Escape", false, [&] { QTest::keyClick(view(), Qt::Key_Escape); }},
        {"Escape at once", true, [&] { QTest::keyClick(view(), Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const QString before = snapshot();
        int steps = 0;
        qg::probe::jobHold(doc().jobs()).run = [&] {
            if (way.atOnce) way.cancel();
        };
        qg::probe::loadSteps(documents()) = [&](int) {
            if (++steps == 2) way.cancel();
        };
        openBig(bigPath);
        EXPECT_EQ(steps, way.atOnce ? 0 : 2);
        EXPECT_FALSE(documents().loading());
        EXPECT_EQ(snapshot().toStdString(), before.toStdString());
        EXPECT_EQ(view()->gridModel()->rowCount(), grid().rowCount());
        EXPECT_TRUE(action("Save1")->isEnabled());
        // Undo still takes back the change made before.
        action("Undo1")->trigger();
        EXPECT_FALSE(doc().isModified());
        action("Redo1")->trigger();
        EXPECT_TRUE(doc().isModified());
    }
}

TEST_F(ProgressiveOpen, OpeningAnotherFileWhileOneIsReadOpensTheOther) {
    const QString other = writeFile("other.csv", "just;one\r\n");
    int steps = 0;
    qg::probe::loadSteps(documents()) = [&](int) {
        if (++steps != 1) return;
        prompts.fileAnswers = {ScriptedPrompts::choose(other, 1)};
        prompts.questionAnswers = {qg::Prompts::Answer::No};
        action("Open1")->trigger();
    };
    openBig(bigPath);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(doc().path(), other);
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(grid().cell(1, 0), "one");
    EXPECT_FALSE(doc().isModified());
    EXPECT_EQ(statusPanel(1)->text(), ";");
}

TEST_F(ProgressiveOpen, ClosingTheWindowWhileAFileIsReadStopsItFirst) {
    form->show();
    const QString before = snapshot();
    bool closed = true;
    qg::probe::loadSteps(documents()) = [&](int) {
        if (closed) closed = form->close();
    };
    prompts.questionAnswers = {qg::Prompts::Answer::No};  // discard the change at Open
    prompts.fileAnswers = {ScriptedPrompts::choose(bigPath, 1)};
    action("Open1")->trigger();
    EXPECT_FALSE(closed);
    EXPECT_EQ(snapshot().toStdString(), before.toStdString());
    // Then the window asks about the change and closes.
    prompts.questionAnswers = {qg::Prompts::Answer::No};
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

// Each file as a plain open reads it and as a progressive open reads it: the same document.
TEST_F(ProgressiveOpen, AFinishedOpenGivesTheSameDocumentAsAPlainOne) {
    QByteArray rows;
    for (int r = 0; r < 40; ++r) rows += "r" + QByteArray::number(r) + ",\"a\r\nb\",c\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"CR LF and quoted line breaks across the cut", "h1,h2,h3\r\n" + rows + "end,x,y"},
        {"Windows-1252 byte late", "k,v\n" + QByteArray(300, 'a') + ",b\n" + rows + "z,caf\xE9\n"},
        {"byte-order mark", "\xEF\xBB\xBFname;city\n" + QByteArray(250, 'n') + ";K\xC3\xB6ln\n"},
        {"semicolon", "a;b;c\r\n\"x;y\";2;3\r\n" + rows.replace(',', ';') + ";;\r\n"},
        {"LF only, many columns later", "a\n" + QByteArray(300, 'b') + "\nc,d,e,f,g\n"},
    };
    qg::probe::loadSteps(documents()) = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile("case.csv", c.bytes);
        documents().progressiveBytes = qint64(1) << 60;
        openBig(path);
        const QString plain = snapshot();
        const auto plainEncoding = doc().encoding();
        const auto plainBreaks = doc().lineBreaks();
        const QChar plainSeparator = doc().separator();
        bool progressive = false;
        qg::probe::jobHold(doc().jobs()).run = [&] { progressive = true; };
        documents().progressiveBytes = 0;
        openBig(path);
        qg::probe::jobHold(doc().jobs()).run = nullptr;
        EXPECT_TRUE(progressive);
        EXPECT_EQ(snapshot().toStdString(), plain.toStdString());
        EXPECT_EQ(doc().encoding(), plainEncoding);
        EXPECT_EQ(doc().lineBreaks().style, plainBreaks.style);
        EXPECT_EQ(doc().lineBreaks().afterLastLine, plainBreaks.afterLastLine);
        EXPECT_EQ(doc().separator(), plainSeparator);
    }
}

}  // namespace
