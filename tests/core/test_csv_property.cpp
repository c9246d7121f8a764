// SPDX-License-Identifier: GPL-3.0-or-later
// Property: random grids written in every separator, encoding and line-break style read back
// as the same cells, by this program (also with the separator recognised) and by Python's csv
// module, and saving what was read gives the same bytes again.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include "core/Grid.h"
#include "core/TextCodec.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "support/SourceDir.h"

using qg::Grid;
using qg::LineBreak;
using qg::TextEncoding;

namespace {

constexpr int kGrids = 200;

QString peerScript() {
    return testSourceDir() + "/tests/core/csv_peer_read.py";
}

// Cell text made of pieces that stress a CSV writer; Windows-1252 grids only get pieces that
// code page holds (and whose bytes are never taken for UTF-8).
QString randomCell(QRandomGenerator& rng, bool windows1252) {
    static const QStringList common = {"a",  "Z",    "7",   " ",    ",",
                                       ";",  "\t",   "|",   "\"",   "\r",
                                       "\n", "\r\n", "x y", "\"\"", QString(QChar(0))};
    static const QStringList unicode = {QString(QChar(0xFEFF)), QString::fromUtf8("\xC3\xA9"),
                                        QString::fromUtf8("\xF0\x9F\x98\x80"),
                                        QString::fromUtf8("\xD0\x96")};
    static const QStringList latin = {QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("\xC3\xBC")};
    const QStringList& extra = windows1252 ? latin : unicode;
    QString s;
    for (int n = rng.bounded(5); n > 0; --n) {
        const int i = rng.bounded(int(common.size() + extra.size()));
        s += i < common.size() ? common[i] : extra[i - common.size()];
    }
    return s;
}

void fillRandom(Grid& g, QRandomGenerator& rng, bool windows1252) {
    g.setColCount(rng.bounded(1, 5));
    g.setRowCount(rng.bounded(1, 7));
    for (int r = 0; r < g.rowCount(); ++r) {
        if (rng.bounded(5) == 0) continue;  // an empty row
        for (int c = 0; c < g.colCount(); ++c)
            if (rng.bounded(4) != 0) g.setCell(c, r, randomCell(rng, windows1252));
    }
}

QList<QStringList> cellsOf(const Grid& g) {
    QList<QStringList> rows;
    for (int r = 0; r < g.rowCount(); ++r) rows << g.row(r);
    return rows;
}

QString pythonCodec(TextEncoding e) {
    switch (e) {
        case TextEncoding::Utf8:
            return "utf-8";
        case TextEncoding::Utf8Bom:
            return "utf-8-sig";
        case TextEncoding::Windows1252:
            return "cp1252";
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return "utf-16";
    }
    return {};
}

struct Written {
    QList<QStringList> cells;
    int cols = 0;
    QByteArray bytes;
    QChar separator;
    TextEncoding encoding;
    QString what;
};

}  // namespace

TEST(CsvProperty, RandomGridsRoundTripThroughThisReaderAndPythonsCsv) {
    QRandomGenerator rng(20240614);
    const TextEncoding encodings[] = {TextEncoding::Utf8, TextEncoding::Utf8Bom,
                                      TextEncoding::Windows1252, TextEncoding::Utf16Le,
                                      TextEncoding::Utf16Be};
    const LineBreak styles[] = {LineBreak::CrLf, LineBreak::Lf, LineBreak::Cr};
    std::vector<Written> written;
    for (int n = 0; n < kGrids; ++n) {
        for (const TextEncoding encoding : encodings) {
            Grid g;
            fillRandom(g, rng, encoding == TextEncoding::Windows1252);
            for (const QChar sep : {QChar(','), QChar(';'), QChar('\t')}) {
                for (const LineBreak style : styles) {
                    for (const bool afterLast : {true, false}) {
                        const qg::LineBreaks breaks{style, afterLast};
                        Written w;
                        w.what = QString("grid %1 sep %2 encoding %3 style %4 last %5")
                                     .arg(n)
                                     .arg(sep.unicode())
                                     .arg(int(encoding))
                                     .arg(int(style))
                                     .arg(afterLast);
                        SCOPED_TRACE(w.what.toStdString());
                        w.encoding = encoding;
                        w.bytes = qg::SaveCsvBytes(g, sep, w.encoding, breaks);
                        ASSERT_EQ(w.encoding, encoding);
                        w.cells = cellsOf(g);
                        w.cols = g.colCount();
                        w.separator = sep;

                        // This program, told the separator.
                        const qg::CsvBytes bytes = qg::prepareCsvBytes(w.bytes);
                        auto parsed = qg::parseCsv(bytes, sep, 100);
                        ASSERT_TRUE(parsed);
                        Grid back;
                        back.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
                        ASSERT_EQ(cellsOf(back), w.cells) << w.bytes.toHex(' ').toStdString();
                        // Saved again as read, the same bytes.
                        TextEncoding again = bytes.encoding;
                        ASSERT_EQ(qg::SaveCsvBytes(back, sep, again, parsed->lineBreaks), w.bytes);

                        // Recognised: a one-column tab file holds no tab to find.
                        if (w.cols > 1 || sep != '\t') {
                            const QChar found = qg::DetectSeparator(bytes);
                            auto recognised = qg::parseCsv(bytes, found, 100);
                            ASSERT_TRUE(recognised);
                            Grid r;
                            r.replaceContent(std::move(recognised->cells),
                                             std::move(recognised->widths));
                            ASSERT_EQ(cellsOf(r), w.cells) << w.bytes.toHex(' ').toStdString();
                            if (w.cols > 1) {
                                ASSERT_EQ(found, sep);
                            }
                        }
                        written.push_back(std::move(w));
                    }
                }
            }
        }
    }

    // Python's csv module reads every file the same.
    QJsonArray docs;
    for (const Written& w : written)
        docs.append(QJsonObject{{"data", QString::fromLatin1(w.bytes.toBase64())},
                                {"delimiter", QString(w.separator)},
                                {"encoding", pythonCodec(w.encoding)}});
    QProcess python;
    python.start("python3", {peerScript()});
    ASSERT_TRUE(python.waitForStarted()) << "python3 is needed for this test";
    python.write(QJsonDocument(docs).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray results = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(results.size(), qsizetype(written.size()));
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Written& w = written[i];
        const QJsonValue result = results.at(qsizetype(i));
        ASSERT_TRUE(result.isArray()) << w.what.toStdString() << ": "
                                      << result.toObject().value("error").toString().toStdString();
        QList<QStringList> cells;
        for (const QJsonValue& row : result.toArray()) {
            QStringList texts;
            for (const QJsonValue& cell : row.toArray()) texts << cell.toString();
            while (texts.size() < w.cols) texts << QString();  // an empty line is an empty row
            cells << texts;
        }
        ASSERT_EQ(cells, w.cells) << w.what.toStdString() << "\n"
                                  << w.bytes.toHex(' ').toStdString();
    }
}
