// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileHead.h"

#include <QFile>
#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qg {

// Measures the file through its open descriptor, then reads until the smaller of maxBytes and that
// size is filled.
std::optional<FileHead> readFileHead(const QString& path, qsizetype maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    // Closes the descriptor on each return below, early ones included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    FileHead head;
    head.fileSize = info.st_size;
    head.bytes.resize(static_cast<qsizetype>(std::min<qint64>(maxBytes, info.st_size)));
    qsizetype got = 0;
    while (got < head.bytes.size()) {
        const ssize_t n =
            ::read(fd, head.bytes.data() + got, static_cast<size_t>(head.bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    // End of file or a read error can stop the loop early; the unfilled tail is cut off, while
    // fileSize keeps the measured size.
    head.bytes.truncate(got);
    return head;
}

}  // namespace qg
