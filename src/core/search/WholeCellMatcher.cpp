// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/WholeCellMatcher.h"

#include "core/Collation.h"
#include "core/TextCodec.h"

namespace qg {

namespace {

// Decides whether a cell's whole text equals the searched text, trying cheap byte checks before
// the collator. Printable ASCII cells may be settled by the hints alone; others can be ruled out
// by their character weights. What remains goes to the cache and then to the collator, whose
// answer is final.
bool isPrintableAscii(QByteArrayView bytes) {
    // The unsigned subtraction wraps for bytes below 0x20, so one comparison checks both ends:
    // 0x7E gives 0x5E and passes, 0x7F gives 0x5F and fails.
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

}  // namespace

WholeCellMatcher::WholeCellMatcher(const QString& text, const FindHints& hints)
    : text_(text), collator_(userCollator()), hints_(hints) {}

bool WholeCellMatcher::matches(const CellRef& cell) {
    QByteArrayView bytes;
    // A cell that yields no UTF-8 bytes is compared as text, bypassing hints and cache.
    if (!cell.printableAscii(bytes) && !cell.utf8(bytes, scratch_)) return matchesText(cell.text());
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
        // The key views the cell's bytes, so the cache needs its own copy. A deque never moves its
        // strings when growing at the end, which keeps the stored views valid. Once full, the
        // cache still answers for known keys.
        owned_.emplace_back(key);
        cache_.emplace(owned_.back(), equal);
    }
    return equal;
}

// False when the cell's UTF-8 bytes give other first-level weights than the text's, as far as
// characters whose weights are known reach.
bool WholeCellMatcher::weightsMayMatch(QByteArrayView bytes) const {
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
            // Two bytes reach up to U+07FF: 0xC3 0xA9 gives 3 << 6 | 0x29, which is 0xE9.
            ch = (b[i] & 0x1F) << 6 | (b[i + 1] & 0x3F);
            i += 2;
        } else {
            return true;  // a character whose weights are not known here
        }
        const FindHints::CharWeights& w = chars[static_cast<std::size_t>(ch)];
        if (w.count == FindHints::CharWeights::kDepends) return true;
        // A character with a count of 0 adds nothing to compare, so it cannot rule the cell out.
        for (int j = 0; j < w.count; ++j, ++k)
            if (k >= want.size() || want[k] != w.weight[static_cast<std::size_t>(j)]) return false;
    }
    // Weights left over in the text mean the cell matched only its beginning.
    return k == want.size();
}

}  // namespace qg
