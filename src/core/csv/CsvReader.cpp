#include "core/csv/CsvReader.h"

#include <algorithm>

#include "core/Grid.h"

namespace qg {

namespace {

constexpr QChar Quote = QLatin1Char('"');

bool isLineBreak(QChar ch) {
    return ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
}

QStringView untilNul(QStringView text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// Returns the quote that closes the quoted field opened at open, or -1 when the field is still
// open at the end of the text. Each successful search ends where the parser goes on, and after a
// failed one every later opening quote finds its end (the remaining quotes all come in pairs), so
// reading stays linear in the length of the text.
qsizetype closingQuote(QStringView text, qsizetype open) {
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text[i] != Quote) continue;
        if (i + 1 < text.size() && text[i + 1] == Quote) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// Skips one line end (CR LF, CR or LF) at pos.
qsizetype skipLineBreak(QStringView text, qsizetype pos) {
    if (text[pos] == QLatin1Char('\r') && pos + 1 < text.size() &&
        text[pos + 1] == QLatin1Char('\n'))
        return pos + 2;
    return pos + 1;
}

int codePoints(QStringView s) {
    int n = static_cast<int>(s.size());
    for (const QChar ch : s)
        if (ch.isLowSurrogate()) --n;
    return n;
}

class Parser {
  public:
    Parser(QStringView text, QChar separator) : text_(text), sep_(separator) {}

    // Reads the fields of the line starting at pos_ into fields; leaves pos_ after its line end.
    void readLine(QStringList& fields) {
        const qsizetype end = text_.size();
        if (isLineBreak(text_[pos_])) {  // an empty line has no fields
            pos_ = skipLineBreak(text_, pos_);
            return;
        }
        for (;;) {
            fields.append(readField());
            if (pos_ >= end) return;
            if (text_[pos_] == sep_) {
                ++pos_;
                // A separator right before the line end gives an empty last field.
                if (pos_ >= end || isLineBreak(text_[pos_])) {
                    fields.append(QString());
                    if (pos_ < end) pos_ = skipLineBreak(text_, pos_);
                    return;
                }
                continue;
            }
            pos_ = skipLineBreak(text_, pos_);
            return;
        }
    }

    bool atEnd() const { return pos_ >= text_.size(); }

  private:
    QString readField() {
        if (text_[pos_] == Quote) {
            const qsizetype close = closingQuote(text_, pos_);
            if (close >= 0) return readQuoted(close);
        }
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_] != sep_ && !isLineBreak(text_[pos_])) ++pos_;
        return text_.mid(start, pos_ - start).toString();
    }

    // The field between the quote at pos_ and the closing quote; text after the closing quote up
    // to the next separator or line end is kept as it stands, as lenient readers do.
    QString readQuoted(qsizetype close) {
        QString field;
        field.reserve(close - pos_ - 1);
        for (qsizetype i = pos_ + 1; i < close; ++i) {
            field.append(text_[i]);
            if (text_[i] == Quote) ++i;  // the second quote of a doubled pair
        }
        pos_ = close + 1;
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_] != sep_ && !isLineBreak(text_[pos_])) ++pos_;
        field.append(text_.mid(start, pos_ - start));
        return field;
    }

    QStringView text_;
    QChar sep_;
    qsizetype pos_ = 0;
};

}  // namespace

QChar DetectSeparator(QStringView text) {
    text = untilNul(text);
    bool fieldStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char(',') || ch == QLatin1Char(';')) return ch;
        if (fieldStart && ch == Quote) {
            const qsizetype close = closingQuote(text, i);
            if (close >= 0) i = close;
        }
        fieldStart = isLineBreak(ch);
    }
    return QLatin1Char(';');
}

int fieldWidth(QStringView field) {
    return 5 * (codePoints(field) + 1) + 5;
}

std::optional<ParsedCsv> parseCsv(QStringView text, QChar separator, int firstColumnWidth) {
    text = untilNul(text);
    if (text.isEmpty()) return std::nullopt;
    ParsedCsv parsed;
    std::vector<int> longest;  // longest field per column, in UTF-16 units, to skip most counts
    parsed.widths = {firstColumnWidth};
    Parser parser(text, separator);
    int cols = 1;
    while (!parser.atEnd()) {
        QStringList fields;
        parser.readLine(fields);
        const int n = static_cast<int>(fields.size());
        if (n > cols) {
            cols = n;
            parsed.widths.resize(static_cast<std::size_t>(cols), Grid::DefaultColWidth);
        }
        for (int c = 0; c < n; ++c) {
            const QString& f = fields.at(c);
            int& width = parsed.widths[static_cast<std::size_t>(c)];
            // A field can ask for more than the column has only if its UTF-16 length does.
            if (5 * (f.size() + 1) + 5 > width) width = std::max(width, fieldWidth(f));
        }
        parsed.cells.appendRow(std::move(fields));
    }
    parsed.cells.resize(cols, parsed.cells.rows());
    return parsed;
}

bool LoadCsv(Grid& grid, QStringView text, QChar separator) {
    auto parsed = parseCsv(text, separator, grid.colWidth(0));
    if (!parsed) return false;
    grid.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
    return true;
}

}  // namespace qg
