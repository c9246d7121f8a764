// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

namespace qg {

// Compresses the image with libjpeg (24-bit RGB rows, the library's defaults, quality 90 with
// baseline tables, sequential) and writes it through a temporary file that replaces the target
// only when complete. Errors are thrown as qg::Error.
void writeJpeg(const QImage& image, const QString& path);

// The JPEG file's bytes, for writers and tests.
QByteArray encodeJpeg(const QImage& image);

// Writes an uncompressed BMP (file header, 40-byte information header, bottom-up rows) at the
// image's own depth: 32 bits per pixel for a true-colour image, 24 for a 24-bit one; other
// formats are written as 32 bits. Same temporary-file rule and errors as writeJpeg.
void writeBmp(const QImage& image, const QString& path);

QByteArray encodeBmp(const QImage& image);

}  // namespace qg
