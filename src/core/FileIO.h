// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace qg {

// Reads a whole file; throws qg::Error "Cannot open file "%s". %s" when it cannot be read.
// Only regular files (also through symbolic links) are read: a folder, a named pipe, a device or
// a socket is refused before it is opened, so none of them can block or fill the memory.
QByteArray readWholeFile(const QString& path);

// Writes a file through a temporary file beside it that is renamed over the target only when
// every byte was written and flushed to the disk: a failed write (a full disk among them) never
// damages an existing file and leaves no temporary one behind. Where the file system allows, the
// temporary file has no name until just before the rename, so a save killed part-way leaves
// nothing either; elsewhere it is "name.<random>.part", and such files of the same target left
// by a killed save are removed by the next one. Errors are thrown as qg::Error
// "Cannot create file "%s". %s".
class AtomicFile {
  public:
    explicit AtomicFile(const QString& path);  // opens, or throws
    ~AtomicFile();                             // discards the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const char* data, qsizetype size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    void commit();
    // Ends the write without touching the target, for writers that refuse part-way.
    void discard();

  private:
    void writeOut(const char* data, qsizetype size);
    void flushBuffer();
    void removeTemporary();
    void linkTemporary();
    [[noreturn]] void fail(int error);

    QString path_;       // as the user named it, for messages
    QByteArray target_;  // the file that is replaced: a symbolic link's target, not the link
    QByteArray temp_;    // empty while the file has no name
    int fd_ = -1;
    bool unnamed_ = false;
    std::unique_ptr<char[]> buffer_;
    qsizetype used_ = 0;
};

void writeFileAtomic(const QString& path, const QByteArray& data);

}  // namespace qg
