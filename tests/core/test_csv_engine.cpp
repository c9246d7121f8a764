// SPDX-License-Identifier: GPL-3.0-or-later
// The compact storage and the byte scanner checked against a plain model on random documents and
// random command sequences.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <numeric>
#include <random>

#include "core/Grid.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"

namespace {

using Rows = std::vector<QStringList>;

// A plain reader written straight from the rules, one character at a time.
Rows plainRead(const QString& text, QChar sep) {
    Rows rows;
    const qsizetype n = text.size();
    const auto isBreak = [&](qsizetype i) { return text[i] == '\r' || text[i] == '\n'; };
    const auto skipBreak = [&](qsizetype i) {
        return (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? i + 2 : i + 1;
    };
    qsizetype pos = 0;
    while (pos < n) {
        QStringList fields;
        if (isBreak(pos)) {
            rows.push_back(fields);
            pos = skipBreak(pos);
            continue;
        }
        for (;;) {
            QString field;
            bool quoted = false;
            if (text[pos] == '"') {
                qsizetype i = pos + 1;
                QString body;
                while (i < n) {
                    if (text[i] == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            body += '"';
                            i += 2;
                            continue;
                        }
                        break;
                    }
                    body += text[i++];
                }
                if (i < n) {
                    quoted = true;
                    field = body;
                    pos = i + 1;
                }
            }
            (void)quoted;
            while (pos < n && text[pos] != sep && !isBreak(pos)) field += text[pos++];
            fields << field;
            if (pos >= n) break;
            if (text[pos] == sep) {
                ++pos;
                if (pos >= n || isBreak(pos)) {
                    fields << QString();
                    if (pos < n) pos = skipBreak(pos);
                    break;
                }
                continue;
            }
            pos = skipBreak(pos);
            break;
        }
        rows.push_back(fields);
    }
    return rows;
}

struct PlainDoc {
    int cols = 1;
    Rows rows;
    QString cell(int c, int r) const {
        const QStringList& row = rows[static_cast<std::size_t>(r)];
        return c < cols && c < row.size() ? row[c] : QString();
    }
    QString save(QChar sep) const {
        QString out;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            for (int c = 0; c < cols; ++c) {
                if (c > 0) out += sep;
                qg::appendCsvField(out, cell(c, r), sep);
            }
            out += "\r\n";
        }
        return out;
    }
};

QString randomText(QRandomGenerator& rng, int maxLen) {
    static const QStringList pieces = {"a",  "b",    "Z",  "\xC3\xA9", "\xF0\x9F\x98\x80",
                                       ",",  ";",    "\"", "\"\"",     "\r",
                                       "\n", "\r\n", " ",  "7",        "x y",
                                       "\t", "|",    "NUL"};
    QString s;
    const int len = rng.bounded(maxLen + 1);
    for (int i = 0; i < len; ++i) {
        const QString& piece = pieces[rng.bounded(pieces.size())];
        s += piece == QLatin1String("NUL") ? QString(QChar(0)) : piece;  // a NUL is a character
    }
    return s;
}

void expectSame(const qg::Grid& g, const PlainDoc& d, const char* where) {
    ASSERT_EQ(g.colCount(), d.cols) << where;
    ASSERT_EQ(g.rowCount(), static_cast<int>(d.rows.size())) << where;
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c)
            ASSERT_EQ(g.cell(c, r), d.cell(c, r)) << where << " cell " << c << "," << r;
}

// A walk that skips cells by their first character sees exactly the cells a full walk sees
// whose first character passes, each with its right text and first character.
void expectLeadWalkAgrees(const qg::Grid& g, const PlainDoc& d, quint32 seed) {
    const auto pass = [seed](int lead) {
        return (static_cast<quint32>(lead + 3) * 2654435761u ^ seed) % 3 != 0;
    };
    for (int r = 0; r < g.rowCount(); ++r) {
        QStringList expected, seen;
        int next = 0;  // cells come in column order, none left out
        g.store().visitRow(r, [&](int c, const qg::CellRef& cell) {
            EXPECT_EQ(c, next++) << "row " << r;
            const QString text = cell.text();
            const int lead = cell.leadChar();
            if (lead >= 0)
                EXPECT_EQ(QString(QChar(lead)), text.left(1)) << r << "," << c;
            else
                EXPECT_EQ(lead == qg::CellRef::kEmpty, text.isEmpty()) << r << "," << c;
            if (pass(lead)) expected << QString("%1=%2").arg(c).arg(text);
            return true;
        });
        g.store().visitRowByLead(r, pass, [&](int c, const qg::CellRef& cell) {
            EXPECT_EQ(cell.text(), d.cell(c, r)) << r << "," << c;
            seen << QString("%1=%2").arg(c).arg(cell.text());
            return true;
        });
        ASSERT_EQ(seen, expected) << "row " << r;
    }
}

}  // namespace

TEST(CsvEngine, ReadsRandomTextsLikeThePlainReader) {
    QRandomGenerator rng(1234);
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(rng, 40);
        const QChar sep = rng.bounded(2) ? QChar(',') : QChar(';');
        qg::Grid g;
        const bool loaded = qg::LoadCsv(g, text, sep);
        const Rows plain = plainRead(text, sep);
        ASSERT_EQ(loaded, !plain.empty()) << text.toStdString();
        if (!loaded) continue;
        PlainDoc d;
        d.rows = plain;
        for (const QStringList& row : plain) d.cols = std::max(d.cols, int(row.size()));
        expectSame(g, d, text.toUtf8().constData());
    }
}

TEST(CsvEngine, RandomCommandSequencesMatchThePlainModel) {
    QRandomGenerator rng(99);
    for (int round = 0; round < 300; ++round) {
        const QChar sep = rng.bounded(2) ? QChar(',') : QChar(';');
        // A file: random lines, in UTF-8 or in Windows-1252 bytes.
        QString text;
        for (int i = rng.bounded(1, 12); i > 0; --i) text += randomText(rng, 12) + "\r\n";
        const bool latin = rng.bounded(3) == 0;
        QByteArray file = latin ? qg::toWindows1252Lossy(text) : text.toUtf8();
        if (latin) file += "\xFF\r\n";  // never valid UTF-8
        const qg::CsvBytes bytes = qg::prepareCsvBytes(file);
        auto parsed = qg::parseCsv(bytes, sep, 100);
        ASSERT_TRUE(parsed);
        qg::Grid g;
        g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
        PlainDoc d;
        // Every byte is text, NUL included.
        const QString decoded = qg::isValidUtf8(file.constData(), file.size())
                                    ? qg::decodeUtf8(file)
                                    : qg::fromWindows1252(file.constData(), file.size());
        d.rows = plainRead(decoded, sep);
        for (const QStringList& row : d.rows) d.cols = std::max(d.cols, int(row.size()));
        expectSame(g, d, "opened");

        for (int step = 0; step < 25; ++step) {
            const int rows = g.rowCount(), cols = g.colCount();
            const int op = rng.bounded(13);
            switch (op) {
                case 0: {  // edit a cell
                    const int c = rng.bounded(cols), r = rng.bounded(rows);
                    const QString t = randomText(rng, 6);
                    g.setCell(c, r, t);
                    QStringList& row = d.rows[static_cast<std::size_t>(r)];
                    while (row.size() <= c) row << QString();
                    row[c] = t;
                    break;
                }
                case 1: {  // column count up or down
                    const int n = std::max(1, cols + (rng.bounded(2) ? 1 : -1));
                    g.setColCount(n);
                    if (n < d.cols)
                        for (QStringList& row : d.rows)
                            if (row.size() > n) row.resize(n);
                    d.cols = n;
                    break;
                }
                case 2: {  // delete a row
                    if (rows < 2) break;
                    const int r = rng.bounded(rows);
                    g.removeRow(r);
                    d.rows.erase(d.rows.begin() + r);
                    break;
                }
                case 3: {  // insert a row
                    const int r = rng.bounded(rows + 1);
                    const QStringList cells = {randomText(rng, 4)};
                    g.insertRow(r, cells);
                    QStringList stored = cells;
                    if (stored.size() > d.cols) stored.resize(d.cols);
                    d.rows.insert(d.rows.begin() + r, stored);
                    break;
                }
                case 4: {  // reorder rows as a sort does
                    std::vector<int> order(static_cast<std::size_t>(rows));
                    std::iota(order.begin(), order.end(), 0);
                    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
                    g.permuteRows(0, order);
                    Rows moved;
                    for (int i : order) moved.push_back(d.rows[static_cast<std::size_t>(i)]);
                    d.rows = moved;
                    break;
                }
                case 5: {  // row count up or down
                    const int n = std::max(1, rows + rng.bounded(-2, 3));
                    g.setRowCount(n);
                    d.rows.resize(static_cast<std::size_t>(n));
                    break;
                }
                case 7: {  // insert an empty column anywhere
                    const int c = rng.bounded(cols + 1);
                    g.insertColumn(c);
                    for (QStringList& row : d.rows)
                        if (row.size() > c) row.insert(c, QString());
                    ++d.cols;
                    break;
                }
                case 8: {  // delete a column anywhere
                    if (cols < 2) break;
                    const int c = rng.bounded(cols);
                    g.removeColumn(c);
                    for (QStringList& row : d.rows)
                        if (row.size() > c) row.removeAt(c);
                    --d.cols;
                    break;
                }
                case 9: {  // delete some rows at once
                    std::vector<int> gone;
                    for (int r = 0; r < rows; ++r)
                        if (rng.bounded(3) == 0) gone.push_back(r);
                    g.removeRows(gone);
                    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
                        d.rows.erase(d.rows.begin() + *it);
                    if (d.rows.empty()) d.rows.resize(1);
                    break;
                }
                case 10: {  // a column goes, a cell is edited meanwhile, the column comes back
                    if (cols < 2) break;
                    const int c = rng.bounded(cols);
                    const int width = g.colWidth(c);
                    const qg::CellStore::ColumnCut cut = g.removeColumn(c);
                    const int x = rng.bounded(cols - 1), r = rng.bounded(rows);
                    const QString t = randomText(rng, 5);
                    g.setCell(x, r, t);
                    g.restoreColumn(cut, width);
                    const int at = x < c ? x : x + 1;
                    QStringList& row = d.rows[static_cast<std::size_t>(r)];
                    while (row.size() <= at) row << QString();
                    row[at] = t;
                    break;
                }
                case 11: {  // paste texts into part of a row, null ones among them
                    const int c = rng.bounded(cols), r = rng.bounded(rows);
                    QStringList texts;
                    for (int i = rng.bounded(1, 4); i > 0; --i)
                        texts << (rng.bounded(3) ? randomText(rng, 4) : QString());
                    g.writeRows(c, {r}, {texts});
                    const int n = std::min<int>(texts.size(), cols - c);
                    QStringList& row = d.rows[static_cast<std::size_t>(r)];
                    while (row.size() < c + n) row << QString();
                    for (int i = 0; i < n; ++i) row[c + i] = texts[i];
                    break;
                }
                case 12: {  // a whole row set at once, shorter than the grid and with null texts
                    const int r = rng.bounded(rows);
                    const QStringList cells = {QString(), randomText(rng, 4)};
                    g.setRow(r, cells);
                    QStringList stored = cells;
                    if (stored.size() > d.cols) stored.resize(d.cols);
                    d.rows[static_cast<std::size_t>(r)] = stored;
                    break;
                }
                case 6: {  // save: the same bytes as writing the plain model's cells
                    for (const auto enc : {qg::TextEncoding::Utf8, qg::TextEncoding::Windows1252,
                                           qg::TextEncoding::Utf8Bom}) {
                        qg::TextEncoding engineEnc = enc, plainEnc = enc;
                        const QByteArray got = qg::SaveCsvBytes(g, sep, engineEnc);
                        ASSERT_EQ(got, qg::encodeText(d.save(sep), plainEnc));
                        ASSERT_EQ(engineEnc, plainEnc);
                    }
                    break;
                }
            }
            expectSame(g, d, "after a step");
        }
        // Walking column after column gives every cell as the plain model has it.
        qg::CellStore::ColumnWalker walker(g.store());
        for (int c = 0; c < g.colCount(); ++c)
            walker.walk(c, [&](int r, const qg::CellRef* cell) {
                ASSERT_EQ(cell ? cell->text() : QString(), d.cell(c, r))
                    << "walk " << c << "," << r;
            });
        expectLeadWalkAgrees(g, d, rng.generate());
    }
}

TEST(CsvEngine, UnchangedRowsAreCopiedNotDecoded) {
    // A big document keeps its cells in the file's bytes: the overlay holds only edited rows.
    QByteArray file;
    for (int i = 0; i < 100000; ++i) file += "alpha,\"b,c\",12345,\"q\"\"q\"\r\n";
    file.squeeze();
    auto parsed = qg::parseCsv(qg::prepareCsvBytes(file), ',', 100);
    ASSERT_TRUE(parsed);
    qg::Grid g;
    g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    EXPECT_EQ(g.store().overlayCells(), 0u);
    EXPECT_LT(g.store().memoryBytes(), std::size_t(file.size()) * 2);
    std::vector<int> reversed(100000);
    std::iota(reversed.rbegin(), reversed.rend(), 0);
    g.permuteRows(0, reversed);
    g.setCell(1, 5, "edited");
    EXPECT_EQ(g.store().overlayCells(), 1u);  // the other cells are still read from the line
    qg::TextEncoding enc = qg::TextEncoding::Utf8;
    const QByteArray saved = qg::SaveCsvBytes(g, ',', enc);
    EXPECT_EQ(saved.size(), file.size() + 6 - 5);
    EXPECT_EQ(g.cell(3, 99999), "q\"q");
}

TEST(CsvEngine, RemovedLastColumnComesBackWithEditsMadeBeforeAndAfter) {
    const QString text = "a,b,c\r\nd,e,\"f,g\"\r\nh,i\r\nj,k,l\r\n";
    qg::Grid g;
    ASSERT_TRUE(qg::LoadCsv(g, text, ','));
    g.setCell(2, 3, "edited before");  // an edited row holds the column's text itself
    g.setColWidth(2, 77);
    const qg::CellStore::ColumnCut cut = g.removeLastColumn();
    EXPECT_EQ(g.colCount(), 2);
    // Rows edited while the column is gone are made from the file without it ...
    g.setCell(0, 1, "x");
    g.setCell(0, 1, "d");
    // ... and growing the grid again shows empty cells, not the file's hidden ones.
    g.setColCount(3);
    EXPECT_EQ(g.cell(2, 0), "");
    g.setColCount(2);
    g.restoreLastColumn(cut, 77);
    EXPECT_EQ(g.colWidth(2), 77);
    const QStringList expected = {"a|b|c", "d|e|f,g", "h|i|", "j|k|edited before"};
    QStringList rows;
    for (int r = 0; r < g.rowCount(); ++r) rows << g.row(r).join('|');
    EXPECT_EQ(rows, expected);
}
