// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace qg {

class Document;

// Watches the file of a document for changes made by other programs. A file still being written
// (growing) is reported only once it has stayed the same for a while; the document's own reads
// and saves are not changes.
class DiskWatcher : public QObject {
    Q_OBJECT
  public:
    explicit DiskWatcher(Document& doc, QObject* parent = nullptr);

    // How long the file must stay the same before a change counts.
    int settleMs = 700;

    enum class State { AsRead, Changed, Gone };
    // The file on disk now against the one the document last read or wrote.
    State state() const;

  signals:
    // The file changed (or went) and has settled; once per change.
    void changedOnDisk(qg::DiskWatcher::State state);

  private:
    struct Stamp {
        bool exists = false;
        qint64 size = -1;
        qint64 modifiedMs = 0;
        bool operator==(const Stamp& o) const {
            return exists == o.exists && size == o.size && modifiedMs == o.modifiedMs;
        }
        bool operator!=(const Stamp& o) const { return !(*this == o); }
    };
    static Stamp stampOf(const QString& path);
    // The document and its file agree (just read or written): watch from here.
    void synced();
    void touched();
    void settle();
    void watch();

    Document& doc_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString path_;
    Stamp synced_;
    Stamp polled_;
    Stamp reported_;
};

}  // namespace qg
