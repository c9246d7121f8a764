// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qg {

// How much of a file's head tells whether it is text.
constexpr qsizetype BinarySampleBytes = 8 * 1024;

// True when the head of a file shows a file that is not text: it starts with the signature of a
// common binary format (archives and office documents in zip form, PDF, pictures, compressed
// streams, executables, databases), or more than a quarter of its bytes are control characters
// other than tab, line feed, vertical tab, form feed, carriage return and escape. A head that
// starts with a UTF-16 byte-order mark is text: its NUL bytes are half of every character.
bool looksBinary(const char* data, qsizetype size);
inline bool looksBinary(const QByteArray& head) {
    return looksBinary(head.constData(), head.size());
}

// The same for a file by its name, from its first BinarySampleBytes. A file that cannot be read
// (or is no regular file) is not called binary: opening it reports why.
bool fileLooksBinary(const QString& path);

}  // namespace qg
