// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DocumentTabs.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTabBar>

#include "core/UiTexts.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/JobRunner.h"
#include "grid/DocumentView.h"

// Shows each open document's view as a tab and keeps the controller that belongs to it in
// controllers_, keyed by the view. Tabs can be dragged, so an index holds only for the moment;
// lasting connections remember the view and look its index up when they fire. The close button and
// a middle click merely emit closeWanted(), and the tab goes once closeDocument() is called.
DocumentTabs::DocumentTabs(const qg::UiTexts& texts, QWidget* parent)
    : QTabWidget(parent), texts_(texts) {
    setObjectName(QStringLiteral("DocumentTabs"));
    setDocumentMode(true);
    setTabsClosable(true);
    setMovable(true);
    setTabBarAutoHide(true);
    setUsesScrollButtons(true);
    tabBar()->setObjectName(QStringLiteral("DocumentTabBar"));
    tabBar()->setElideMode(Qt::ElideMiddle);
    // Ctrl+Tab and Ctrl+PgUp/PgDn are the window's commands; the bar needs no keyboard focus.
    tabBar()->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    // Middle clicks on the bar reach eventFilter() this way.
    tabBar()->installEventFilter(this);
    connect(this, &QTabWidget::tabCloseRequested, this, &DocumentTabs::closeWanted);
}

int DocumentTabs::addDocument(const Tab& tab) {
    // Stored before the insert, because the first tab makes QTabWidget emit currentChanged, and a
    // slot that calls current() then finds the controller. The view must not be null.
    controllers_.insert(tab.view, tab.documents);
    // With tab 1 current the new one gets index 2. Its title stays empty until updateTitle(),
    // which needs the view to be in a tab already.
    const int index = insertTab(count() == 0 ? 0 : currentIndex() + 1, tab.view, QString());
    qg::DocumentView* view = tab.view;
    qg::Document& doc = view->document();
    connect(&doc, &qg::Document::pathChanged, this, [this, view] { updateTitle(view); });
    connect(&doc, &qg::Document::modifiedChanged, this, [this, view] { updateTitle(view); });
    updateTitle(view);
    return index;
}

void DocumentTabs::closeDocument(int index) {
    // Fetched before removeTab(), after which the index may mean another document. removeTab()
    // doesn't delete the page, hence the deleteLater() below.
    const Tab gone = tab(index);
    if (!gone) return;
    removeTab(index);
    controllers_.remove(gone.view);
    // The closing command may still run inside the view's code: it ends once that returned.
    gone.view->hide();
    gone.view->deleteLater();
}

DocumentTabs::Tab DocumentTabs::tab(int index) const {
    // widget() returns nullptr for an index out of range, so current() yields an empty Tab, which
    // tests false, when no tab is open.
    auto* view = qobject_cast<qg::DocumentView*>(widget(index));
    if (!view) return {};
    return {view, controllers_.value(view)};
}

int DocumentTabs::indexOf(const qg::DocumentView* view) const {
    for (int i = 0; i < count(); ++i)
        if (widget(i) == view) return i;
    return -1;
}

int DocumentTabs::indexOfFile(const QString& absolutePath) const {
    // Documents without a file have empty paths, so an empty argument would match one of them.
    if (absolutePath.isEmpty()) return -1;
    for (int i = 0; i < count(); ++i) {
        const qg::Document& doc = tab(i).view->document();
        // Paths are compared as plain strings, so the caller has to pass the same absolute form
        // the document holds.
        if (doc.path() == absolutePath || doc.sourcePath() == absolutePath) return i;
    }
    return -1;
}

bool DocumentTabs::isBlank(int index) const {
    const Tab t = tab(index);
    if (!t) return false;
    qg::Document& doc = t.view->document();
    return doc.path().isEmpty() && doc.sourcePath().isEmpty() && !doc.isModified() &&
           !doc.jobs().busy();
}

void DocumentTabs::applyTexts() {
    for (int i = 0; i < count(); ++i) updateTitle(tab(i).view);
}

void DocumentTabs::updateTitle(qg::DocumentView* view) {
    const int index = indexOf(view);
    // A closed view lives on until its deferred deletion and may still signal a change; it has no
    // tab by then.
    if (index < 0) return;
    const qg::Document& doc = view->document();
    QString name = doc.displayName();
    if (name.isEmpty()) name = texts_.plain("untitled");
    if (doc.isModified()) name.prepend(QLatin1Char('*'));
    // An "&" in a file name is shown, not taken as an access key.
    setTabText(index, QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    const QString path = doc.path().isEmpty() ? doc.sourcePath() : doc.path();
    setTabToolTip(index, QDir::toNativeSeparators(path));
    setTabWhatsThis(index, QDir::toNativeSeparators(path));
}

bool DocumentTabs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabBar() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is relative to the bar, the watched widget; tabAt() gives -1 beside the
        // tabs, and such a click passes on to the base class.
        const int index = tabBar()->tabAt(mouse->position().toPoint());
        if (mouse->button() == Qt::MiddleButton && index >= 0) {
            emit closeWanted(index);
            return true;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}
