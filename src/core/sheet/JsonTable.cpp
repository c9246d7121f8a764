// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sheet/JsonTable.h"

#include <QHash>
#include <vector>

#include "core/Error.h"

namespace qg {

namespace {

// Turns JSON text into a table by reading the same bytes twice: first to check them and collect
// the keys of object rows, then to hand the cells to a SheetTable. A forward cursor over the bytes
// does the parsing, and its methods share that position, so they must be called in the order of
// the text: nextItem, then for objects the key and the colon, then the value. Nested arrays and
// objects are checked recursively but kept as source text. Any syntax error throws with the byte
// position reached.
constexpr int kMaxDepth = 64;

// A reader of the JSON text, one value at a time (RFC 8259).
class JsonScan {
  public:
    // Keeps pointers into the bytes and no copy, so the array must outlive the scan and stay
    // unchanged. A UTF-8 byte order mark is passed over, but error positions still count it.
    explicit JsonScan(const QByteArray& bytes)
        : begin_(bytes.constData()), p_(begin_), end_(begin_ + bytes.size()) {
        if (end_ - p_ >= 3 && QByteArrayView(p_, 3) == QByteArrayView("\xEF\xBB\xBF", 3)) p_ += 3;
    }

    void blanks() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    bool atEnd() const { return p_ >= end_; }
    // Gives '\0' at the end, so callers can compare with an expected character without checking
    // the bounds themselves.
    char peek() const { return p_ < end_ ? *p_ : '\0'; }
    void expect(char ch, const char* what) {
        blanks();
        if (peek() != ch) fail(QStringLiteral("%1 expected").arg(QLatin1String(what)));
        ++p_;
    }
    // After "[" or "{": true when the next item follows, false at the closing bracket.
    bool nextItem(char close, bool first) {
        blanks();
        // The closing bracket is looked for before the comma and not after it. In "[1,]" the comma
        // therefore promises an item, and reading that item fails at the bracket.
        if (peek() == close) {
            ++p_;
            return false;
        }
        if (!first) {
            if (peek() != ',')
                fail(QStringLiteral("\",\" or \"%1\" expected").arg(QLatin1Char(close)));
            ++p_;
            blanks();
        }
        return true;
    }
    [[noreturn]] void fail(const QString& what) const {
        // Positions count from 1 and name the byte where the cursor stands.
        throw Error(
            QStringLiteral("it is no JSON table (at byte %1: %2)").arg(p_ - begin_ + 1).arg(what));
    }

    // A string's text as UTF-8, after its opening quote.
    QByteArray string() {
        expect('"', "a string");
        QByteArray out;
        for (;;) {
            if (p_ >= end_) fail(QStringLiteral("the string never ends"));
            const char ch = *p_++;
            if (ch == '"') return out;
            // The cast is needed where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and count as control characters. They are copied unchanged below.
            if (static_cast<unsigned char>(ch) < 0x20) fail(QStringLiteral("a control character"));
            if (ch != '\\') {
                out.append(ch);
                continue;
            }
            if (p_ >= end_) fail(QStringLiteral("the string never ends"));
            const char e = *p_++;
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out.append(e);
                    break;
                case 'b':
                    out.append('\b');
                    break;
                case 'f':
                    out.append('\f');
                    break;
                case 'n':
                    out.append('\n');
                    break;
                case 'r':
                    out.append('\r');
                    break;
                case 't':
                    out.append('\t');
                    break;
                case 'u': {
                    char32_t code = hex4();
                    if (code >= 0xD800 && code <= 0xDBFF && end_ - p_ >= 6 && p_[0] == '\\' &&
                        p_[1] == 'u') {
                        const char* back = p_;
                        p_ += 2;
                        const char32_t low = hex4();
                        if (low >= 0xDC00 && low <= 0xDFFF)
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        else
                            p_ = back;
                    }
                    // A lone surrogate has no UTF-8: it becomes U+FFFD.
                    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
                    out.append(QString::fromUcs4(&code, 1).toUtf8());
                    break;
                }
                default:
                    fail(QStringLiteral("an unknown escape"));
            }
        }
    }

    // Any value, as a cell shows it.
    QByteArray value(int depth) {
        blanks();
        const char ch = peek();
        if (ch == '"') return string();
        if (ch == '[' || ch == '{') {
            // blanks() has already run, so the copy starts at the bracket. It holds the source
            // bytes as written, spacing included, once skip() has checked them.
            const char* from = p_;
            skip(depth);
            return QByteArray(from, p_ - from);
        }
        if (word("true")) return QByteArrayLiteral("true");
        if (word("false")) return QByteArrayLiteral("false");
        // A null and an empty string give the same empty cell.
        if (word("null")) return {};
        return number();
    }

    // Passes over a value, checking it.
    void skip(int depth) {
        // The limit bounds the recursion and with it the use of the stack. A cell's own value
        // starts at depth 1.
        if (depth > kMaxDepth) fail(QStringLiteral("values nest too deep"));
        blanks();
        const char ch = peek();
        if (ch == '[') {
            ++p_;
            for (bool first = true; nextItem(']', first); first = false) skip(depth + 1);
        } else if (ch == '{') {
            ++p_;
            for (bool first = true; nextItem('}', first); first = false) {
                // The key is read only to check it; its text is dropped.
                string();
                expect(':', "\":\"");
                skip(depth + 1);
            }
        } else {
            // Only simple values get here. value() calls skip() just for brackets, so the two
            // cannot call each other without end.
            value(depth);
        }
    }

  private:
    char32_t hex4() {
        if (end_ - p_ < 4) fail(QStringLiteral("a \\u escape is cut off"));
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= char32_t(c - 'A' + 10);
            else
                fail(QStringLiteral("a \\u escape is no hex number"));
        }
        return code;
    }
    // Compares only the letters of the word. In "truex" the "x" is left over and fails at the next
    // nextItem().
    bool word(const char* w) {
        const qsizetype n = qstrlen(w);
        if (end_ - p_ < n || QByteArrayView(p_, n) != QByteArrayView(w, n)) return false;
        p_ += n;
        return true;
    }
    // Checks the form and returns the source text, so long numbers lose no digits to a conversion.
    // "012" ends after the "0", and the caller then fails at the "1".
    QByteArray number() {
        const char* from = p_;
        if (peek() == '-') ++p_;
        const auto digits = [&] {
            const char* d = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ > d;
        };
        // No leading zeros: "0" stands alone.
        if (peek() == '0')
            ++p_;
        else if (!digits())
            fail(QStringLiteral("a value expected"));
        if (peek() == '.') {
            ++p_;
            if (!digits()) fail(QStringLiteral("a digit expected"));
        }
        if (peek() == 'e' || peek() == 'E') {
            ++p_;
            if (peek() == '+' || peek() == '-') ++p_;
            if (!digits()) fail(QStringLiteral("a digit expected"));
        }
        return QByteArray(from, p_ - from);
    }

    // Fixed at the first byte, for error positions; only p_ moves.
    const char* begin_;
    const char* p_;
    const char* end_;
};

// None means that no row has been seen yet, or that an element is neither an array nor an object.
enum class RowKind { None, Arrays, Objects };

}  // namespace

JsonTable readJsonTable(const QByteArray& bytes, const QString& name, const SheetLimits& limits,
                        int firstColumnWidth) {
    // The first pass checks the whole text and gathers the keys of object rows, which make the
    // heading row above all others; the second writes the rows.
    RowKind kind = RowKind::None;
    // Maps a key to its index in keys, so the two must grow together. Like kind, both live outside
    // the loop because the second pass needs what the first one found.
    QHash<QByteArray, qint64> columnOf;
    std::vector<QByteArray> keys;
    for (const bool writing : {false, true}) {
        SheetTable table(name, limits);
        table.keepEmptyRows = true;  // every element of the array is a row
        // Objects without any key give no heading, so their rows then start at 0.
        const bool heading = writing && kind == RowKind::Objects && !keys.empty();
        if (heading) {
            table.beginRow(0);
            for (std::size_t c = 0; c < keys.size(); ++c)
                table.addCell(static_cast<qint64>(c), keys[c]);
            table.endRow();
        }
        qint64 row = heading ? 1 : 0;
        JsonScan scan(bytes);
        scan.expect('[', "an array of rows (\"[\")");
        for (bool first = true; scan.nextItem(']', first); first = false, ++row) {
            // nextItem() has skipped the blanks, so this is the first character of the row. It is
            // only looked at here; expect() below consumes it.
            const char open = scan.peek();
            const RowKind rowKind = open == '['   ? RowKind::Arrays
                                    : open == '{' ? RowKind::Objects
                                                  : RowKind::None;
            if (rowKind == RowKind::None) scan.fail(QStringLiteral("a row is no array or object"));
            if (kind != RowKind::None && rowKind != kind)
                scan.fail(QStringLiteral("rows are arrays and objects at once"));
            kind = rowKind;
            if (writing) table.beginRow(row);
            scan.expect(open, "a row");
            const char close = open == '[' ? ']' : '}';
            for (qint64 col = 0; scan.nextItem(close, col == 0); ++col) {
                if (kind == RowKind::Arrays) {
                    const QByteArray cell = scan.value(1);
                    if (writing) table.addCell(col, cell);
                    continue;
                }
                const QByteArray key = scan.string();
                scan.expect(':', "\":\"");
                const QByteArray cell = scan.value(1);
                auto at = columnOf.constFind(key);
                if (at == columnOf.constEnd()) {
                    // New keys turn up only in the first pass, so too many of them stop the import
                    // before any row is written.
                    if (static_cast<qint64>(keys.size()) >= limits.maxCols)
                        throw Error(
                            QStringLiteral("its rows have more than %1 keys").arg(limits.maxCols));
                    at = columnOf.insert(key, static_cast<qint64>(keys.size()));
                    keys.push_back(key);
                }
                // Cells go in the order of the object's own keys, so column numbers may go down
                // within a row: after {"a":1,"b":2}, the row {"b":3,"a":4} adds column 1 and then
                // column 0. A missing key adds no cell.
                if (writing) table.addCell(*at, cell);
            }
            if (writing) table.endRow();
        }
        scan.blanks();
        if (!scan.atEnd()) scan.fail(QStringLiteral("text after the table"));
        if (writing) {
            JsonTable out;
            out.headingRow = kind == RowKind::Objects && !keys.empty();
            out.parsed = table.finish(firstColumnWidth);
            return out;
        }
    }
    return {};
}

}  // namespace qg
