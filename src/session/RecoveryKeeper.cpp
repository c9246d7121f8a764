// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/RecoveryKeeper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>
#include <utility>

#include "core/Error.h"
#include "core/FileIO.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"

namespace qg {

namespace {

// What a write takes to the worker: the cells change hands, they are not copied again.
struct Snapshot {
    RecoveryInfo info;
    CellStore cells;
    std::vector<int> widths;
    bool standalone = false;
    bool needsHash = false;
};

QString lockOf(const QString& file) {
    return file + QStringLiteral(".lock");
}

}  // namespace

RecoveryKeeper::RecoveryKeeper(Document& doc, const QString& folder, QObject* parent)
    : QObject(parent),
      doc_(doc),
      folder_(folder),
      file_(QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                  fileSuffix())) {
    worker_.setMaxThreadCount(1);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::write);
    connect(&doc_, &Document::cellsChanged, this, &RecoveryKeeper::changed);
    connect(&doc_, &Document::pathChanged, this, &RecoveryKeeper::changed);
    connect(&doc_, &Document::modifiedChanged, this, &RecoveryKeeper::modifiedChanged);
}

RecoveryKeeper::~RecoveryKeeper() {
    timer_.stop();
    worker_.waitForDone();
}

void RecoveryKeeper::changed() {
    lastChangeMs_ = QDateTime::currentMSecsSinceEpoch();
    noteFileOf(doc_.grid().store().fileText());
    if (doc_.isModified()) timer_.start(delayMs);
}

void RecoveryKeeper::modifiedChanged(bool modified) {
    if (modified)
        changed();
    else
        removeFile();
}

void RecoveryKeeper::noteFileOf(const CsvText* text) {
    if (text == seenText_) return;
    seenText_ = text;
    const QFileInfo info(doc_.path());
    seenSize_ = info.exists() ? info.size() : -1;
    seenModifiedMs_ = info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
}

bool RecoveryKeeper::lock() {
    if (lock_) return true;
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(lockOf(file_));
    lock_->setStaleLockTime(0);  // a lock goes only with the program that holds it
    if (lock_->tryLock(0)) return true;
    lock_.reset();
    return false;
}

void RecoveryKeeper::writeNow() {
    timer_.stop();
    write();
}

void RecoveryKeeper::write() {
    if (!doc_.isModified()) return;
    // A long command reads the document, or a file being read shows in it for now.
    if (doc_.jobs().busy()) {
        timer_.start(delayMs);
        return;
    }
    if (writing_) {
        again_ = true;
        return;
    }
    lock();
    QElapsedTimer copying;
    copying.start();
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->cells = doc_.grid().store();  // row handles and shared texts
    snapshot->widths = doc_.grid().colWidths();
    lastCopyNs_ = copying.nsecsElapsed();

    const std::shared_ptr<const CsvText> text = snapshot->cells.sharedFileText();
    noteFileOf(text.get());
    RecoveryInfo& info = snapshot->info;
    info.path = doc_.path();
    info.separator = doc_.separator();
    info.encoding = doc_.encoding();
    info.lastChangeMs = lastChangeMs_;
    info.fileSize = seenSize_;
    info.fileModifiedMs = seenModifiedMs_;
    // Once the file was saved over (or changed by another program), its lines are no longer the
    // ones the rows were read from.
    const QFileInfo now(doc_.path());
    const bool fileAsRead = text && now.exists() && now.size() == seenSize_ &&
                            now.lastModified().toMSecsSinceEpoch() == seenModifiedMs_;
    snapshot->standalone = !fileAsRead;
    if (!fileAsRead) info.fileSize = -1;  // the changes need no file to compare with
    if (fileAsRead && hashedText_.lock() == text)
        info.textHash = hash_;
    else
        snapshot->needsHash = fileAsRead;

    writing_ = true;
    const QString file = file_;
    const QString folder = folder_;
    worker_.start([this, snapshot, file, folder]() mutable {
        const std::shared_ptr<const CsvText> text = snapshot->cells.sharedFileText();
        if (snapshot->needsHash) snapshot->info.textHash = recoveryTextHash(text.get());
        bool ok = true;
        QString message;
        try {
            const QByteArray bytes = encodeRecovery(snapshot->info, snapshot->cells,
                                                    snapshot->widths, snapshot->standalone);
            QDir().mkpath(folder);
            writeFileAtomic(file, bytes);
        } catch (const Error& e) {
            ok = false;
            message = e.text();
        } catch (const std::exception& e) {
            ok = false;
            message = QString::fromLocal8Bit(e.what());
        }
        const std::weak_ptr<const CsvText> hashed =
            snapshot->needsHash ? text : std::shared_ptr<const CsvText>();
        const QByteArray hash = snapshot->needsHash ? snapshot->info.textHash : QByteArray();
        snapshot.reset();  // the cells go on the worker
        QMetaObject::invokeMethod(
            this, [this, hashed, hash, ok, message] { writeDone(hashed, hash, ok, message); },
            Qt::QueuedConnection);
    });
}

void RecoveryKeeper::writeDone(const std::weak_ptr<const CsvText>& text, const QByteArray& hash,
                               bool ok, const QString& message) {
    writing_ = false;
    if (!hash.isEmpty()) {
        hashedText_ = text;
        hash_ = hash;
    }
    if (ok)
        emit written(file_);
    else
        emit writeFailed(message);
    if (std::exchange(again_, false)) write();
}

void RecoveryKeeper::removeFile() {
    timer_.stop();
    again_ = false;
    const QString file = file_;
    // After any write still under way. The lock stays: released now, the file would look left
    // behind by a dead program until the worker has removed it.
    worker_.start([file] { QFile::remove(file); });
}

void RecoveryKeeper::discard() {
    removeFile();
}

void RecoveryKeeper::adopt(const QString& file) {
    if (file != file_) {
        removeFile();
        worker_.waitForDone();
        lock_.reset();  // the old name's lock, its file gone
        file_ = file;
    }
    // Held from now on, also when this keeper's own name was already that file's.
    lock();
}

void RecoveryKeeper::waitForWrites() {
    worker_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

std::vector<RecoveryKeeper::LeftBehind> RecoveryKeeper::leftBehind(const QString& folder) {
    std::vector<LeftBehind> found;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("*") + fileSuffix()}, QDir::Files, QDir::Time);
    for (const QString& name : names) {
        const QString file = dir.filePath(name);
        QLockFile lock(lockOf(file));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) continue;  // a running program keeps it
        lock.unlock();
        found.push_back({file, readRecoveryFile(file)});
    }
    return found;
}

void RecoveryKeeper::remove(const QString& file) {
    QFile::remove(file);
}

}  // namespace qg
