// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include "app/ExitAfterShow.h"
#include "app/TForm1.h"
#include "platform/QtPrompts.h"
#include "platform/Shell.h"

namespace {

// Starts the graphical program, or answers a help or version request on the console and leaves.
// main() tries the console answer first, then creates the application, fills the services and
// takes the form through FormCreate(), FormShow() and show() before it enters the event loop. The
// services point to local objects of main(), which are declared before the form and so outlive it.
const char* const kUsage =
    "Usage: quillgrid [--] [FILE...]\n"
    "       quillgrid --help | --version\n"
    "\n"
    "Opens FILE, a comma- or semicolon-separated text file, in the Quillgrid window; without\n"
    "FILE the window starts with the files open when it last closed (or an empty grid), and a\n"
    "FILE that does not exist is ignored. Several arguments that each name a file open each in\n"
    "a tab; otherwise all arguments together name one file, joined with single blanks. After\n"
    "\"--\" the arguments are taken as file names even when they start with \"-\".\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Settings are kept in $XDG_CONFIG_HOME/quillgrid (usually ~/.config/quillgrid), or beside\n"
    "the program when a settings.cfg is there; QUILLGRID_CONFIG_DIR names another folder.\n";

// --help and --version are answered before any window or display is needed.
bool answeredOnTheConsole(int argc, char** argv) {
    // Only the first argument is examined, so in "quillgrid -- --help" the second one stays a file
    // name.
    if (argc < 2) return false;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::puts("quillgrid " QG_VERSION
                  "\nLicense GPL-3.0-or-later <https://gnu.org/licenses/gpl.html>");
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Output is buffered, so a failed write, to a full disk for instance, may show only at the
    // flush; it then gives exit status 1.
    if (answeredOnTheConsole(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillgrid"));
    // No display name: Qt would append it to every dialog title ("Export... — Quillgrid").
    QApplication::setApplicationVersion(QStringLiteral(QG_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.quillgrid.Quillgrid"));

    qg::QtPrompts prompts;
    qg::DesktopShell shell;
    TForm1Services services;
    services.prompts = &prompts;
    services.shell = &shell;
    services.folders = qg::AppFolders::forExecutable(QCoreApplication::applicationDirPath());
    // Read after QApplication has removed the options it handles itself. mid(1) drops the program
    // name, and one leading "--" goes too: "-- -a.csv" leaves "-a.csv".
    services.arguments = QCoreApplication::arguments().mid(1);
    if (!services.arguments.isEmpty() && services.arguments.first() == QLatin1String("--"))
        services.arguments.removeFirst();

    TForm1 form(services);
    form.FormCreate();
    form.FormShow();
    form.show();
    qg::exitAfterShowWhenAsked(form);
    return QApplication::exec();
}
