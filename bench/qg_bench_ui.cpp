// SPDX-License-Identifier: GPL-3.0-or-later
// How long the editor's user-interface thread is blocked while it sorts, exports and saves a
// large file. The document, its grid view and the controllers of the commands run offscreen, as
// the window wires them; a timer in the event loop ticks every millisecond, and the longest gap
// between two ticks while a command runs is the longest time the window could not repaint or
// answer.
//
//   qg_bench_ui FILE.csv [--runs N]
//
// The sort is by the second column; the copy takes every cell. Prints one line per command and run:
// "ui-block <command> <longest ms> <whole command s>". Last, 100,000 cells spread over the rows
// are edited and the recovery file of the document is written beside the window:
// "ui-block recovery-write <longest ms> <s until written>" and
// "recovery-file <bytes> <ms the cells took to copy on the window thread>". The file is first
// opened as a user opens it, in its own runs: "open-first-screen <ms from the command to the
// first paint of its rows> <s to the whole file read> <longest block ms>".
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "core/Colors.h"
#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/Maker.h"
#include "core/UiTexts.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/FileHistory.h"
#include "csv/JobRunner.h"
#include "export/ExportController.h"
#include "grid/DocumentView.h"
#include "grid/EditController.h"
#include "grid/GridView.h"
#include "platform/Prompts.h"
#include "session/RecoveryKeeper.h"

namespace {

// Answers every file dialog with the next path and every question with Yes.
class BenchPrompts : public qg::Prompts {
  public:
    QString nextPath;
    int nextFilter = 1;
    FileChoice openFile(QWidget*, const QString&, const QString&, int) override { return {}; }
    FileChoice saveFile(QWidget*, const QString&, const QString&, int, const QString&) override {
        return {true, nextPath, nextFilter};
    }
    void message(QWidget*, const QString& title, const QString& text, Icon) override {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
    }
    using Prompts::question;
    Answer question(QWidget*, const QString&, const QString&, Icon, bool) override {
        return Answer::Yes;
    }
    QString inputBox(QWidget*, const QString&, const QString&, const QString& preset) override {
        return preset;
    }
    std::optional<int> chooseItem(QWidget*, const QString&, const QString&, const QStringList&,
                                  int current) override {
        return current;
    }
    std::optional<qg::Color> chooseColor(QWidget*) override { return std::nullopt; }
    bool printerSetup(QWidget*, QPrinter*) override { return false; }
    int execDialog(QDialog*) override { return 0; }
};

// Runs command from the event loop and measures the longest gap between ticks of a 1 ms timer.
struct Blocked {
    double longestMs = 0;
    double wholeSeconds = 0;
};

Blocked measure(const std::function<void()>& command) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    Blocked result;
    QTimer::singleShot(20, [&] {
        QElapsedTimer whole;
        whole.start();
        command();
        result.wholeSeconds = static_cast<double>(whole.nsecsElapsed()) / 1e9;
        // The tick after the command ends closes the last gap.
        QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
    });
    clock.start();
    tick.start();
    QCoreApplication::exec();
    result.longestMs = static_cast<double>(longest) / 1e6;
    return result;
}

// Records when the grid is first painted while a file is being opened.
class FirstPaint : public QObject {
  public:
    FirstPaint(const qg::DocumentController& documents, const QElapsedTimer& clock)
        : documents_(documents), clock_(clock) {}
    qint64 atNs = -1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && atNs < 0 && documents_.loading())
            atNs = clock_.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

  private:
    const qg::DocumentController& documents_;
    const QElapsedTimer& clock_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qg_bench_ui FILE.csv [--runs N]\n");
        return 2;
    }
    int runs = 1;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    BenchPrompts prompts;
    qg::UiTexts texts;
    qg::GridColors colors;
    qg::MakerAddresses maker;
    QMainWindow window;
    auto* area = new qg::DocumentView(prompts, texts, colors, &window);
    window.setCentralWidget(area);
    qg::Document& doc = area->document();
    qg::GridView* view = &area->gridView();
    qg::EditController& edits = area->edits();
    doc.jobs().attach(window.statusBar(), &window, texts);
    qg::FileHistory history;
    qg::DocumentController documents(doc, history, prompts, texts, &window);
    qg::ExportController exports(doc, prompts, texts, &window, colors, maker);
    window.resize(1000, 700);
    window.show();
    const QString path = QString::fromLocal8Bit(argv[1]);
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        FirstPaint painted(documents, clock);
        view->viewport()->installEventFilter(&painted);
        const Blocked b = measure([&] {
            clock.start();
            documents.openCommandLineFile(path);
        });
        view->viewport()->removeEventFilter(&painted);
        std::printf("open-first-screen %.1f %.3f %.1f\n",
                    painted.atNs < 0 ? -1.0 : static_cast<double>(painted.atNs) / 1e6,
                    b.wholeSeconds, b.longestMs);
        std::fflush(stdout);
    }
    std::fprintf(stderr, "%d rows read\n", doc.grid().rowCount());

    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"sort",
         [&] {
             doc.grid().setCol(std::min(1, doc.grid().colCount() - 1));
             edits.sortByColumn();
         }},
        {"sort-undo", [&] { doc.history().undo(); }},
        // Every cell: beyond a million of them, the tab text alone.
        {"copy-all",
         [&] {
             edits.selectAll();
             edits.copy();
         }},
        {"export-html",
         [&] {
             prompts.nextPath = dir.filePath(QStringLiteral("out.html"));
             prompts.nextFilter = 2;
             exports.exportFile();
         }},
        {"save",
         [&] {
             doc.setPath(dir.filePath(QStringLiteral("saved.csv")));
             documents.save();
         }},
    };
    // Each run sorts the file's order again, since the undo puts it back.
    for (int run = 0; run < runs; ++run) {
        for (const auto& c : commands) {
            const Blocked b = measure(c.command);
            std::printf("ui-block %s %.1f %.3f\n", c.name, b.longestMs, b.wholeSeconds);
            std::fflush(stdout);
        }
    }

    // Unsaved changes kept for a crash: 100,000 edited cells, one in each of as many rows.
    {
        qg::Grid& grid = doc.grid();
        const int rows = grid.rowCount(), cols = grid.colCount();
        std::vector<qg::CellEdit> edited;
        for (int i = 0; i < 100000; ++i) {
            const int r = static_cast<int>((static_cast<qint64>(i) * 7919) % rows);
            const int c = i % cols;
            edited.push_back({c, r, grid.cell(c, r), QStringLiteral("edited %1").arg(i)});
        }
        doc.pushStep(qg::setCellsStep(grid, std::move(edited)));
        qg::RecoveryKeeper keeper(doc, dir.filePath(QStringLiteral("recovery")));
        keeper.delayMs = 3600 * 1000;
        for (int run = 0; run < runs; ++run) {
            const Blocked b = measure([&] {
                QEventLoop loop;
                QObject::connect(&keeper, &qg::RecoveryKeeper::written, &loop, &QEventLoop::quit);
                QObject::connect(&keeper, &qg::RecoveryKeeper::writeFailed, &loop,
                                 &QEventLoop::quit);
                keeper.writeNow();
                loop.exec();
            });
            std::printf("ui-block recovery-write %.1f %.3f\n", b.longestMs, b.wholeSeconds);
            std::printf("recovery-file %lld %.1f\n",
                        static_cast<long long>(QFileInfo(keeper.filePath()).size()),
                        static_cast<double>(keeper.lastCopyNs()) / 1e6);
            std::fflush(stdout);
        }
        keeper.discard();
        keeper.waitForWrites();
    }
    return 0;
}
