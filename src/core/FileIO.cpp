#include "core/FileIO.h"

#include <QFile>
#include <QFileInfo>

#include "core/Error.h"

namespace qg {
namespace {

QString openError(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

}  // namespace

QByteArray readWholeFile(const QString& path) {
    QFileInfo info(path);
    if (info.isDir()) throw Error(openError(path, QStringLiteral("Is a directory")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Error(openError(path, file.errorString()));
    QByteArray data = file.readAll();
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
