// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BinaryFile.h"

#include <cstddef>
#include <cstring>
#include <optional>

#include "core/FileHead.h"

namespace qg {

namespace {

// Checks the bytes after a short signature, which alone could start a line of text.
using MoreBytes = bool (*)(const char* data, qsizetype size);

bool bzip2Block(const char* data, qsizetype size) {
    return size >= 10 && data[3] >= '1' && data[3] <= '9' &&
           std::memcmp(data + 4, "1AY&SY", 6) == 0;
}

bool id3Version(const char* data, qsizetype size) {
    return size >= 5 && static_cast<unsigned char>(data[3]) < 0x10 &&
           static_cast<unsigned char>(data[4]) < 0x10;
}

bool riffMedia(const char* data, qsizetype size) {
    return size >= 12 &&
           (std::memcmp(data + 8, "WEBP", 4) == 0 || std::memcmp(data + 8, "WAVE", 4) == 0 ||
            std::memcmp(data + 8, "AVI ", 4) == 0);
}

bool mediaBoxSize(const char* data, qsizetype size) {
    return size >= 8 && data[0] == '\0' && std::memcmp(data + 4, "ftyp", 4) == 0;
}

struct Signature {
    const char* bytes;
    qsizetype size;
    MoreBytes more;
};

template <std::size_t N>
constexpr Signature signature(const char (&bytes)[N], MoreBytes more = nullptr) {
    return {bytes, static_cast<qsizetype>(N - 1), more};
}

const Signature kSignatures[] = {
    signature("PK\x03\x04"),                        // zip: xlsx, ods, docx, jar, epub
    signature("PK\x05\x06"),                        // an empty zip
    signature("PK\x07\x08"),                        // a spanned zip
    signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"),  // OLE: xls, doc, msg
    signature("%PDF-"),                             // PDF
    signature("\x89PNG\r\n\x1A\n"),                 // PNG
    signature("\xFF\xD8\xFF"),                      // JPEG
    signature("GIF87a"),                            // GIF
    signature("GIF89a"),                            //
    signature("II*\x00"),                           // TIFF
    signature("MM\x00*"),                           //
    signature("RIFF", riffMedia),                   // WebP, WAV, AVI
    signature("\x1F\x8B"),                          // gzip
    signature("BZh", bzip2Block),                   // bzip2
    signature("\xFD"
              "7zXZ\x00"),            // xz
    signature("7z\xBC\xAF\x27\x1C"),  // 7-Zip
    signature("Rar!\x1A\x07"),        // RAR
    signature("\x28\xB5\x2F\xFD"),    // zstd
    signature("\x7F"
              "ELF"),                  // ELF executables and libraries
    signature("\xCA\xFE\xBA\xBE"),     // Java class, Mach-O universal
    signature("SQLite format 3\x00"),  // SQLite database
    signature("OggS\x00"),             // Ogg audio and video
    signature("ID3", id3Version),      // MP3 with a tag
    signature("\x00", mediaBoxSize),   // MP4, MOV, HEIC
};

bool hasSignature(const char* data, qsizetype size) {
    for (const Signature& s : kSignatures) {
        if (size < s.size || std::memcmp(data, s.bytes, static_cast<std::size_t>(s.size)) != 0)
            continue;
        if (!s.more || s.more(data, size)) return true;
    }
    return false;
}

bool isControl(unsigned char byte) {
    if (byte == 0x7F) return true;
    if (byte >= 0x20) return false;
    return byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' && byte != '\r' &&
           byte != 0x1B;
}

}  // namespace

bool looksBinary(const char* data, qsizetype size) {
    if (size <= 0) return false;
    if (size >= 2 &&
        (std::memcmp(data, "\xFF\xFE", 2) == 0 || std::memcmp(data, "\xFE\xFF", 2) == 0))
        return false;
    if (hasSignature(data, size)) return true;
    qsizetype controls = 0;
    for (qsizetype i = 0; i < size; ++i)
        if (isControl(static_cast<unsigned char>(data[i]))) ++controls;
    return controls * 4 > size;
}

bool fileLooksBinary(const QString& path) {
    const std::optional<FileHead> head = readFileHead(path, BinarySampleBytes);
    return head && looksBinary(head->bytes);
}

}  // namespace qg
