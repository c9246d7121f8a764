// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv/FileHistory.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace qg {

// Keeps a bounded list of recent paths and mirrors it as entries in a menu. Changes made by
// noteRecent and forget are worked out on a copy and handed to setRecentFiles, which filters it,
// stores it and rebuilds the menu, so list and entries change together. Menu and list may be set
// in either order, since setRecentMenu rebuilds as well.
void FileHistory::setRecentFiles(const QStringList& paths) {
    QStringList list;
    for (const QString& path : paths) {
        // Hand-edited lines: blanks and repeats are passed over.
        if (path.isEmpty() || list.contains(path)) continue;
        list << path;
        if (list.size() == MaxRecentFiles) break;
    }
    recentFiles_ = list;
    rebuildRecentMenu();
}

void FileHistory::noteRecent(const QString& path) {
    if (path.isEmpty()) return;
    QStringList list = recentFiles_;
    list.removeAll(path);
    // With a, b, c listed, noting c gives c, a, b; a ninth path pushes the last one out in
    // setRecentFiles.
    list.prepend(path);
    setRecentFiles(list);
}

void FileHistory::forget(const QString& path) {
    QStringList list = recentFiles_;
    list.removeAll(path);
    setRecentFiles(list);
}

void FileHistory::setRecentMenu(QMenu* menu, QAction* marker) {
    recentMenu_ = menu;
    recentMarker_ = marker;
    rebuildRecentMenu();
}

void FileHistory::rebuildRecentMenu() {
    if (!recentMenu_ || !recentMarker_) return;
    // An entry may be the one being triggered: it goes once its signal is done.
    for (QAction* entry : recentEntries_) {
        recentMenu_->removeAction(entry);
        // The old entry lives until its deferred deletion, so it gives up its name before a new
        // entry takes the same one.
        entry->setObjectName(QString());
        entry->deleteLater();
    }
    recentEntries_.clear();
    const QList<QAction*> actions = recentMenu_->actions();
    const int at = static_cast<int>(actions.indexOf(recentMarker_));
    // Null when the marker is last or not in the menu: insertAction then appends.
    QAction* before = at >= 0 && at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
    for (int i = 0; i < recentFiles_.size(); ++i) {
        const QString path = recentFiles_.at(i);
        // "&1" to "&8" are the entries' accelerators; an "&" of the path itself is doubled.
        QString caption = QDir::toNativeSeparators(path);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The caption goes in last, so a "%1" within a path is not taken for a placeholder.
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption), recentMenu_);
        entry->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { emit chosen(path); });
        recentMenu_->insertAction(before, entry);
        recentEntries_ << entry;
    }
    recentMarker_->setVisible(!recentFiles_.isEmpty());
}

}  // namespace qg
