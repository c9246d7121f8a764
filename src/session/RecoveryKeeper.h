// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <memory>
#include <vector>

#include "core/RecoveryFile.h"

class QLockFile;

namespace qg {

class Document;

// Keeps a document's unsaved changes in a recovery file, so that they outlive a crash: a few
// seconds after the last change the cells are copied on this thread (handles, not texts) and
// written beside the window, atomically. The file goes once the document holds no unsaved
// changes (saved, undone, or read anew) or they are discarded. A lock beside the file says that
// a running program still keeps it; a file whose lock is gone was left by a program that ended
// without closing its document.
class RecoveryKeeper : public QObject {
    Q_OBJECT
  public:
    RecoveryKeeper(Document& doc, const QString& folder, QObject* parent = nullptr);
    // Waits for the writes under way; the file stays (its document was not closed).
    ~RecoveryKeeper() override;

    // The time from the last change to the write.
    int delayMs = 3000;
    // The recovery file of the document (it need not exist yet).
    QString filePath() const { return file_; }
    // Keeps the changes in a file left behind by an earlier run (they were brought back into
    // the document), replacing it at the next write.
    void adopt(const QString& file);
    // The changes were given up: the file goes.
    void discard();
    // Writes the changes at once when there are any (the delay not waited for).
    void writeNow();
    // Waits until the writes under way are done.
    void waitForWrites();
    // How long copying the cells took on this thread the last time, in nanoseconds.
    qint64 lastCopyNs() const { return lastCopyNs_; }

    // The recovery files in folder that no running program keeps.
    struct LeftBehind {
        QString file;
        RecoveryRead read;  // its info, or why it can't be used
    };
    static std::vector<LeftBehind> leftBehind(const QString& folder);
    // Removes a recovery file with its lock.
    static void remove(const QString& file);
    // The name recovery files have.
    static QString fileSuffix() { return QStringLiteral(".qgr"); }

  signals:
    // A write has ended: the file holds the changes, or it could not be written (message).
    void written(const QString& file);
    void writeFailed(const QString& message);

  private:
    void changed();
    void modifiedChanged(bool modified);
    void write();
    void writeDone(const std::weak_ptr<const CsvText>& text, const QByteArray& hash, bool ok,
                   const QString& message);
    void removeFile();
    bool lock();
    // Notes the file the document's text was read from, once per text.
    void noteFileOf(const CsvText* text);

    Document& doc_;
    QString folder_;
    QString file_;
    QTimer timer_;
    // One worker: writes and removals happen in the order asked.
    QThreadPool worker_;
    std::unique_ptr<QLockFile> lock_;
    bool writing_ = false;
    bool again_ = false;
    qint64 lastChangeMs_ = 0;
    qint64 lastCopyNs_ = 0;
    // The text last seen and its file's size and time then; the hash of the text once known.
    const CsvText* seenText_ = nullptr;
    qint64 seenSize_ = -1;
    qint64 seenModifiedMs_ = 0;
    std::weak_ptr<const CsvText> hashedText_;
    QByteArray hash_;
};

}  // namespace qg
