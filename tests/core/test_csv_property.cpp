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

// The cells a new document writes: its used range, up to the last row and column with text.
QList<QStringList> usedCellsOf(const Grid& g) {
    QList<QStringList> rows = cellsOf(g);
    while (!rows.isEmpty() && rows.last().join(QString()).isEmpty()) rows.removeLast();
    qsizetype cols = 0;
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            if (!row[c].isEmpty()) cols = std::max(cols, c + 1);
    for (QStringList& row : rows) row.resize(cols);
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
                        w.cells = usedCellsOf(g);
                        w.cols = w.cells.isEmpty() ? 0 : int(w.cells.front().size());
                        w.separator = sep;
                        if (w.cells.isEmpty()) {  // no text at all: an empty file
                            ASSERT_TRUE(w.bytes.isEmpty());
                            continue;
                        }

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

namespace {

// A field as another program writes it: quoted always (style 0), only when it must be (style 1:
// decimal commas stay bare in a semicolon file), or now and then besides (style 2).
QString foreignField(QRandomGenerator& rng, QChar sep, int style, bool windows1252) {
    static const QStringList pieces = {"a",  "Z",    "7",  " ",  "1,50", "2;3", "x|y", "\t",
                                       "\"", "\r\n", "\n", "ab", "-4",   "",    "q q"};
    static const QStringList unicode = {QString::fromUtf8("\xC3\xA9"),
                                        QString::fromUtf8("\xE2\x82\xAC"),
                                        QString::fromUtf8("\xE6\x9D\xB1")};
    static const QStringList latin = {QString::fromUtf8("\xC3\xA9"), QString::fromUtf8("\xC3\xBC"),
                                      QString::fromUtf8("\xE2\x82\xAC")};
    const QStringList& extra = windows1252 ? latin : unicode;
    QString text;
    for (int n = rng.bounded(4); n > 0; --n) {
        const int i = rng.bounded(int(pieces.size() + extra.size()));
        text += i < pieces.size() ? pieces[i] : extra[i - pieces.size()];
    }
    const bool must =
        text.contains(sep) || text.contains('"') || text.contains('\r') || text.contains('\n');
    const bool quote = style == 0 || must || (style == 2 && rng.bounded(3) == 0);
    if (!quote) return text;
    return '"' + QString(text).replace("\"", "\"\"") + '"';
}

// One line of a foreign file, with its line break: any number of fields, none for an empty line.
QString foreignLine(QRandomGenerator& rng, QChar sep, int style, bool windows1252,
                    const QString& lineBreak) {
    QStringList fields;
    for (int n = rng.bounded(5); n > 0; --n) fields << foreignField(rng, sep, style, windows1252);
    return fields.join(sep) + lineBreak;
}

QByteArray encodedPiece(const QString& text, TextEncoding encoding) {
    return encoding == TextEncoding::Windows1252 ? qg::toWindows1252Lossy(text) : text.toUtf8();
}

}  // namespace

// Property: a file as other programs write it (foreign quoting, ragged rows, empty lines,
// decimal commas, mixed line breaks, with or without a break after the last line) saves to its
// own bytes; one cell edited changes that row's bytes only, and the file reads back as the
// edited document.
TEST(CsvProperty, ForeignFilesSaveUnchangedAndAnEditChangesOnlyItsRow) {
    QRandomGenerator rng(20261218);
    const QStringList breaks = {"\r\n", "\n", "\r"};
    for (int n = 0; n < 300; ++n) {
        for (const TextEncoding encoding :
             {TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Windows1252}) {
            for (const QChar sep : {QChar(','), QChar(';'), QChar('\t'), QChar('|')}) {
                const bool latin = encoding == TextEncoding::Windows1252;
                const int style = rng.bounded(3);
                QList<QByteArray> lines;  // each with its break
                QString previousBreak;
                for (int i = rng.bounded(1, 8); i > 0; --i) {
                    QString lineBreak = breaks[rng.bounded(breaks.size())];
                    QString line = foreignLine(rng, sep, style, latin, QString());
                    // A lone CR before an empty line's LF would make one break of the two; an
                    // empty last line needs its break to be a line at all.
                    if (line.isEmpty() && previousBreak == "\r" && lineBreak == "\n")
                        lineBreak = "\r";
                    if (i == 1 && !line.isEmpty() && rng.bounded(2)) lineBreak.clear();
                    lines << encodedPiece(line + lineBreak, encoding);
                    previousBreak = lineBreak;
                }
                const QByteArray mark = encoding == TextEncoding::Utf8Bom ? "\xEF\xBB\xBF" : "";
                const QByteArray file = mark + lines.join();
                SCOPED_TRACE(file.toHex(' ').toStdString());

                const qg::CsvBytes bytes = qg::prepareCsvBytes(file);
                auto parsed = qg::parseCsv(bytes, sep, 100);
                ASSERT_TRUE(parsed);
                const qg::LineBreaks lineBreaks = parsed->lineBreaks;
                Grid g;
                g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
                ASSERT_EQ(g.rowCount(), lines.size());
                TextEncoding written = bytes.encoding;
                ASSERT_EQ(qg::SaveCsvBytes(g, sep, written, lineBreaks), file);

                const int c = rng.bounded(g.colCount()), r = rng.bounded(g.rowCount());
                const QString text = foreignField(rng, sep, 1, latin);
                const bool same = g.cell(c, r) == text;
                g.setCell(c, r, text);
                const QByteArray saved = qg::SaveCsvBytes(g, sep, written, lineBreaks);
                const QByteArray before = mark + lines.mid(0, r).join();
                const QByteArray after = lines.mid(r + 1).join();
                ASSERT_TRUE(saved.startsWith(before)) << saved.toHex(' ').toStdString();
                ASSERT_TRUE(saved.endsWith(after)) << saved.toHex(' ').toStdString();
                ASSERT_GE(saved.size(), before.size() + after.size());
                if (same) {
                    ASSERT_EQ(saved, file);
                }

                qg::CsvBytes again = qg::prepareCsvBytes(saved);
                if (written == TextEncoding::Windows1252) {  // may look like UTF-8 by chance
                    again.encoding = written;
                    again.begin = 0;
                }
                auto reread = qg::parseCsv(again, sep, 100);
                ASSERT_TRUE(reread);
                Grid back;
                back.replaceContent(std::move(reread->cells), std::move(reread->widths));
                ASSERT_EQ(back.rowCount(), g.rowCount());
                for (int y = 0; y < g.rowCount(); ++y)
                    for (int x = 0; x < std::max(g.colCount(), back.colCount()); ++x)
                        ASSERT_EQ(back.cell(x, y), g.cell(x, y)) << x << "," << y;
            }
        }
    }
}
