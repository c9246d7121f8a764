// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, shut-down and the window's own events.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include "app/TForm1.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/JobRunner.h"
#include "grid/DocumentView.h"
#include "grid/GridView.h"
#include "lang/LanguageController.h"
#include "online/SearchController.h"
#include "session/SessionController.h"

void TForm1::FormCreate() {
    guarded([&] {
        // File dropping comes last, so that an error in the settings leaves it off for this run.
        readSettingsFile();
        setAcceptDrops(true);
    });
    searches_->createForm2();
}

void TForm1::FormShow() {
    guarded([&] {
        languages_->followSystemLanguage();
        languages_->applyLanguage(languages_->CurrentLanguage);
    });
    updateStatusPosition();
    if (arguments_.isEmpty()) {
        offerRecovery();
        restoreSession();
        return;
    }
    if (openArgumentsInTabs()) return;
    // One name, or words of a name with blanks that the shell split.
    guarded([&] { documents_->openCommandLineFile(arguments_.join(QLatin1Char(' '))); });
}

void TForm1::FormActivate() {
    if (activated_) return;
    activated_ = true;
    searches_->startSearchEngines();
    guarded([&] { languages_->buildLanguageMenu(); });
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!activated_)
        QMetaObject::invokeMethod(
            this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

// Each set of changes brought back goes into a tab of its own: the file's, read again.
void TForm1::offerRecovery() {
    guarded([&] {
        session_->offerRecovery([&](const QString& path) -> qg::Document* {
            if (path.isEmpty()) {
                if (!tabs_->isBlank(tabs_->currentIndex())) newTab();
            } else {
                openInNewTab(path);
            }
            const bool opened =
                path.isEmpty() || document_->path() == QFileInfo(path).absoluteFilePath();
            return opened && !document_->isModified() ? document_ : nullptr;
        });
    });
}

bool TForm1::FormClose() {
    // A write error keeps the window open.
    return guarded([&] { writeSettingsFile(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (exiting_) {  // File, Exit writes nothing
        event->accept();
        return;
    }
    // Long commands still running are cancelled first; the window closes once they have ended.
    const QList<qg::DocumentView*> all = views();
    bool busy = false;
    for (qg::DocumentView* view : all) {
        if (!view->document().jobs().busy()) continue;
        busy = true;
        view->document().jobs().cancel();
    }
    if (busy) {
        closeAfterJob_ = true;
        event->ignore();
        return;
    }
    // Cancel keeps the window open, and no settings are written.
    if (!askAboutAllModified()) {
        event->ignore();
        return;
    }
    guarded([&] { writeSession(); });
    for (qg::DocumentView* view : all) session_->discard(view->document());
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TForm1::Exit1Click() {
    if (!askAboutAllModified()) return;
    guarded([&] { writeSession(); });
    for (qg::DocumentView* view : views()) session_->discard(view->document());
    // Ends the program at once: the closing steps (and the settings they write) are skipped.
    exiting_ = true;
    QCoreApplication::exit(0);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Resized();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    event->acceptProposedAction();
    dropFiles(paths);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Menu shortcuts are served before an open cell editor sees the keys.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction* action : actions()) {
                if (action->isEnabled() && !action->shortcut().isEmpty() &&
                    action->shortcuts().contains(pressed) && !editorKeepsShortcut(action)) {
                    return true;  // the widget does not claim the key, so the shortcut fires
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TForm1::editorKeepsShortcut(QAction* action) const {
    // Undo and Redo in an open cell editor work on the text being typed, and so do Cut, Delete
    // and the blank typed with Shift or Ctrl.
    if (!StringGrid1->isEditing()) return false;
    static const QStringList kKept = {
        QStringLiteral("Undo1"),  QStringLiteral("Redo1"),      QStringLiteral("Cut1"),
        QStringLiteral("Clear1"), QStringLiteral("SelectRow1"), QStringLiteral("SelectColumn1")};
    return kKept.contains(action->objectName());
}

void TForm1::applyAlwaysOnTop(bool on) {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window flag re-creates the window hidden; show it again where it was and hand
    // the keyboard back to the grid, so the arrow keys work on without a click.
    if (visible) {
        show();
        activateWindow();
        raise();
        StringGrid1->setFocus(Qt::ActiveWindowFocusReason);
    }
}
