// SPDX-License-Identifier: GPL-3.0-or-later
// The compact storage and the byte scanner checked against a plain model on random documents and
// random command sequences.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvScanner.h"
#include "core/csv/CsvWriter.h"

namespace {

using Rows = std::vector<QStringList>;

// A line of a file as the plain reader found it: its text without and with its break, and
// whether a field of it opens a quote that never closes (read as text to the line's end).
struct PlainLine {
    QString text;
    QString lineBreak;
    bool openQuote = false;
};

// A plain reader written straight from the rules, one character at a time.
Rows plainRead(const QString& text, QChar sep, std::vector<PlainLine>* lines = nullptr) {
    Rows rows;
    const qsizetype n = text.size();
    const auto isBreak = [&](qsizetype i) { return text[i] == '\r' || text[i] == '\n'; };
    const auto skipBreak = [&](qsizetype i) {
        return (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? i + 2 : i + 1;
    };
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype start = pos;
        qsizetype end = pos;  // where the line's break starts
        bool open = false;
        QStringList fields;
        if (isBreak(pos)) {
            pos = skipBreak(pos);
        } else {
            for (;;) {
                QString field;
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
                        field = body;
                        pos = i + 1;
                    } else {
                        open = true;
                    }
                }
                while (pos < n && text[pos] != sep && !isBreak(pos)) field += text[pos++];
                fields << field;
                if (pos >= n) {
                    end = pos;
                    break;
                }
                if (text[pos] == sep) {
                    ++pos;
                    if (pos >= n || isBreak(pos)) {
                        fields << QString();
                        end = pos;
                        if (pos < n) pos = skipBreak(pos);
                        break;
                    }
                    continue;
                }
                end = pos;
                pos = skipBreak(pos);
                break;
            }
        }
        rows.push_back(fields);
        if (lines) lines->push_back({text.mid(start, end - start), text.mid(end, pos - end), open});
    }
    return rows;
}

// The document as plain rows. Each row remembers the line of the file it was read from and each
// column the file's field it shows, so that saving can tell the rows the user did not change:
// those are written as their line's own text, every other row the writer's way.
struct PlainDoc {
    int cols = 1;
    Rows rows;
    std::vector<int> origin;   // per row: its line of the file, or -1
    std::vector<int> fieldOf;  // per column: its field of the file, or -1
    int fileCols = 0;
    QChar fileSep;
    Rows fileRows;
    std::vector<PlainLine> lines;

    QString cell(int c, int r) const {
        const QStringList& row = rows[static_cast<std::size_t>(r)];
        return c < cols && c < row.size() ? row[c] : QString();
    }
    void removeColumn(int c) {
        for (QStringList& row : rows)
            if (row.size() > c) row.removeAt(c);
        fieldOf.erase(fieldOf.begin() + c);
        --cols;
    }
    void removeRow(int r) {
        rows.erase(rows.begin() + r);
        origin.erase(origin.begin() + r);
    }
    bool kept(int r) const {
        const int line = origin[static_cast<std::size_t>(r)];
        if (line < 0 || cols != fileCols) return false;
        for (int c = 0; c < cols; ++c)
            if (fieldOf[static_cast<std::size_t>(c)] != c) return false;
        const QStringList& fields = fileRows[static_cast<std::size_t>(line)];
        for (int c = 0; c < cols; ++c)
            if (cell(c, r) != (c < fields.size() ? fields[c] : QString())) return false;
        return true;
    }
    // The rows from r on are the file's lines from line on, unchanged.
    bool restIsFile(int r, int line) const {
        if (rows.size() - r != lines.size() - line) return false;
        for (std::size_t k = 0; r + k < rows.size(); ++k)
            if (!kept(r + int(k)) || origin[r + k] != line + int(k)) return false;
        return true;
    }
    QString save(QChar sep, const qg::LineBreaks& breaks) const {
        const QString style = QString::fromLatin1(breaks.bytes().toByteArray());
        QString out;
        bool afterLoneCr = false;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            QString row;
            const int line = origin[static_cast<std::size_t>(r)];
            if (kept(r) && sep == fileSep &&
                (!lines[static_cast<std::size_t>(line)].openQuote || restIsFile(r, line))) {
                row = lines[static_cast<std::size_t>(line)].text;
            } else if (kept(r)) {  // another separator: the line's fields quoted for it
                const QStringList& fields = fileRows[static_cast<std::size_t>(line)];
                for (int c = 0; c < fields.size(); ++c) {
                    if (c > 0) row += sep;
                    qg::appendCsvField(row, fields[c], sep);
                }
            } else {
                for (int c = 0; c < cols; ++c) {
                    if (c > 0) row += sep;
                    qg::appendCsvField(row, cell(c, r), sep);
                }
            }
            out += row;
            if (r + 1 < static_cast<int>(rows.size()) || breaks.afterLastLine || row.isEmpty()) {
                QString lineBreak = style;
                if (line >= 0 && !lines[static_cast<std::size_t>(line)].lineBreak.isEmpty())
                    lineBreak = lines[static_cast<std::size_t>(line)].lineBreak;
                if (row.isEmpty() && afterLoneCr && lineBreak == "\n") lineBreak = "\r\n";
                out += lineBreak;
                afterLoneCr = lineBreak == "\r";
            }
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
    const QStringList breaks = {"\r\n", "\r\n", "\n", "\r"};
    for (int round = 0; round < 400; ++round) {
        const QChar sep = rng.bounded(2) ? QChar(',') : QChar(';');
        // A file: random lines with mixed line breaks, in UTF-8 or in Windows-1252 bytes.
        QString text;
        for (int i = rng.bounded(1, 12); i > 0; --i)
            text += randomText(rng, 12) + breaks[rng.bounded(breaks.size())];
        if (rng.bounded(4) == 0) text.chop(1);  // now and then no break after the last line
        const bool latin = rng.bounded(3) == 0;
        QByteArray file = latin ? qg::toWindows1252Lossy(text) : text.toUtf8();
        if (latin) file += "\r\xFF\r\n";  // never valid UTF-8
        const qg::CsvBytes bytes = qg::prepareCsvBytes(file);
        auto parsed = qg::parseCsv(bytes, sep, 100);
        if (!parsed) continue;  // nothing left of the text
        const qg::LineBreaks lineBreaks = parsed->lineBreaks;
        qg::Grid g;
        g.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
        PlainDoc d;
        // Every byte is text, NUL included.
        const QString decoded = qg::isValidUtf8(file.constData(), file.size())
                                    ? qg::decodeUtf8(file)
                                    : qg::fromWindows1252(file.constData(), file.size());
        d.rows = plainRead(decoded, sep, &d.lines);
        for (const QStringList& row : d.rows) d.cols = std::max(d.cols, int(row.size()));
        d.fileRows = d.rows;
        d.fileCols = d.cols;
        d.fileSep = sep;
        d.origin.resize(d.rows.size());
        std::iota(d.origin.begin(), d.origin.end(), 0);
        d.fieldOf.resize(static_cast<std::size_t>(d.cols));
        std::iota(d.fieldOf.begin(), d.fieldOf.end(), 0);
        expectSame(g, d, "opened");
        // Commands done through their undo steps, with the model as it was before each.
        struct Done {
            std::unique_ptr<qg::GridStep> step;
            PlainDoc before;
        };
        std::vector<Done> history;

        for (int step = 0; step < 30; ++step) {
            const int rows = g.rowCount(), cols = g.colCount();
            const int op = rng.bounded(16);
            if (op < 13 && op != 6) history.clear();  // a change made outside the history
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
                    d.fieldOf.resize(static_cast<std::size_t>(n), -1);
                    break;
                }
                case 2: {  // delete a row
                    if (rows < 2) break;
                    const int r = rng.bounded(rows);
                    g.removeRow(r);
                    d.removeRow(r);
                    break;
                }
                case 3: {  // insert a row
                    const int r = rng.bounded(rows + 1);
                    const QStringList cells = {randomText(rng, 4)};
                    g.insertRow(r, cells);
                    QStringList stored = cells;
                    if (stored.size() > d.cols) stored.resize(d.cols);
                    d.rows.insert(d.rows.begin() + r, stored);
                    d.origin.insert(d.origin.begin() + r, -1);
                    break;
                }
                case 4: {  // reorder rows as a sort does
                    std::vector<int> order(static_cast<std::size_t>(rows));
                    std::iota(order.begin(), order.end(), 0);
                    std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
                    g.permuteRows(0, order);
                    Rows moved;
                    std::vector<int> origins;
                    for (int i : order) {
                        moved.push_back(d.rows[static_cast<std::size_t>(i)]);
                        origins.push_back(d.origin[static_cast<std::size_t>(i)]);
                    }
                    d.rows = moved;
                    d.origin = origins;
                    break;
                }
                case 5: {  // row count up or down
                    const int n = std::max(1, rows + rng.bounded(-2, 3));
                    g.setRowCount(n);
                    d.rows.resize(static_cast<std::size_t>(n));
                    d.origin.resize(static_cast<std::size_t>(n), -1);
                    break;
                }
                case 7: {  // insert an empty column anywhere
                    const int c = rng.bounded(cols + 1);
                    g.insertColumn(c);
                    for (QStringList& row : d.rows)
                        if (row.size() > c) row.insert(c, QString());
                    ++d.cols;
                    d.fieldOf.insert(d.fieldOf.begin() + c, -1);
                    break;
                }
                case 8: {  // delete a column anywhere
                    if (cols < 2) break;
                    const int c = rng.bounded(cols);
                    g.removeColumn(c);
                    d.removeColumn(c);
                    break;
                }
                case 9: {  // delete some rows at once
                    std::vector<int> gone;
                    for (int r = 0; r < rows; ++r)
                        if (rng.bounded(3) == 0) gone.push_back(r);
                    g.removeRows(gone);
                    for (auto it = gone.rbegin(); it != gone.rend(); ++it) d.removeRow(*it);
                    if (d.rows.empty()) {
                        d.rows.resize(1);
                        d.origin.assign(1, -1);
                    }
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
                case 13:
                case 14: {  // a column or row removal, or an emptied row, through its step
                    std::unique_ptr<qg::GridStep> done;
                    PlainDoc after = d;
                    const int r = rng.bounded(rows);
                    switch (rng.bounded(5)) {
                        case 0:
                            done = qg::removeLastColumnStep(g);
                            if (done) after.removeColumn(cols - 1);
                            break;
                        case 1: {
                            const int c = rng.bounded(cols);
                            if (cols > 1) done = qg::removeColumnsStep(g, {c});
                            if (done) after.removeColumn(c);
                            break;
                        }
                        case 2:
                            done = qg::removeRowStep(g, r);
                            if (done) after.removeRow(r);
                            break;
                        case 3:
                            done = qg::clearRowStep(g, r);
                            after.rows[static_cast<std::size_t>(r)] = {};
                            after.origin[static_cast<std::size_t>(r)] = -1;
                            break;
                        case 4: {
                            std::vector<int> gone;
                            for (int y = 0; y < rows; ++y)
                                if (rng.bounded(3) == 0) gone.push_back(y);
                            done = qg::removeRowsStep(g, gone);
                            for (auto it = gone.rbegin(); it != gone.rend(); ++it)
                                after.removeRow(*it);
                            if (after.rows.empty()) {
                                after.rows.resize(1);
                                after.origin.assign(1, -1);
                            }
                            break;
                        }
                    }
                    if (!done) break;
                    done->redo(g);
                    history.push_back({std::move(done), std::move(d)});
                    d = std::move(after);
                    break;
                }
                case 15: {  // undo the last of them
                    if (history.empty()) break;
                    history.back().step->undo(g);
                    d = std::move(history.back().before);
                    history.pop_back();
                    break;
                }
                case 6: {  // save, as read or into another separator: the plain model's bytes
                    for (const QChar to : {QChar(','), QChar(';'), QChar('\t'), QChar('|')}) {
                        for (const auto enc :
                             {qg::TextEncoding::Utf8, qg::TextEncoding::Windows1252,
                              qg::TextEncoding::Utf8Bom}) {
                            qg::TextEncoding engineEnc = enc, plainEnc = enc;
                            const QByteArray got = qg::SaveCsvBytes(g, to, engineEnc, lineBreaks);
                            ASSERT_EQ(got, qg::encodeText(d.save(to, lineBreaks), plainEnc))
                                << "into " << to.unicode() << " " << int(enc);
                            ASSERT_EQ(engineEnc, plainEnc);
                            // Read back with that separator, every cell is there.
                            QByteArray body = got;
                            if (engineEnc == qg::TextEncoding::Utf8Bom) body.remove(0, 3);
                            const Rows back =
                                plainRead(engineEnc == qg::TextEncoding::Windows1252
                                              ? qg::fromWindows1252(body.constData(), body.size())
                                              : qg::decodeUtf8(body),
                                          to);
                            ASSERT_EQ(back.size(), d.rows.size());
                            for (std::size_t r = 0; r < back.size(); ++r)
                                for (int c = 0; c < d.cols; ++c)
                                    ASSERT_EQ(c < back[r].size() ? back[r][c] : QString(),
                                              d.cell(c, int(r)))
                                        << "read back from " << to.unicode() << " at " << c << ","
                                        << r;
                        }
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

// A line counts as written the writer's way only when writing its fields back with the same
// separator gives its bytes: any separator, the usual ones or another character typed in.
TEST(CsvEngine, ALineIsTheWritersOnlyWhenItsFieldsWriteBackToItsBytes) {
    struct Case {
        char separator;
        const char* line;
    };
    const Case cases[] = {
        {',', "a,b"},       {',', "a;b,c"},   {',', "\"a;b\",c"}, {';', "a b;c"},
        {';', "\"a b\";c"}, {'\t', "a,b\tc"}, {':', "a|b:c"},     {':', "\"a|b\":c"},
        {':', "a,b:c;d"},   {'#', "x\tz#y"},  {':', "\"ab\":c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray bytes(c.line);
        const qg::CsvScanner scanner(bytes.constData(), bytes.size(), c.separator);
        QStringList fields;
        const qg::LineSpan line = scanner.scanLine(0, [&](int, const qg::FieldSpan& f) {
            QString text = QString::fromUtf8(f.body, f.bodySize);
            if (f.quoted) text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
            fields << text + QString::fromUtf8(f.tail, f.tailSize);
        });
        QString written;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0) written += QLatin1Char(c.separator);
            qg::appendCsvField(written, fields.at(i), QLatin1Char(c.separator));
        }
        EXPECT_EQ(line.canonical, written == QString::fromUtf8(bytes)) << written.toStdString();
    }
}
