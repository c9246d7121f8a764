// SPDX-License-Identifier: GPL-3.0-or-later
// Several documents at once: a tab each, opened, shown and closed; the tabs of the last session.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "app/TForm1.h"
#include "core/DroppedFile.h"
#include "core/FileIO.h"
#include "core/Grid.h"
#include "core/SessionList.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/FileHistory.h"
#include "csv/JobRunner.h"
#include "grid/DocumentView.h"
#include "grid/EditController.h"
#include "grid/FindController.h"
#include "grid/GridLook.h"
#include "grid/GridView.h"
#include "grid/HeadingController.h"
#include "grid/SearchWidgets.h"
#include "platform/Prompts.h"
#include "session/CloseQuestion.h"
#include "session/DiskWatcher.h"
#include "session/SessionController.h"

// Gives each open document a tab with its own view and file controller, and moves the window
// between them. makeTab builds the pair, tabs_ keeps it, and showTab makes it current: it first
// switches the tab widget, whose signal calls it again to run showView. Code that works through
// view_, document_ or documents_ therefore calls showTab or newTab first when it means another
// tab. Files from the command line and from the stored session go through openInNewTab in a queued
// call, once the event loop runs.
DocumentTabs::Tab TForm1::makeTab() {
    auto* view = new qg::DocumentView(*prompts_, texts_, colors_, tabs_);
    qg::Document& doc = view->document();
    auto* documents = new qg::DocumentController(doc, *history_, *prompts_, texts_, this, view);
    // Answers 0 when the file is as it was read or has no watcher, 1 when it has changed and 2 for
    // the remaining state. The watcher is looked up at each call, because a document may have
    // none.
    documents->fileOnDisk = [this, &doc] {
        const qg::DiskWatcher* watcher = session_->watcherOf(doc);
        const auto state = watcher ? watcher->state() : qg::DiskWatcher::State::AsRead;
        return state == qg::DiskWatcher::State::AsRead    ? 0
               : state == qg::DiskWatcher::State::Changed ? 1
                                                          : 2;
    };
    // A file open in another tab is shown there, never read into a second document.
    documents->shownElsewhere = [this, view](const QString& path) {
        const int at = tabs_->indexOfFile(path);
        // The tab's own file does not count as shown elsewhere, so it can be read again in place.
        if (at < 0 || tabs_->widget(at) == view) return false;
        showTab(at);
        return true;
    };
    // The view is the context of this connection, so the link ends with the view that the lambda
    // captures.
    connect(documents, &qg::DocumentController::contentReplaced, view, [view] {
        view->look().fitColumns();
        view->headings().fileRead();
    });
    session_->keep(doc);
    followJobs(*view);
    lookLikeTheOthers(*view);
    return {view, documents};
}

void TForm1::lookLikeTheOthers(qg::DocumentView& view) {
    qg::GridLook& look = view.look();
    look.setAutoResize(command("Autoresize1")->isChecked());
    look.setRowNumbers(command("RowNumbers1")->isChecked());
    look.setAlignNumbersRight(command("AlignNumbers1")->isChecked());
    if (!gridFont_.isEmpty()) look.setGridFont(gridFont_);
    // The check mark of Label1 follows the document shown and says nothing about new ones, so the
    // value from the settings is used.
    view.edits().setHeadingMark(headingDefault_);
    view.gridView().setAccessibleName(texts_.text("gridname"));
    view.finds().applyTexts();
}

QList<qg::DocumentView*> TForm1::views() const {
    QList<qg::DocumentView*> all;
    for (int i = 0; i < tabs_->count(); ++i) all << tabs_->tab(i).view;
    return all;
}

void TForm1::newTab() {
    showTab(tabs_->addDocument(makeTab()));
}

void TForm1::showTab(int index) {
    const DocumentTabs::Tab tab = tabs_->tab(index);
    // An index without a tab ends here, such as the -1 that QTabWidget reports when it has no tabs
    // left.
    if (!tab) return;
    // Switching the tab brings this back through the tab widget's signal.
    if (tabs_->currentIndex() != index) {
        tabs_->setCurrentIndex(index);
        return;
    }
    // Running showView again for the same view would clear its note and rebuild all links for
    // nothing.
    if (tab.view != view_) showView(*tab.view);
}

void TForm1::openInNewTab(const QString& path, bool recent) {
    const auto read = [&](qg::DocumentController& documents) {
        if (path.isEmpty())
            documents.open();
        else if (recent)
            documents.openRecent(path);
        else
            documents.openPath(path);
    };
    if (!path.isEmpty()) {
        // Open files are looked up by absolute path: "a.csv" given in the folder /tmp is searched
        // as "/tmp/a.csv". With an empty path the file is not known until the dialog closes, and
        // the shownElsewhere callback makes this check instead.
        const int open = tabs_->indexOfFile(QFileInfo(path).absoluteFilePath());
        if (open >= 0) {
            showTab(open);
            return;
        }
    }
    if (tabs_->isBlank(tabs_->currentIndex())) {
        guarded([&] { read(*documents_); });
        return;
    }
    // A dialog during the read can run the event loop, and the tab may be closed meanwhile; the
    // QPointer then turns null.
    const QPointer<qg::DocumentView> before = view_;
    newTab();
    qg::DocumentView* fresh = view_;
    guarded([&] { read(*documents_); });
    // Nothing was read (cancelled, failed, or the file shown in its own tab): the tab goes.
    const int at = tabs_->indexOf(fresh);
    if (at < 0 || !tabs_->isBlank(at)) return;
    // Must be noted before closeDocument, which can make another tab current and so change view_.
    // If the view has changed already, the file was found in its own tab and that one stays shown.
    // Otherwise, after a cancelled dialog, the user returns to the tab they came from and not to a
    // neighbour chosen by the tab widget.
    const bool shownElsewhere = view_ != fresh;
    tabs_->closeDocument(at);
    if (!shownElsewhere && before) showTab(tabs_->indexOf(before));
}

bool TForm1::closeTab(int index) {
    const DocumentTabs::Tab tab = tabs_->tab(index);
    if (!tab) return false;
    qg::Document& doc = tab.view->document();
    // Work running on the document stops first; the tab closes once it has.
    if (doc.jobs().busy()) {
        QPointer<qg::DocumentView> view = tab.view;
        // Connected before cancel, so that a job ending within that call is not missed. The zero
        // timer lets the runner finish sending its signal before the document it belongs to is
        // closed. The false returned below means not closed yet; closeTab then starts over,
        // question included.
        connect(
            &doc.jobs(), &qg::JobRunner::busyChanged, this,
            [this, view](bool busy) {
                if (!busy && view)
                    QTimer::singleShot(0, this, [this, view] {
                        if (view) closeTab(tabs_->indexOf(view));
                    });
            },
            Qt::SingleShotConnection);
        doc.jobs().cancel();
        return false;
    }
    // The question names the document the user sees.
    showTab(index);
    if (!tab.documents->askSaveChanges()) return false;
    // Waits for the answer, because a document the user keeps must stay with session_.
    session_->discard(doc);
    // The replacement is made and shown before the old tab goes, so the stored pointers always
    // have a living document. The index is looked up afresh afterwards, since tabs may have been
    // added.
    if (tabs_->count() == 1) newTab();
    tabs_->closeDocument(tabs_->indexOf(tab.view));
    return true;
}

void TForm1::dropFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    if (paths.size() == 1) {
        // No file replaces the document while a long command reads it; one being opened
        // gives way.
        if (document_->jobs().busy() && !documents_->loading()) return;
        guarded([&] { documents_->openDroppedFile(paths.first()); });
        return;
    }
    QStringList refused;
    // openInNewTab guards its own reads, so a file that fails to open does not stop the ones after
    // it.
    for (const QString& path : paths) {
        if (qg::droppedFileIsDelimited(path))
            openInNewTab(path);
        else
            refused << QFileInfo(path).fileName();
    }
    if (!refused.isEmpty())
        prompts_->message(
            this, texts_.text("alert_txt"),
            texts_.text("notcsv") + QStringLiteral("\n\n") + refused.join(QLatin1Char('\n')),
            qg::Prompts::Icon::Warning);
}

bool TForm1::openArgumentsInTabs() {
    if (arguments_.size() < 2) return false;
    // All or nothing: two existing files are taken, but a single argument that is no file makes
    // the method decline them all and return false, as it does for fewer than two arguments.
    if (!std::all_of(arguments_.begin(), arguments_.end(),
                     [](const QString& a) { return QFileInfo(a).isFile(); }))
        return false;
    // Read once the window shows, each file in its tab, big ones while the window works.
    const QStringList files = arguments_;
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            for (const QString& file : files) openInNewTab(file);
        },
        Qt::QueuedConnection);
    return true;
}

bool TForm1::askAboutAllModified() {
    QList<qg::DocumentView*> modified;
    for (qg::DocumentView* view : views())
        if (view->document().isModified()) modified << view;
    if (modified.isEmpty()) return true;
    if (modified.size() == 1) {
        showTab(tabs_->indexOf(modified.first()));
        return documents_->askSaveChanges();
    }
    QStringList names;
    for (qg::DocumentView* view : modified) {
        const qg::Document& doc = view->document();
        // The name falls back from the document's own path to the source it was read from, and
        // then to the text for untitled documents.
        const QString path = doc.path().isEmpty() ? doc.sourcePath() : doc.path();
        names << (path.isEmpty() ? texts_.plain("untitled") : path);
    }
    switch (qg::askAboutModified(*prompts_, texts_, this, names)) {
        case qg::CloseAnswer::SaveAll:
            for (qg::DocumentView* view : modified) {
                showTab(tabs_->indexOf(view));
                // A cancelled or failed save keeps the window open.
                if (!guarded([&] { documents_->save(); }) || document_->isModified()) return false;
            }
            return true;
        case qg::CloseAnswer::DiscardAll:
            // Nothing is reset here; the documents remain modified, and true merely lets the
            // closing go on.
            return true;
        case qg::CloseAnswer::Cancel:
            break;
    }
    return false;
}

void TForm1::writeSession() {
    const QString file = folders_.sessionFile();
    if (!command("RestoreSession1")->isChecked()) {
        // Deleting the old list keeps it from being restored if the switch is turned on again
        // later.
        QFile::remove(file);
        return;
    }
    qg::SessionList session;
    for (qg::DocumentView* view : views()) {
        const qg::Document& doc = view->document();
        // A document without a file of its own (new, or read from a spreadsheet) has nothing
        // to reopen.
        if (doc.path().isEmpty()) continue;
        // Counts only the tabs written so far, not the position in the window. With a new
        // document, a.csv and b.csv open and b.csv shown, the list holds two entries and current
        // is 1.
        if (view == view_) session.current = static_cast<int>(session.tabs.size());
        qg::SessionTab tab;
        tab.path = doc.path();
        tab.row = doc.grid().row();
        tab.col = doc.grid().col();
        tab.top = view->gridView().verticalScrollBar()->value();
        tab.left = view->gridView().horizontalScrollBar()->value();
        // Text typed into the filter bar but not in effect is left out, since restoring applies
        // whatever is stored.
        if (doc.filtered()) tab.filter = view->filterBar().textEdit()->text();
        session.tabs.push_back(tab);
    }
    qg::writeFileAtomic(file, qg::sessionToJson(session));
}

void TForm1::restoreSession() {
    if (!command("RestoreSession1")->isChecked()) return;
    QFile file(folders_.sessionFile());
    if (!file.exists()) return;
    QString error;
    std::optional<qg::SessionList> session;
    if (file.open(QIODevice::ReadOnly))
        session = qg::sessionFromJson(file.read(qint64(4) << 20), &error);
    else
        error = file.errorString();
    if (!session) {
        setPanelText(StatusNote, texts_.text("sessionbad").arg(error));
        return;
    }
    std::vector<qg::SessionTab> present;
    int current = -1;
    for (int i = 0; i < static_cast<int>(session->tabs.size()); ++i) {
        if (!QFileInfo(session->tabs[i].path).isFile()) continue;
        // The index is moved to the shortened list. With three stored tabs, the third current and
        // the second missing, current becomes 1 and gone is 1. If the current file itself is
        // missing, it stays -1.
        if (i == session->current) current = static_cast<int>(present.size());
        present.push_back(session->tabs[i]);
    }
    const int gone = static_cast<int>(session->tabs.size() - present.size());
    // Read once the window shows, so that a big file is read while the window works.
    QMetaObject::invokeMethod(
        this,
        [this, present, current, gone] {
            QList<QPointer<qg::DocumentView>> placed;
            for (const qg::SessionTab& tab : present) {
                openInNewTab(tab.path);
                // openInNewTab returns nothing, so success is judged by whether the document now
                // shown has this path.
                const bool opened = document_->path() == QFileInfo(tab.path).absoluteFilePath();
                // A failed file still gets a null entry, which keeps placed and present in step
                // for the index current and for the scroll positions.
                placed << (opened ? QPointer<qg::DocumentView>(view_) : nullptr);
                if (!opened) continue;
                qg::Grid& grid = document_->grid();
                // The file may have become smaller since; a stored cell outside it is ignored.
                if (tab.row < grid.rowCount() && tab.col < grid.colCount())
                    grid.select(qg::CellRange{tab.col, tab.row, tab.col, tab.row}, tab.col,
                                tab.row);
                if (!tab.filter.isEmpty()) {
                    FilterBar1->show();
                    FilterBar1->textEdit()->setText(tab.filter);
                    guarded([&] { finds_->applyFilter(); });
                }
            }
            if (current >= 0 && placed.value(current)) showTab(tabs_->indexOf(placed[current]));
            // Scroll positions hold once the views have their size.
            QTimer::singleShot(0, this, [placed, present] {
                for (int i = 0; i < placed.size(); ++i) {
                    if (!placed[i]) continue;
                    placed[i]->gridView().verticalScrollBar()->setValue(present[i].top);
                    placed[i]->gridView().horizontalScrollBar()->setValue(present[i].left);
                }
            });
            // Set after the last tab switch of this handler, because showView clears the note.
            if (gone > 0) setPanelText(StatusNote, texts_.text("sessionskipped").arg(gone));
        },
        Qt::QueuedConnection);
}
