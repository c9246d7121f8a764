// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sheet/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <limits>

#include "core/Error.h"

namespace qg {

namespace {

// Opens a zip container held in memory through libzip and unpacks its parts as streams, turning
// libzip's failures into qg::Error. Sizes are checked twice: open() holds the size a part claims
// against the caller's limit, and ZipEntryReader::read() holds the bytes that really arrive
// against that claim. libzip reads straight from the archive's own byte buffer, so that buffer
// must stay unchanged while the archive is open, and readers must be used before the archive is
// destroyed.
QString zipReason(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

}  // namespace

QString byteSize(qint64 bytes) {
    if (bytes < 1000) return QStringLiteral("%1 bytes").arg(bytes);
    const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes);
    int unit = -1;
    // Counts under 1000 have returned already, so the loop runs at least once and unit ends at 0
    // or more. 3210000 becomes 3210 (KB), then 3.21 (MB), and gives "3.2 MB".
    while (value >= 1000 && unit < 5) {
        value /= 1000;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

ZipArchive::ZipArchive(QByteArray bytes) : bytes_(std::move(bytes)) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the property of bytes_.
    zip_source_t* source = zip_source_buffer_create(
        bytes_.constData(), static_cast<zip_uint64_t>(bytes_.size()), 0, &error);
    if (source) {
        // No consistency check of the local headers against the directory: it refuses the
        // containers of writers that put the sizes after each part (libxlsxwriter's among
        // them), which the spreadsheets open. A part that lies about its size is refused as it
        // is read (ZipEntryReader::read).
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // An archive that opened owns its source; after a failed open the source is still ours to
        // free.
        if (!archive_) zip_source_free(source);
    }
    if (!archive_) {
        // Copied out first, because zip_error_fini may free the text that the reason is read from.
        const QString reason = zipReason(&error);
        zip_error_fini(&error);
        throw Error(QStringLiteral("its zip container is damaged (%1)").arg(reason));
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
    if (archive_) zip_discard(archive_);
}

bool ZipArchive::contains(const QString& name) const {
    return zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

std::unique_ptr<ZipEntryReader> ZipArchive::open(const QString& name, qint64 maxBytes) const {
    const QByteArray utf8 = name.toUtf8();
    // The exact name goes first, so of two parts that differ only in letter case the one asked for
    // is found.
    zip_int64_t index = zip_name_locate(archive_, utf8.constData(), 0);
    if (index < 0) index = zip_name_locate(archive_, utf8.constData(), ZIP_FL_NOCASE);
    if (index < 0) throw Error(QStringLiteral("it has no part %1").arg(name));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        throw Error(QStringLiteral("its part %1 cannot be read (%2)")
                        .arg(name, zipReason(zip_get_error(archive_))));
    // Compared unsigned, so a claim beyond the range of qint64 is still refused; the clamp below
    // only keeps it from turning negative in the message. maxBytes must not be negative.
    if (stat.size > static_cast<zip_uint64_t>(maxBytes))
        throw Error(QStringLiteral("its part %1 would unpack to %2, more than the %3 it may have")
                        .arg(name,
                             byteSize(static_cast<qint64>(std::min<zip_uint64_t>(
                                 stat.size, std::numeric_limits<qint64>::max()))),
                             byteSize(maxBytes)));
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        zip_error_t* error = zip_get_error(archive_);
        const int code = zip_error_code_zip(error);
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
            throw Error(QStringLiteral("it is encrypted"));
        throw Error(QStringLiteral("its part %1 cannot be read (%2)").arg(name, zipReason(error)));
    }
    // The reader takes over file and closes it in its destructor.
    return std::make_unique<ZipEntryReader>(file, name, static_cast<qint64>(stat.size));
}

QByteArray ZipArchive::readAll(const QString& name, qint64 maxBytes) const {
    const std::unique_ptr<ZipEntryReader> entry = open(name, maxBytes);
    QByteArray out;
    // Allocates the whole claimed size at once, which open() has already held to maxBytes.
    out.resize(static_cast<qsizetype>(entry->size()));
    qsizetype got = 0;
    // One read may give fewer bytes than asked for. A part that ends early leaves the loop at 0,
    // and the result is cut to what came.
    while (got < out.size()) {
        const qsizetype n = entry->read(out.data() + got, out.size() - got);
        if (n == 0) break;
        got += n;
    }
    out.truncate(got);
    // A part longer than it claims is refused by the reader on the next read.
    char probe[1];
    // With 10 bytes claimed and 11 present, the loop stops at 10 and this read brings done_ to 11,
    // which throws.
    entry->read(probe, 1);
    return out;
}

ZipEntryReader::ZipEntryReader(zip_file* file, QString name, qint64 size)
    : file_(file), name_(std::move(name)), size_(size) {}

ZipEntryReader::~ZipEntryReader() {
    zip_fclose(file_);
}

qsizetype ZipEntryReader::read(char* into, qsizetype max) {
    const zip_int64_t n = zip_fread(file_, into, static_cast<zip_uint64_t>(max));
    if (n < 0) {
        const QString reason = QString::fromUtf8(zip_file_strerror(file_));
        throw Error(QStringLiteral("its part %1 is damaged (%2)").arg(name_, reason));
    }
    // Checked after the bytes have arrived: into may then hold some beyond the claim, though no
    // more than max, and the throw keeps the caller from using them.
    done_ += n;
    if (done_ > size_)
        throw Error(
            QStringLiteral("its part %1 unpacks to more than the %2 it claims, so it is not read")
                .arg(name_, byteSize(size_)));
    return static_cast<qsizetype>(n);
}

}  // namespace qg
