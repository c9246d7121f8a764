#include "core/FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "core/Error.h"

namespace qg {
namespace {

QString openError(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

}  // namespace

// Sorting and saving in sorted order jump all over a big document's bytes; with small pages
// much of that time goes on finding where each page lies, so such buffers ask for huge ones.
void adviseHugePages(char* data, qsizetype size) {
#ifdef __linux__
    constexpr std::uintptr_t huge = 2u << 20;
    if (size < static_cast<qsizetype>(8 * huge)) return;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (at + static_cast<std::uintptr_t>(size)) & ~(huge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data)
    Q_UNUSED(size)
#endif
}

// Why a path that exists cannot be read as a document, or an empty text when it is a regular
// file. Asked before opening: opening a named pipe waits for a writer, and a device such as
// /dev/zero never ends.
QString notRegularReason(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return QStringLiteral("Is a directory");
    if (S_ISFIFO(mode)) return QStringLiteral("It is a named pipe, not a regular file");
    if (S_ISSOCK(mode)) return QStringLiteral("It is a socket, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("It is a device, not a regular file");
    return QStringLiteral("It is not a regular file");
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray readWholeFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0) throw Error(openError(path, systemReason(errno)));
    if (const QString why = notRegularReason(before.st_mode); !why.isEmpty())
        throw Error(openError(path, why));
    // Non-blocking, so that a pipe put in the file's place since the check cannot hang the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw Error(openError(path, systemReason(errno)));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) throw Error(openError(path, systemReason(errno)));
    if (const QString why = notRegularReason(opened.st_mode); !why.isEmpty())
        throw Error(openError(path, why));
    QByteArray data;
    const qint64 expected = opened.st_size;
    if (expected > 0 && expected < std::numeric_limits<qsizetype>::max() / 2) {
        data.resize(static_cast<qsizetype>(expected));
        adviseHugePages(data.data(), data.size());
    }
    qsizetype got = 0;
    for (;;) {
        // The file may have grown since it was measured: read on until its end.
        if (got == data.size()) data.resize(got + std::max<qsizetype>(got / 2, 64 * 1024));
        const ssize_t n = ::read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error(openError(path, systemReason(errno)));
        if (n == 0) break;
        got += static_cast<qsizetype>(n);
    }
    data.truncate(got);  // the file may have shrunk meanwhile
    return data;
}

AtomicFile::AtomicFile(const QString& path) : path_(path), file_(path) {
    if (QFileInfo(path).isDir()) {
        done_ = true;
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, "Is a directory"));
    }
    if (!file_.open(QIODevice::WriteOnly)) {
        done_ = true;
        fail();
    }
}

AtomicFile::~AtomicFile() {
    if (!done_) file_.cancelWriting();
}

void AtomicFile::write(const char* data, qsizetype size) {
    if (file_.write(data, size) != size) fail();
}

void AtomicFile::commit() {
    done_ = true;
    if (!file_.commit()) fail();
}

void AtomicFile::discard() {
    if (!done_) file_.cancelWriting();
    done_ = true;
}

void AtomicFile::fail() {
    const QString reason = file_.errorString();
    if (!done_) file_.cancelWriting();
    done_ = true;
    throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path_, reason));
}

void writeFileAtomic(const QString& path, const QByteArray& data) {
    AtomicFile file(path);
    file.write(data);
    file.commit();
}

}  // namespace qg
