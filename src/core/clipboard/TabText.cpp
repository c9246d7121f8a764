// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clipboard/TabText.h"

#include <vector>

namespace qg {

namespace {

// Turns a block of cells into tab-separated text and reads such text back. Writing appends cell by
// cell to one string and quotes just the cells that would otherwise break the layout. Reading is
// one pass in which each turn of the loop takes one cell, and the tab, line break or end of text
// that stops it decides whether the row goes on. A cell that starts with a quote looks up its
// closing quote in a table that is built at the first such lookup.
bool needsQuotes(const QString& cell) {
    for (const QChar ch : cell)
        if (ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'"') return true;
    return false;
}

bool isRowEnd(QChar ch) {
    return ch == u'\n' || ch == u'\r';
}

// Where the quoted field whose text starts at each position would close, worked out from the end
// once: a text full of quotes that never close then costs no rescans.
class ClosingQuotes {
  public:
    explicit ClosingQuotes(QStringView text) : text_(text) {}
    qsizetype from(qsizetype start) {
        // A built table has n + 2 entries, so even for empty text it is not empty: an empty one
        // means it is not built yet.
        if (close_.empty()) build();
        return close_[static_cast<std::size_t>(start)];
    }

  private:
    void build() {
        const qsizetype n = text_.size();
        close_.assign(static_cast<std::size_t>(n + 2), -1);
        // Going backwards, the answers for i + 1 and i + 2 are ready when i needs them. In "a""b"
        // the entry for 1 is 5, because the pair at 2 and 3 is stepped over.
        for (qsizetype i = n - 1; i >= 0; --i) {
            auto& at = close_[static_cast<std::size_t>(i)];
            if (text_[i] != u'"')
                at = close_[static_cast<std::size_t>(i + 1)];
            else if (i + 1 < n && text_[i + 1] == u'"')
                at = close_[static_cast<std::size_t>(i + 2)];
            else
                at = i;
        }
    }
    QStringView text_;
    std::vector<qsizetype> close_;
};

}  // namespace

void appendTabRow(QString& out, const QStringList& row) {
    for (int c = 0; c < row.size(); ++c) {
        if (c > 0) out.append(u'\t');
        const QString& cell = row.at(c);
        if (!needsQuotes(cell)) {
            out.append(cell);
            continue;
        }
        out.append(u'"');
        for (const QChar ch : cell) {
            if (ch == u'"') out.append(u'"');
            out.append(ch);
        }
        out.append(u'"');
    }
    out.append(u'\n');
}

QString toTabText(const CellBlock& block) {
    QString out;
    out.reserve(blockTextSize(block));
    for (const QStringList& row : block.rows) appendTabRow(out, row);
    return out;
}

bool isBlockText(QStringView text) {
    for (const QChar ch : text)
        if (ch == u'\t' || isRowEnd(ch)) return true;
    return false;
}

CellBlock parseTabText(QStringView text, bool* ragged) {
    // CR LF has to be tried first: taking off the LF alone would leave a CR, which reads as one
    // more row with an empty cell.
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    else if (!text.isEmpty() && isRowEnd(text.back()))
        text.chop(1);
    ClosingQuotes closing(text);
    std::vector<QStringList> rows;
    QStringList row;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (true) {
        QString cell;
        qsizetype end = pos;
        const qsizetype close = pos < n && text[pos] == u'"' ? closing.from(pos + 1) : -1;
        if (close >= 0) {
            for (qsizetype i = pos + 1; i < close; ++i) {
                cell.append(text[i]);
                if (text[i] == u'"') ++i;  // the second quote of a doubled pair
            }
            end = close + 1;
        }
        const qsizetype tail = end;
        while (end < n && text[end] != u'\t' && !isRowEnd(text[end])) ++end;
        cell.append(text.mid(tail, end - tail));
        row.append(std::move(cell));
        if (end >= n) break;
        // After a tab that ends the text, pos equals n and the next turn still adds a cell, so
        // "a\t" gives two cells, the second empty.
        if (text[end] == u'\t') {
            pos = end + 1;
            continue;
        }
        rows.push_back(std::move(row));
        row = QStringList();
        pos = end + (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n' ? 2 : 1);
    }
    rows.push_back(std::move(row));
    if (ragged) {
        *ragged = false;
        for (const QStringList& r : rows) *ragged = *ragged || r.size() != rows.front().size();
    }
    return CellBlock::fromRows(std::move(rows));
}

}  // namespace qg
