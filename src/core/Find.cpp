#include "core/Find.h"

#include <QCollator>
#include <deque>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "core/Collation.h"
#include "core/Grid.h"
#include "core/TextCodec.h"

namespace qg {

namespace {

bool isPrintableAscii(QByteArrayView bytes) {
    for (const char ch : bytes)
        if (static_cast<unsigned char>(ch) - 0x20u >= 0x5Fu) return false;
    return true;
}

bool equalIgnoringAsciiCase(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

static_assert(FindHints::kLeadChars == CellRef::kLeadLimit);

// Whole-text comparison ignoring case the user's way, skipping the cells the hints rule out.
class CellMatcher {
  public:
    CellMatcher(const QString& text, const FindHints& hints)
        : text_(text), collator_(userCollator()), hints_(hints) {}

    // Whether a cell with this leadChar() may match. An empty cell never gets here when the
    // text could equal it (see findCell).
    auto leadFilter() const {
        return [this](int lead) {
            return lead != CellRef::kEmpty && (lead < 0 || hints_.leadMayMatch[lead]);
        };
    }

    // For cells that passed leadFilter().
    bool matches(const CellRef& cell) {
        QByteArrayView bytes;
        if (!cell.printableAscii(bytes) && !cell.utf8(bytes, scratch_))
            return matchesText(cell.text());
        using Printable = FindHints::PrintableCells;
        if (hints_.printable != Printable::Unknown && isPrintableAscii(bytes))
            return hints_.printable == Printable::EqualIgnoringCase &&
                   equalIgnoringAsciiCase(bytes, hints_.asciiText);
        if (hints_.charWeights && !weightsMayMatch(bytes)) return false;
        // The collator decides; cells repeat, so remember its answers.
        const std::string_view key(bytes.data(), static_cast<size_t>(bytes.size()));
        const auto known = cache_.find(key);
        if (known != cache_.end()) return known->second;
        const bool equal = matchesText(decodeUtf8(bytes));
        if (cache_.size() < kCacheLimit) {
            owned_.emplace_back(key);
            cache_.emplace(owned_.back(), equal);
        }
        return equal;
    }

    bool matchesText(const QString& cell) const { return collator_.compare(cell, text_) == 0; }

  private:
    // False when the cell's UTF-8 bytes give other first-level weights than the text's, as far
    // as characters whose weights are known reach.
    bool weightsMayMatch(QByteArrayView bytes) const {
        const auto& chars = *hints_.charWeights;
        const std::vector<quint32>& want = hints_.textWeights;
        std::size_t k = 0;
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        const qsizetype n = bytes.size();
        for (qsizetype i = 0; i < n;) {
            int ch;
            if (b[i] < 0x80) {
                ch = b[i++];
            } else if (b[i] >= 0xC2 && b[i] <= 0xDF && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
                ch = (b[i] & 0x1F) << 6 | (b[i + 1] & 0x3F);
                i += 2;
            } else {
                return true;  // a character whose weights are not known here
            }
            const FindHints::CharWeights& w = chars[static_cast<std::size_t>(ch)];
            if (w.count == FindHints::CharWeights::kDepends) return true;
            for (int j = 0; j < w.count; ++j, ++k)
                if (k >= want.size() || want[k] != w.weight[static_cast<std::size_t>(j)])
                    return false;
        }
        return k == want.size();
    }

    static constexpr std::size_t kCacheLimit = 1 << 16;
    QString text_;
    QCollator collator_;
    FindHints hints_;
    std::unordered_map<std::string_view, bool> cache_;
    std::deque<std::string> owned_;  // the cache's keys
    QByteArray scratch_;
};

struct Match {
    int col = -1, row = -1;
};

constexpr int kParallelRows = 100000;

// One pass over the rows first..last-1 finds their first match column by column: a match in an
// earlier column wins, and earlier rows were already searched in every column before it.
Match firstMatch(const Grid& grid, CellMatcher& matcher, int first, int last) {
    int bestCol = grid.colCount(), bestRow = -1;
    const CellStore& store = grid.store();
    for (int r = first; r < last && bestCol > 0; ++r) {
        store.visitRowByLead(r, matcher.leadFilter(), [&](int c, const CellRef& cell) {
            if (c >= bestCol) return false;
            if (matcher.matches(cell)) {
                bestCol = c;
                bestRow = r;
                return false;
            }
            return true;
        });
    }
    return bestRow < 0 ? Match{} : Match{bestCol, bestRow};
}

}  // namespace

QPoint findCell(const Grid& grid, const QString& text, const FindHints& hints) {
    CellMatcher matcher(text, hints);
    const int cols = grid.colCount();
    if (matcher.matchesText(QString())) {
        // Empty cells count: visit every cell, stored or not.
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < grid.rowCount(); ++r)
                if (matcher.matchesText(grid.cell(c, r))) return {c, r};
        return {-1, -1};
    }
    // Big documents are searched in two halves at once; the upper half's match wins when both
    // find one in the same column.
    const int rows = grid.rowCount();
    const int split = rows >= kParallelRows ? rows / 2 : rows;
    Match upper;
    std::thread helper;
    if (split < rows)
        helper = std::thread([&] {
            CellMatcher own(text, hints);
            upper = firstMatch(grid, own, 0, split);
        });
    const Match lower = firstMatch(grid, matcher, split, rows);
    Match best = lower;
    if (helper.joinable()) {
        helper.join();
        if (upper.col >= 0 && (best.col < 0 || upper.col <= best.col)) best = upper;
    } else {
        best = firstMatch(grid, matcher, 0, rows);
    }
    return best.col < 0 ? QPoint(-1, -1) : QPoint(best.col, best.row);
}

}  // namespace qg
