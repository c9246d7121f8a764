// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/DiskWatcher.h"

#include <QFileInfo>

#include "csv/Document.h"

namespace qg {

// Tells changes by other programs from the document's own by comparing stamps of the file:
// existence, size and modification time. Watcher signals reach touched, which takes a stamp and
// starts the timer; settle reports only when the stamp is still the same after settleMs. The
// document's reads, saves and path changes run synced, which resets the stamps and drops a pending
// report.
DiskWatcher::DiskWatcher(Document& doc, QObject* parent) : QObject(parent), doc_(doc) {
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &DiskWatcher::settle);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &DiskWatcher::touched);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &DiskWatcher::touched);
    connect(&doc_, &Document::fileSynced, this, &DiskWatcher::synced);
    connect(&doc_, &Document::pathChanged, this, &DiskWatcher::synced);
    synced();
}

DiskWatcher::Stamp DiskWatcher::stampOf(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return Stamp();
    return Stamp{true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

DiskWatcher::State DiskWatcher::state() const {
    if (path_.isEmpty()) return State::AsRead;
    const Stamp now = stampOf(path_);
    // A path that had no file when last synced counts as AsRead, not Gone: nothing has
    // disappeared.
    if (!now.exists) return synced_.exists ? State::Gone : State::AsRead;
    return now == synced_ ? State::AsRead : State::Changed;
}

void DiskWatcher::synced() {
    settle_.stop();
    path_ = doc_.path();
    synced_ = stampOf(path_);
    polled_ = synced_;
    reported_ = synced_;
    watch();
}

// Another program may replace the file by a new one (written beside it and renamed): the watch
// follows the name, and the folder tells when a file that went comes back.
void DiskWatcher::watch() {
    const QStringList files = watcher_.files();
    const QStringList dirs = watcher_.directories();
    if (!files.isEmpty()) watcher_.removePaths(files);
    if (!dirs.isEmpty()) watcher_.removePaths(dirs);
    if (path_.isEmpty()) return;
    if (QFileInfo::exists(path_))
        watcher_.addPath(path_);
    else
        watcher_.addPath(QFileInfo(path_).absolutePath());
}

void DiskWatcher::touched() {
    if (path_.isEmpty()) return;
    const bool watched = watcher_.files().contains(path_);
    // A file replaced by a rename drops out of the watcher and is added again here. The same test
    // returns from watching the folder to watching the file once it reappears.
    if (!watched || !QFileInfo::exists(path_)) watch();
    polled_ = stampOf(path_);
    settle_.start(settleMs);
}

void DiskWatcher::settle() {
    const Stamp now = stampOf(path_);
    if (now != polled_) {  // still being written
        polled_ = now;
        settle_.start(settleMs);
        return;
    }
    // Several signals for one change end in the same stamp, so only the first to settle is
    // reported.
    if (now == synced_ || now == reported_) return;
    reported_ = now;
    emit changedOnDisk(now.exists ? State::Changed : State::Gone);
}

}  // namespace qg
