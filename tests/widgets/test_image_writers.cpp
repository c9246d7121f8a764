// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "core/Error.h"
#include "platform/ImageWriters.h"

namespace {

// Natural-order position of each zigzag position, as JPEG stores tables.
const int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The example tables of the JPEG standard (Annex K), natural order.
const int kLuminance[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                            14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                            18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                            49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const int kChrominance[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
                              24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
                              99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                              99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// A standard table scaled to quality 90 (factor 20%), in the file's zigzag order.
QByteArray quality90(const int* table) {
    // Table entries are in natural order but the file stores them in zigzag order, so the loop
    // index is the file position and kZigzag picks the entry: position 2 reads table[8].
    QByteArray out;
    for (int i = 0; i < 64; ++i) {
        // Adding 50 before dividing by 100 rounds to nearest: 16 becomes (320 + 50) / 100 = 3 and
        // 99 becomes 2030 / 100 = 20. The clamp keeps a divisor from being zero and within one
        // byte.
        const int v = std::clamp((table[kZigzag[i]] * 20 + 50) / 100, 1, 255);
        out.append(char(v));
    }
    return out;
}

// What scanJpeg gathers ahead of the image data. valid turns true only when a start of scan is
// reached, so check it before relying on the other fields.
struct JpegMarkers {
    QList<int> frames;             // SOFn marker codes
    QMap<int, QByteArray> tables;  // DQT id -> 64 values
    int components = 0, width = 0, height = 0;
    bool valid = false;
};

// Hops from segment to segment by their lengths, without decoding any picture data. If the walk
// ends early, the caller gets what was found so far with valid still false.
JpegMarkers scanJpeg(const QByteArray& d) {
    JpegMarkers m;
    auto u8 = [&](qsizetype i) { return static_cast<unsigned char>(d.at(i)); };
    if (d.size() < 4 || u8(0) != 0xFF || u8(1) != 0xD8) return m;
    qsizetype pos = 2;
    while (pos + 4 <= d.size() && u8(pos) == 0xFF) {
        const int marker = u8(pos + 1);
        // Lengths are big-endian and count their own two bytes but not the two marker bytes, which
        // is why a segment ends at pos + 2 + len.
        const int len = (u8(pos + 2) << 8) | u8(pos + 3);
        const qsizetype body = pos + 4;
        if (marker == 0xDA) {  // start of scan: the header ends here
            m.valid = true;
            break;
        }
        if (marker == 0xDB) {
            // One segment may carry several tables, each an id byte plus 64 values. With len 132
            // the loop runs twice, since 2 + 2 * 65 = 132.
            for (qsizetype p = body; p + 65 <= pos + 2 + len; p += 65) {
                if ((u8(p) >> 4) != 0) return m;  // only 8-bit tables expected
                m.tables[u8(p) & 15] = d.mid(p + 1, 64);
            }
        } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                   marker != 0xCC) {
            // 0xC4, 0xC8 and 0xCC sit inside the SOF range but do not start a frame, so they are
            // left out above.
            m.frames << marker;
            // The byte at body is the sample precision; height comes before width.
            m.height = (u8(body + 1) << 8) | u8(body + 2);
            m.width = (u8(body + 3) << 8) | u8(body + 4);
            m.components = u8(body + 5);
        }
        pos += 2 + len;
    }
    return m;
}

// A gradient in red across and green down, so shifted or swapped pixels show up in a comparison.
// Both sizes must be at least 1.
QImage testPicture(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    // Opposite corners get pure red and pure blue, which lets a test tell row order and channel
    // order apart.
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(w - 1, h - 1, qRgb(0, 0, 255));
    return image;
}

quint32 le32(const QByteArray& d, int at) {
    quint32 v = 0;
    // Goes from the highest byte down, so 36 00 00 00 in hex gives 54. The unsigned cast stops
    // bytes above 0x7F from being sign-extended.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d.at(at + i));
    return v;
}
quint16 le16(const QByteArray& d, int at) {
    return static_cast<quint16>(static_cast<unsigned char>(d.at(at)) |
                                (static_cast<unsigned char>(d.at(at + 1)) << 8));
}

TEST(ImageWriters, JpegIsBaselineColourWithQuality90Tables) {
    // Neither 37 nor 21 is a multiple of 8, so a size rounded up to whole blocks would be noticed.
    const QByteArray jpeg = qg::encodeJpeg(testPicture(37, 21));
    const JpegMarkers m = scanJpeg(jpeg);
    ASSERT_TRUE(m.valid);
    EXPECT_EQ(m.frames, QList<int>{0xC0});  // baseline sequential, nothing progressive
    EXPECT_EQ(m.components, 3);
    EXPECT_EQ(m.width, 37);
    EXPECT_EQ(m.height, 21);
    ASSERT_EQ(m.tables.size(), 2);
    EXPECT_EQ(m.tables.value(0), quality90(kLuminance));
    EXPECT_EQ(m.tables.value(1), quality90(kChrominance));
}

TEST(ImageWriters, JpegDecodesToTheSizeAndColours) {
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.jpg");
    QImage image(64, 48, QImage::Format_RGB32);
    // A single flat colour leaves compression little to distort, so the small tolerance of 6 per
    // channel is enough.
    image.fill(qRgb(200, 30, 40));
    qg::writeJpeg(image, path);
    QProcess djpeg;
    // Decoding is done by the external djpeg tool, which must be on the path; if it cannot start,
    // waitForFinished returns false and the test stops there.
    djpeg.start("djpeg", {"-ppm", path});
    ASSERT_TRUE(djpeg.waitForFinished(20000));
    ASSERT_EQ(djpeg.exitCode(), 0) << djpeg.readAllStandardError().toStdString();
    const QImage decoded = QImage::fromData(djpeg.readAllStandardOutput(), "PPM");
    ASSERT_EQ(decoded.size(), QSize(64, 48));
    const QRgb p = decoded.pixel(32, 24);
    EXPECT_NEAR(qRed(p), 200, 6);
    EXPECT_NEAR(qGreen(p), 30, 6);
    EXPECT_NEAR(qBlue(p), 40, 6);
}

struct BmpCase {
    QImage::Format format;
    int bpp;
};

TEST(ImageWriters, BmpIsUncompressedAtTheImageDepthWithBottomUpRows) {
    for (const BmpCase& c : {BmpCase{QImage::Format_RGB32, 32}, BmpCase{QImage::Format_ARGB32, 32},
                             BmpCase{QImage::Format_RGB888, 24}}) {
        SCOPED_TRACE(c.bpp);
        const QImage image = testPicture(5, 3).convertToFormat(c.format);
        const QByteArray bmp = qg::encodeBmp(image);
        // Rows are padded to a multiple of four bytes: five pixels at 24 bits are 15 bytes, stored
        // as 16, while at 32 bits they take exactly 20.
        const int stride = ((5 * c.bpp + 31) / 32) * 4;
        ASSERT_EQ(bmp.size(), 54 + stride * 3);
        EXPECT_EQ(bmp.left(2), "BM");
        EXPECT_EQ(le32(bmp, 2), quint32(bmp.size()));
        EXPECT_EQ(le32(bmp, 10), 54u);
        EXPECT_EQ(le32(bmp, 14), 40u);
        EXPECT_EQ(le32(bmp, 18), 5u);
        // A positive height is what marks the rows as bottom-up.
        EXPECT_EQ(le32(bmp, 22), 3u);
        EXPECT_EQ(le16(bmp, 26), 1);
        EXPECT_EQ(le16(bmp, 28), c.bpp);
        EXPECT_EQ(le32(bmp, 30), 0u);  // no compression
        // The top-left red pixel is the first of the last row in the file (blue, green, red).
        const int last = 54 + stride * 2;
        // The explicit length is needed because the bytes start with zeros, which would otherwise
        // end the string.
        EXPECT_EQ(bmp.mid(last, 3), QByteArray("\x00\x00\xff", 3));
        // The blue bottom-right pixel is the fifth of the first stored row, at offset 66 for 24
        // bits and 70 for 32.
        EXPECT_EQ(bmp.mid(54 + 4 * (c.bpp / 8), 3), QByteArray("\xff\x00\x00", 3));
        // Common tools read it back as the same picture.
        const QImage back = QImage::fromData(bmp, "BMP");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
                  image.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(ImageWriters, FailedWritesLeaveTheTargetAlone) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("old.bmp");
    {
        // The inner scope closes the file, so its content is on disk before the writers are given
        // the path.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // An empty picture is refused before anything is written.
    EXPECT_THROW(qg::writeBmp(QImage(), existing), qg::Error);
    EXPECT_THROW(qg::writeJpeg(QImage(), existing), qg::Error);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep");
    // A folder that does not exist gives the file error.
    try {
        qg::writeJpeg(testPicture(4, 4), dir.filePath("no/such/shot.jpg"));
        ADD_FAILURE() << "no error";
    } catch (const qg::Error& e) {
        EXPECT_TRUE(e.text().startsWith("Cannot create file")) << e.text().toStdString();
    }
    // The listing shows that the failed calls left neither a partial file nor a newly made "no"
    // folder beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"old.bmp"});
}

}  // namespace
