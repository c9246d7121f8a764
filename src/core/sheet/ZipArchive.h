// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct zip;
struct zip_file;

namespace qg {

class ZipEntryReader;

// A zip container held in memory (the form of xlsx and ods files), read part by part. Every
// part is read as a stream of bounded size: a part that claims to unpack to more than the
// caller allows is refused before it is read, and one that unpacks to more than it claims is
// refused as soon as it does. Errors are thrown as qg::Error with a reason that names the part.
class ZipArchive {
  public:
    explicit ZipArchive(QByteArray bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // True when the container holds a part of that name (letter case aside).
    bool contains(const QString& name) const;
    // The part unpacked to at most maxBytes.
    std::unique_ptr<ZipEntryReader> open(const QString& name, qint64 maxBytes) const;
    QByteArray readAll(const QString& name, qint64 maxBytes) const;

  private:
    QByteArray bytes_;
    zip* archive_ = nullptr;
};

class ZipEntryReader {
  public:
    ZipEntryReader(zip_file* file, QString name, qint64 size);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    const QString& name() const { return name_; }
    // The size the container says the part unpacks to.
    qint64 size() const { return size_; }
    qint64 done() const { return done_; }
    // Up to max unpacked bytes; 0 at the end of the part.
    qsizetype read(char* into, qsizetype max);

  private:
    zip_file* file_;
    QString name_;
    qint64 size_;
    qint64 done_ = 0;
};

// Formats a byte count for a message ("3.2 GB").
QString byteSize(qint64 bytes);

}  // namespace qg
