// SPDX-License-Identifier: GPL-3.0-or-later
// The first lines of a file read from its head alone: for a head cut at any byte, they are
// exactly the first lines of the whole file, cells and all, and the whole file gives them all.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "core/csv/CsvPreview.h"
#include "core/csv/CsvReader.h"

namespace {

QByteArray utf16le(const QString& text) {
    QByteArray out("\xFF\xFE", 2);
    for (const QChar ch : text) {
        out += static_cast<char>(ch.unicode() & 0xFF);
        out += static_cast<char>(ch.unicode() >> 8);
    }
    return out;
}

struct PreviewCase {
    const char* name;
    QByteArray bytes;
    // Every line whose break lies inside the head is shown. Not so for a quote that only the
    // end of the file shows to be never closed (the head cannot tell), nor for UTF-16, whose
    // lines are counted in other bytes.
    bool everyCompleteLine = true;
};

std::vector<PreviewCase> previewCases() {
    return {
        {"CR LF", "id,name,note\r\n1,pear,x\r\n2,fig,\r\n3,kiwi,long text here\r\n"},
        {"quoted line breaks",
         "a,b\r\n\"one\r\ntwo\",x\r\n\"say \"\"hi\"\"\nthen\",y\r\n\"\r\n\",z\r\nlast,\"q\"\r\n"},
        {"Windows-1252 byte late", "k,v\n1,a\n2,b\n3,c\n4,caf\xE9\n5,e"},
        {"byte-order mark",
         "\xEF\xBB\xBFname;city\r\nZo\xC3\xAB;K\xC3\xB6ln\r\n\xC3\xA9t\xC3\xA9;Li\xC3\xA8ge\r\n"},
        {"semicolon", "a;b;c\n\"x;y\";2;3\n4;\"5\";\n;;\n"},
        {"lone CR", "a,b\rc,d\r\re,f\r"},
        {"open quote at the end", "a,b\r\nc,\"never closed\r\nd,e\r\n", false},
        {"UTF-16",
         utf16le(QString::fromUtf8("n,t\r\n1,\xF0\x9F\x98\x80 smile\r\n2,\"a\r\nb\"\r\n")), false},
    };
}

qg::ParsedCsv parseWhole(const QByteArray& bytes, QChar separator) {
    auto parsed = qg::parseCsv(qg::prepareCsvBytes(bytes), separator, 100);
    EXPECT_TRUE(parsed.has_value());
    return std::move(*parsed);
}

}  // namespace

TEST(CsvPreview, AHeadCutAnywhereGivesTheWholeFilesFirstLines) {
    for (const PreviewCase& c : previewCases()) {
        SCOPED_TRACE(c.name);
        const qg::CsvBytes prepared = qg::prepareCsvBytes(c.bytes);
        const QChar separator = qg::DetectSeparator(prepared);
        const qg::ParsedCsv whole = parseWhole(c.bytes, separator);
        const qg::CsvText* text = whole.cells.fileText();
        ASSERT_NE(text, nullptr);
        int before = 0;
        for (qsizetype n = 0; n < c.bytes.size(); ++n) {
            SCOPED_TRACE(n);
            const qg::CsvPreview preview =
                qg::previewCsvBytes(c.bytes.left(n), false, separator, QString(), 100);
            EXPECT_EQ(preview.separator, separator);
            const int rows = preview.parsed ? preview.parsed->cells.rows() : 0;
            // Lines only ever join as the head grows.
            EXPECT_GE(rows, before);
            before = rows;
            if (c.everyCompleteLine) {
                // Every line whose break lies inside the head, and none other.
                int complete = 0;
                for (const auto& line : text->lines) {
                    const qsizetype end = line.start + line.size;
                    const qsizetype next =
                        end + (end < text->bytes.size() && text->bytes.at(end) == '\r' &&
                                       end + 1 < text->bytes.size() &&
                                       text->bytes.at(end + 1) == '\n'
                                   ? 2
                                   : 1);
                    if (next < n) ++complete;
                }
                EXPECT_EQ(rows, complete);
            }
            for (int r = 0; r < rows; ++r) {
                ASSERT_LE(preview.parsed->cells.cols(), whole.cells.cols());
                for (int col = 0; col < whole.cells.cols(); ++col)
                    ASSERT_EQ(col < preview.parsed->cells.cols()
                                  ? preview.parsed->cells.cell(col, r).toStdString()
                                  : std::string(),
                              whole.cells.cell(col, r).toStdString())
                        << "cell " << col << "," << r;
            }
        }
        // The whole file as its own head: the same as reading it.
        const qg::CsvPreview all = qg::previewCsvBytes(c.bytes, true, QChar(), QString(), 100);
        ASSERT_TRUE(all.parsed.has_value());
        EXPECT_EQ(all.separator, separator);
        EXPECT_EQ(all.encoding, prepared.encoding);
        EXPECT_EQ(all.parsed->widths, whole.widths);
        ASSERT_EQ(all.parsed->cells.rows(), whole.cells.rows());
        for (int r = 0; r < whole.cells.rows(); ++r)
            EXPECT_EQ(all.parsed->cells.row(r), whole.cells.row(r));
    }
}

TEST(CsvPreview, TheHeadTellsTheSeparatorAndTheEncodingItHolds) {
    // A Windows-1252 byte beyond the head: the head alone is UTF-8.
    QByteArray bytes;
    for (int i = 0; i < 200; ++i) bytes += "x;\"a;b\";caf\xC3\xA9\r\n";
    const QByteArray head = bytes;
    bytes += "y;caf\xE9;z\r\n";
    const qg::CsvPreview preview = qg::previewCsvBytes(head, false, QChar(), QString(), 100);
    EXPECT_EQ(preview.separator, ';');
    EXPECT_EQ(preview.encoding, qg::TextEncoding::Utf8);
    ASSERT_TRUE(preview.parsed.has_value());
    EXPECT_EQ(preview.parsed->cells.rows(), 199);  // the last line's break could be half a CR LF
    EXPECT_EQ(preview.parsed->cells.cell(2, 0), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(qg::previewCsvBytes(bytes, true, QChar(), QString(), 100).encoding,
              qg::TextEncoding::Windows1252);
    // One line longer than the head: nothing to show yet.
    EXPECT_FALSE(qg::previewCsvBytes("abc,def,gh", false, QChar(), QString(), 100).parsed);
    // Nothing readable: an empty preview, no error.
    EXPECT_FALSE(
        qg::previewCsvFile(QStringLiteral("/nonexistent/x.csv"), 1024, QChar(), 100).parsed);
}
