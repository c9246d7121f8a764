#include <QApplication>
#include <QFileInfo>

#include "app/ExitAfterShow.h"
#include "app/TForm1.h"
#include "platform/QtPrompts.h"
#include "platform/Shell.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillgrid"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillgrid"));
    QApplication::setDesktopFileName(QStringLiteral("quillgrid"));

    qg::QtPrompts prompts;
    qg::DesktopShell shell;
    TForm1Services services;
    services.prompts = &prompts;
    services.shell = &shell;
    services.folders = qg::AppFolders::forExecutable(QCoreApplication::applicationDirPath());
    services.arguments = QCoreApplication::arguments().mid(1);

    TForm1 form(services);
    form.FormCreate();
    form.FormShow();
    form.show();
    qg::exitAfterShowWhenAsked(form);
    return QApplication::exec();
}
