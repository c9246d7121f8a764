// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

namespace qg {

// What the window remembers of files across its documents: the files last opened or saved,
// listed in the File menu, and the filters last chosen in Open and Save as.
class FileHistory : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // The documents last opened or saved, newest first; at most MaxRecentFiles.
    static constexpr int MaxRecentFiles = 8;
    const QStringList& recentFiles() const { return recentFiles_; }
    void setRecentFiles(const QStringList& paths);
    // A file opened or saved goes to the top of the list.
    void noteRecent(const QString& path);
    void forget(const QString& path);
    // Lists the recent documents in menu, right after the separator marker (which shows only
    // while the list is not empty).
    void setRecentMenu(QMenu* menu, QAction* marker);

    // The filter last chosen in Open and Save as, 1-based (kept as LID and SID in the settings).
    int lastOpenFilter = 0;
    int lastSaveFilter = 0;

  signals:
    // A recent file was picked from the menu.
    void chosen(const QString& path);

  private:
    void rebuildRecentMenu();

    QStringList recentFiles_;
    QMenu* recentMenu_ = nullptr;
    QAction* recentMarker_ = nullptr;
    QList<QAction*> recentEntries_;
};

}  // namespace qg
