#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace qg {

// Reads a whole file; throws qg::Error "Cannot open file "%s". %s" when it cannot be read.
// Only regular files (also through symbolic links) are read: a folder, a named pipe, a device or
// a socket is refused before it is opened, so none of them can block or fill the memory.
QByteArray readWholeFile(const QString& path);

// Writes a file through a temporary file beside it that is renamed over the target only when
// everything was written: a failed write never damages an existing file and leaves no partial
// one. Errors are thrown as qg::Error "Cannot create file "%s". %s".
class AtomicFile {
  public:
    explicit AtomicFile(const QString& path);  // opens, or throws
    ~AtomicFile();                             // discards the temporary file unless committed
    void write(const char* data, qsizetype size);
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    void commit();
    // Ends the write without touching the target, for writers that refuse part-way.
    void discard();

  private:
    [[noreturn]] void fail();
    QString path_;
    QSaveFile file_;
    bool done_ = false;
};

void writeFileAtomic(const QString& path, const QByteArray& data);

}  // namespace qg
