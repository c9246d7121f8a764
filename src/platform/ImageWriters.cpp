// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ImageWriters.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Error.h"
#include "core/FileIO.h"

extern "C" {
#include <jpeglib.h>
}

namespace qg {
namespace {

// libjpeg's own error handler ends the process; ours jumps back with the message instead.
struct JpegError {
    // Must stay the first member: jpegErrorExit gets a pointer to this base struct and casts it to
    // the whole JpegError, which works only while both start at the same address.
    jpeg_error_mgr mgr;
    // Filled by setjmp in encodeJpeg; valid only while that call is still running.
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler never returns. It leaves by a jump, not a C++ exception,
// because the frames in between are C code; encodeJpeg throws once the jump has landed.
void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Low byte first, so 24 becomes 18 00 in hex. Overwrites in place: the array must already reach
// past at + 1.
void putLe16(QByteArray& out, int at, quint16 v) {
    out[at] = char(v & 0xff);
    out[at + 1] = char(v >> 8);
}

// Low byte first as well: 2835 (0x0B13) is stored as 13 0B 00 00.
void putLe32(QByteArray& out, int at, quint32 v) {
    for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xff);
}

void writeAtomic(const QString& path, const QByteArray& bytes) {
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

}  // namespace

QByteArray encodeJpeg(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw Error(QStringLiteral("The picture is empty"));
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    // Everything the jump may skip over lives outside the setjmp scope.
    jpeg_compress_struct cinfo{};
    JpegError err{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // jpeg_std_error fills in the whole handler table, so our error_exit has to be set after it,
    // and both before the first call that can fail.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    // Gives 0 when first passed and 1 when jpegErrorExit jumps back, so this branch runs only
    // after a libjpeg error.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw Error(QStringLiteral("JPEG error: %1").arg(QString::fromLocal8Bit(err.message)));
    }
    jpeg_create_compress(&cinfo);
    // A null buffer tells libjpeg to allocate the output itself.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that comes first; they also set a quality, so ours
    // comes after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are fetched one by one because QImage may pad them. libjpeg's type is not const,
        // but it only reads the row.
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the remaining data and sets buffer and size, which are final only from here on.
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

// The encoding is done before writeAtomic starts, so a picture that cannot be encoded leaves the
// target untouched.
void writeJpeg(const QImage& image, const QString& path) {
    writeAtomic(path, encodeJpeg(image));
}

QByteArray encodeBmp(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw Error(QStringLiteral("The picture is empty"));
    const bool depth24 =
        image.format() == QImage::Format_RGB888 || image.format() == QImage::Format_BGR888;
    const QImage src =
        image.convertToFormat(depth24 ? QImage::Format_RGB888 : QImage::Format_RGB32);
    const int bpp = depth24 ? 24 : 32;
    const qint64 w = src.width(), h = src.height();
    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits need 9 bytes, and (72 + 31) /
    // 32 * 4 gives 12.
    const qint64 stride = ((w * bpp + 31) / 32) * 4;
    const qint64 pixelBytes = stride * h;
    const qint64 total = 54 + pixelBytes;
    if (total > 0x7fffffff) throw Error(QStringLiteral("The picture is too large"));

    // The zero fill also supplies the header fields not set below and the padding at the row ends.
    QByteArray out(static_cast<qsizetype>(total), '\0');
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out, 2, static_cast<quint32>(total));
    putLe32(out, 10, 54);  // pixel data offset
    putLe32(out, 14, 40);  // BITMAPINFOHEADER
    putLe32(out, 18, static_cast<quint32>(w));
    putLe32(out, 22, static_cast<quint32>(h));  // positive: bottom-up rows
    putLe16(out, 26, 1);
    putLe16(out, 28, static_cast<quint16>(bpp));
    putLe32(out, 30, 0);  // BI_RGB: no compression, no masks
    putLe32(out, 34, static_cast<quint32>(pixelBytes));
    putLe32(out, 38, 2835);  // 72 dpi
    putLe32(out, 42, 2835);
    char* data = out.data() + 54;
    for (qint64 y = 0; y < h; ++y) {
        // The top row goes last: with h = 2, row 0 lands one stride in and row 1 at the start.
        char* dst = data + (h - 1 - y) * stride;
        const uchar* line = src.constScanLine(static_cast<int>(y));
        for (qint64 x = 0; x < w; ++x) {
            if (bpp == 32) {
                const QRgb p = reinterpret_cast<const QRgb*>(line)[x];
                dst[x * 4] = char(qBlue(p));
                dst[x * 4 + 1] = char(qGreen(p));
                dst[x * 4 + 2] = char(qRed(p));
                dst[x * 4 + 3] = 0;
            } else {
                // Format_RGB888 holds red first, BMP blue first, so the outer two bytes change
                // places.
                dst[x * 3] = char(line[x * 3 + 2]);
                dst[x * 3 + 1] = char(line[x * 3 + 1]);
                dst[x * 3 + 2] = char(line[x * 3]);
            }
        }
    }
    return out;
}

void writeBmp(const QImage& image, const QString& path) {
    writeAtomic(path, encodeBmp(image));
}

}  // namespace qg
