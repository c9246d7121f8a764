// SPDX-License-Identifier: GPL-3.0-or-later
// Faults the fuzz targets found, kept as ordinary tests.
#include <gtest/gtest.h>

#include "core/SearchEngines.h"
#include "core/TextCodec.h"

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
