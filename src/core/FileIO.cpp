// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <limits>

#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include "core/Error.h"

namespace qg {
namespace {

QString openError(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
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

QByteArray readWholeFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (::stat(name.constData(), &before) != 0) {
        // Such a name came from bytes that are not UTF-8, and it cannot give them back.
        if (errno == ENOENT && path.contains(QChar::ReplacementCharacter))
            throw Error(openError(path, QStringLiteral("The file name is not valid UTF-8, so the "
                                                       "file cannot be found by it")));
        throw Error(openError(path, systemReason(errno)));
    }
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
    char probe[4096];
    for (;;) {
        // The file may have grown since it was measured: read on until its end. A full buffer is
        // checked for more with a small read first, so that the usual end of file costs no
        // bigger copy of the whole buffer.
        const bool full = got == data.size();
        char* into = full ? probe : data.data() + got;
        const auto room = static_cast<size_t>(full ? sizeof probe : data.size() - got);
        const ssize_t n = ::read(fd, into, room);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error(openError(path, systemReason(errno)));
        if (n == 0) break;
        if (full) {
            data.resize(got + std::max<qsizetype>(got / 2, 64 * 1024));
            std::memcpy(data.data() + got, probe, static_cast<size_t>(n));
        }
        got += static_cast<qsizetype>(n);
    }
    data.truncate(got);  // the file may have shrunk meanwhile
    return data;
}

namespace {

constexpr qsizetype kWriteBuffer = 256 * 1024;

QString createError(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

// The file a save replaces: a symbolic link keeps pointing where it did and its target gets the
// new bytes, as editors usually do.
QByteArray replacedFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        return QFile::encodeName(canonical.isEmpty() ? info.symLinkTarget() : canonical);
    }
    return QFile::encodeName(info.absoluteFilePath());
}

QByteArray folderOf(const QByteArray& file) {
    const qsizetype slash = file.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : file.left(slash);
}

QByteArray temporaryName(const QByteArray& target) {
    return target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
           ".part";
}

// A name temporaryName gives for the file called base: "base.<letters and digits>.part".
bool isTemporaryOf(const char* name, const QByteArray& base) {
    const qsizetype size = qsizetype(std::strlen(name));
    const qsizetype middle = size - base.size() - 6;  // the dot after base, and ".part"
    if (middle < 1 || middle > 13 || std::memcmp(name, base.constData(), base.size()) != 0 ||
        name[base.size()] != '.' || std::strcmp(name + size - 5, ".part") != 0)
        return false;
    for (qsizetype i = base.size() + 1; i < size - 5; ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'z')))
            return false;
    return true;
}

// Temporary files of earlier saves of target that were killed before the rename. A save still
// running holds a lock on its temporary file, so only the ones nobody writes any more go.
void removeStaleTemporaries(const QByteArray& target) {
    const QByteArray folder = folderOf(target);
    const QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryOf(entry->d_name, base)) continue;
        const QByteArray stale = folder + '/' + entry->d_name;
        const int fd = ::open(stale.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(stale.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

// A file without a name in folder, where the file system has them: a save killed part-way then
// leaves nothing behind. -1 where it has none.
int openUnnamed(const QByteArray& folder, mode_t mode) {
#ifdef O_TMPFILE
    // It gets its name by a link through /proc; without /proc it could not get one.
    if (::access("/proc/self/fd", X_OK) != 0) return -1;
    return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    Q_UNUSED(folder)
    Q_UNUSED(mode)
    return -1;
#endif
}

}  // namespace

AtomicFile::AtomicFile(const QString& path) : path_(path), target_(replacedFile(path)) {
    if (QFileInfo(path).isDir()) throw Error(createError(path, QStringLiteral("Is a directory")));
    // The new file gets the old one's permissions; a new name gets the usual ones (umask).
    struct stat old {};
    const bool replacing = ::stat(target_.constData(), &old) == 0;
    const mode_t mode = replacing ? (old.st_mode & 07777) : 0666;
    // The rename needs only the folder's permission: a file its owner made read-only is refused
    // here, as writing into it would be.
    if (replacing && ::access(target_.constData(), W_OK) != 0) fail(errno);
    removeStaleTemporaries(target_);
    fd_ = openUnnamed(folderOf(target_), mode);
    unnamed_ = fd_ >= 0;
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temp_ = temporaryName(target_);
        fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
            temp_.clear();
            fail(errno);
        }
    }
    // Held until the file is closed (or the program ends): tells other saves of the same target
    // that this temporary file is not stale.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    // Copying the mode may be refused (another user's file); the umask's mode is kept then.
    if (replacing) (void)::fchmod(fd_, old.st_mode & 07777);
    buffer_.reset(new char[kWriteBuffer]);
}

AtomicFile::~AtomicFile() {
    removeTemporary();
}

void AtomicFile::write(const char* data, qsizetype size) {
    if (fd_ < 0) throw Error(createError(path_, QStringLiteral("The file is closed")));
    if (used_ + size <= kWriteBuffer) {
        std::memcpy(buffer_.get() + used_, data, static_cast<size_t>(size));
        used_ += size;
        return;
    }
    flushBuffer();
    if (size >= kWriteBuffer) {
        writeOut(data, size);
    } else {
        std::memcpy(buffer_.get(), data, static_cast<size_t>(size));
        used_ = size;
    }
}

void AtomicFile::writeOut(const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(n < 0 ? errno : EIO);
        data += n;
        size -= n;
    }
}

void AtomicFile::flushBuffer() {
    const qsizetype used = used_;
    used_ = 0;
    writeOut(buffer_.get(), used);
}

void AtomicFile::commit() {
    if (fd_ < 0) throw Error(createError(path_, QStringLiteral("The file is closed")));
    flushBuffer();
    // Only bytes that reached the disk may replace the old file: a full disk can also show
    // itself here, or at close on some file systems.
    if (::fsync(fd_) != 0) fail(errno);
    if (unnamed_) linkTemporary();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    if (::rename(temp_.constData(), target_.constData()) != 0) fail(errno);
    temp_.clear();
    // Makes the rename itself durable. The new file is already in place, so a folder that cannot
    // be synced (some file systems refuse) is no reason to report the save as failed.
    const int dir = ::open(folderOf(target_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The file gets a name beside the target only now, right before the rename.
void AtomicFile::linkTemporary() {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    for (int attempt = 0; temp_.isEmpty(); ++attempt) {
        temp_ = temporaryName(target_);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp_.constData(), AT_SYMLINK_FOLLOW) ==
            0)
            break;
        const int error = errno;
        temp_.clear();
        if (error != EEXIST || attempt == 100) fail(error);
    }
}

void AtomicFile::discard() {
    removeTemporary();
}

void AtomicFile::removeTemporary() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty()) ::unlink(temp_.constData());
    temp_.clear();
}

void AtomicFile::fail(int error) {
    removeTemporary();
    throw Error(createError(path_, systemReason(error)));
}

void writeFileAtomic(const QString& path, const QByteArray& data) {
    AtomicFile file(path);
    file.write(data);
    file.commit();
}

}  // namespace qg
