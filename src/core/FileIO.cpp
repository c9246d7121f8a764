#include "core/FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <limits>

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

QByteArray readWholeFile(const QString& path) {
    QFileInfo info(path);
    if (info.isDir()) throw Error(openError(path, QStringLiteral("Is a directory")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Error(openError(path, file.errorString()));
    QByteArray data;
    const qint64 expected = file.isSequential() ? 0 : file.size();
    if (expected > 0 && expected < std::numeric_limits<qsizetype>::max() / 2) {
        data.resize(static_cast<qsizetype>(expected));
        adviseHugePages(data.data(), data.size());
        qsizetype got = 0;
        while (got < data.size()) {
            const qint64 n = file.read(data.data() + got, data.size() - got);
            if (n <= 0) break;
            got += static_cast<qsizetype>(n);
        }
        data.truncate(got);  // the file may have shrunk meanwhile, or grown
    }
    data.append(file.readAll());
    if (file.error() != QFileDevice::NoError) throw Error(openError(path, file.errorString()));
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
