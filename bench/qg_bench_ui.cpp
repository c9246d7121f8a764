// SPDX-License-Identifier: GPL-3.0-or-later
// How long the editor's user-interface thread is blocked while it sorts, exports and saves a
// large file. The real main window runs offscreen; a timer in its event loop ticks every
// millisecond, and the longest gap between two ticks while a command runs is the longest time the
// window could not repaint or answer.
//
//   qg_bench_ui FILE.csv [--runs N]
//
// Prints one line per command: "ui-block <command> <longest ms> <whole command s>".
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "app/TForm1.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"

namespace {

// Answers every file dialog with the next path and every question with Yes.
class BenchPrompts : public qg::Prompts {
  public:
    QString nextPath;
    int nextFilter = 1;
    FileChoice openFile(QWidget*, const QString&, const QString&, int) override { return {}; }
    FileChoice saveFile(QWidget*, const QString&, const QString&, int) override {
        return {true, nextPath, nextFilter};
    }
    void message(QWidget*, const QString& title, const QString& text, Icon) override {
        std::fprintf(stderr, "message: %s: %s\n", qPrintable(title), qPrintable(text));
    }
    Answer question(QWidget*, const QString&, const QString&, Icon, bool) override {
        return Answer::Yes;
    }
    QString inputBox(QWidget*, const QString&, const QString&, const QString& preset) override {
        return preset;
    }
    std::optional<qg::Color> chooseColor(QWidget*) override { return std::nullopt; }
    bool printerSetup(QWidget*, QPrinter*) override { return false; }
    int execDialog(QDialog*) override { return 0; }
};

class NoShell : public qg::Shell {
  public:
    void open(const QString&) override {}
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
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    BenchPrompts prompts;
    NoShell shell;
    TForm1Services services;
    services.prompts = &prompts;
    services.shell = &shell;
    services.folders = qg::AppFolders(dir.filePath(QStringLiteral("config")), {},
                                      dir.filePath(QStringLiteral("downloads")));
    TForm1 form(services);
    form.FormCreate();
    form.FormShow();
    form.FormActivate();
    form.show();
    form.documents().progressDialogBytes = qint64(1) << 62;  // the open is not measured
    form.documents().openCommandLineFile(QString::fromLocal8Bit(argv[1]));
    std::fprintf(stderr, "%d rows read\n", form.document().grid().rowCount());

    const auto trigger = [&form](const char* name) {
        form.findChild<QAction*>(QString::fromLatin1(name))->trigger();
    };
    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"sort", [&] { trigger("SortAscending1"); }},
        {"sort-undo", [&] { trigger("Undo1"); }},
        {"export-html",
         [&] {
             prompts.nextPath = dir.filePath(QStringLiteral("out.html"));
             prompts.nextFilter = 2;
             trigger("Export1");
         }},
        {"save",
         [&] {
             form.document().setPath(dir.filePath(QStringLiteral("saved.csv")));
             trigger("Save1");
         }},
    };
    for (const auto& c : commands) {
        for (int run = 0; run < runs; ++run) {
            const Blocked b = measure(c.command);
            std::printf("ui-block %s %.1f %.3f\n", c.name, b.longestMs, b.wholeSeconds);
            std::fflush(stdout);
        }
    }
    return 0;
}
