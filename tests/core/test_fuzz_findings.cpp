// SPDX-License-Identifier: GPL-3.0-or-later
// Faults the fuzz targets found, kept as ordinary tests.
#include <gtest/gtest.h>

#include "core/SearchEngines.h"
#include "core/TextCodec.h"
#include "platform/core/ProfileFile.h"

// An engine list of byte-order marks only: the first is the mark, every later U+FEFF is text
// and must survive reading and writing back (the decoder dropped one on each pass).
TEST(FuzzFindings, TextAfterAByteOrderMarkKeepsALeadingFeff) {
    const QByteArray bom = "\xEF\xBB\xBF";
    for (int marks = 1; marks <= 4; ++marks) {
        SCOPED_TRACE(marks);
        const QByteArray bytes = bom.repeated(marks);
        const qg::DecodedText decoded = qg::decodeText(bytes);
        EXPECT_EQ(decoded.encoding, qg::TextEncoding::Utf8Bom);
        EXPECT_EQ(decoded.text, QString(marks - 1, QChar(0xFEFF)));
        qg::TextEncoding encoding = decoded.encoding;
        EXPECT_EQ(qg::engineFileBytes(qg::decodeEngineFile(bytes).text, encoding), bytes);
    }
}

// A key beginning with U+FEFF, written into a settings file that then turns to UTF-8, did not read
// back: each line was decoded as if it began a file, which drops a leading U+FEFF.
TEST(FuzzFindings, ProfileLineBeginningWithFeffReadsBackAsWritten) {
    const QString feff(QChar(0xFEFF));
    const struct {
        const char* name;
        QByteArray file;
        QString section, key, value;
    } cases[] = {
        {"key after Windows-1252 bytes", QByteArray("\xff\xff\0\0", 4),
         QString::fromUtf8("\u3060\u706f"), feff, QString::fromUtf8("\0\u3532", 4)},
        {"key in a UTF-8 file", "[S]\r\n", "S", feff + "k", "v"},
        {"section name", "", feff + "S", "k", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qg::ProfileFile profile = qg::ProfileFile::fromBytes(c.file);
        profile.writeString(c.section, c.key, c.value);
        const QByteArray bytes = profile.toBytes();
        const qg::ProfileFile again = qg::ProfileFile::fromBytes(bytes);
        EXPECT_EQ(again.readString(c.section, c.key, "absent"), c.value);
        EXPECT_EQ(again.toBytes(), bytes);
    }
    // A line that begins with the mark is no key without it.
    const qg::ProfileFile marked = qg::ProfileFile::fromBytes("[S]\r\n\xEF\xBB\xBFk=v\r\n");
    EXPECT_EQ(marked.readString("S", "k", "absent"), "absent");
    EXPECT_EQ(marked.readString("S", feff + "k", "absent"), "v");
}
