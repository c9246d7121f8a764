// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/CollationSearch.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/Collation.h"
#include "platform/core/CollationHints.h"
#include "platform/core/IcuCollator.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qg {

namespace {

using Unit = CollationUnit;

std::vector<Unit> unitsOf(const UCollator* collator, const UChar* text, int32_t size) {
    return collationUnits(collator, text, size);
}

// What one character gives on its own.
struct CharUnits {
    static constexpr quint8 kUnknown = 0xFF;
    quint8 count = kUnknown;
    bool depends = false;  // its weights may change with its neighbours: ask the collator
    bool mark = false;     // a combining mark: a match never ends before it
    // Begins a contraction only when one of these follows (a combining mark may stand between).
    const std::vector<UChar32>* followers = nullptr;
    std::array<Unit, 3> units{};
};

// The collator of one locale and the characters whose weights depend on their neighbours: those
// that begin a contraction (or give the context of a prefix rule), with the characters that may
// follow them in one.
struct LocaleCollation {
    UCollator* collator = nullptr;
    USet* contractionStarts = nullptr;
    std::unordered_map<UChar32, std::vector<UChar32>> followers;  // none known: any may follow

    explicit LocaleCollation(const QLocale& locale) {
        collator = openIcuCollator(locale);
        if (!collator) return;
        UErrorCode status = U_ZERO_ERROR;
        USet* rules = uset_openEmpty();
        ucol_getContractionsAndExpansions(collator, rules, nullptr, true, &status);
        contractionStarts = uset_openEmpty();
        const int32_t count = U_SUCCESS(status) ? uset_getItemCount(rules) : -1;
        for (int32_t i = 0; i < count; ++i) {
            UChar32 start = 0, end = 0;
            UChar text[256];
            status = U_ZERO_ERROR;
            const int32_t size = uset_getItem(rules, i, &start, &end, text, 256, &status);
            if (U_FAILURE(status) || size < 0) {
                uset_clear(contractionStarts);
                uset_complement(contractionStarts);  // a rule too long to read: trust nothing
                break;
            }
            if (size > 0) {
                UChar32 first, second = -1;
                int32_t at = 0;
                U16_NEXT(text, at, size, first);
                if (at < size) U16_NEXT(text, at, size, second);
                uset_add(contractionStarts, first);
                if (second >= 0) {
                    followers[first].push_back(second);
                } else {
                    anyFollower.push_back(first);
                }
            } else {
                uset_addRange(contractionStarts, start, end);
                for (UChar32 ch = start; ch <= end; ++ch) anyFollower.push_back(ch);
            }
        }
        if (count < 0) uset_complement(contractionStarts);
        uset_close(rules);
        for (const UChar32 ch : anyFollower) followers.erase(ch);
        for (auto& [ch, next] : followers) std::sort(next.begin(), next.end());
    }
    // What each character of U+0000..U+FFFF gives on its own, worked out once.
    const std::vector<CharUnits>& bmp() const {
        std::call_once(bmpOnce_, [this] { workOutBmp(); });
        return bmp_;
    }
    // The characters that go into every set of characters a match must hold one of: those whose
    // weights depend on their neighbours, and those that may follow a contraction's first letter.
    const AnchorChars& anyMatch() const {
        bmp();
        return anyMatch_;
    }
    // The characters that weigh nothing: any number of them may stand inside a match.
    const AnchorChars& weightless() const {
        bmp();
        return weightless_;
    }
    // The characters giving a unit (among others of their own), from the table above.
    const std::vector<char16_t>& charsGiving(const Unit& u) const {
        bmp();
        static const std::vector<char16_t> none;
        const auto at = byUnit_.find(keyOf(u));
        return at == byUnit_.end() ? none : at->second;
    }

    CharUnits charUnits(UChar32 ch) const {
        CharUnits out;
        UChar buf[2];
        int32_t len = 0;
        U16_APPEND_UNSAFE(buf, len, ch);
        const std::vector<Unit> units = unitsOf(collator, buf, len);
        out.mark = u_getCombiningClass(ch) != 0;
        out.depends = out.mark || units.size() > out.units.size();
        const auto follow = followers.find(ch);
        if (follow != followers.end())
            out.followers = &follow->second;
        else
            out.depends = out.depends || dependsOnContext(ch);
        out.count = static_cast<quint8>(std::min(units.size(), out.units.size()));
        std::copy_n(units.begin(), out.count, out.units.begin());
        return out;
    }

    ~LocaleCollation() {
        if (collator) ucol_close(collator);
        if (contractionStarts) uset_close(contractionStarts);
    }
    LocaleCollation(const LocaleCollation&) = delete;
    LocaleCollation& operator=(const LocaleCollation&) = delete;

  private:
    // Whether a character, or a piece of its canonical decomposition, may begin a contraction.
    bool dependsOnContext(UChar32 ch) const {
        if (uset_contains(contractionStarts, ch)) return true;
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
        UChar decomposed[32];
        const int32_t size = unorm2_getDecomposition(nfd, ch, decomposed, 32, &status);
        if (U_FAILURE(status) || size <= 0) return U_FAILURE(status);
        for (int32_t i = 0; i < size;) {
            UChar32 part;
            U16_NEXT(decomposed, i, size, part);
            if (uset_contains(contractionStarts, part)) return true;
        }
        return false;
    }

    static quint64 keyOf(const Unit& u) { return (quint64(u.primary) << 32) | u.secondary; }

    void workOutBmp() const {
        bmp_.resize(0x10000);
        for (UChar32 ch = 0; ch < 0x10000; ++ch) {
            const CharUnits c = charUnits(ch);
            bmp_[static_cast<std::size_t>(ch)] = c;
            if (c.depends || (c.followers && ch >= 0x80)) {
                anyMatch_.add(static_cast<char32_t>(ch));
                continue;
            }
            if (c.followers)
                for (const UChar32 next : *c.followers) anyMatch_.add(static_cast<char32_t>(next));
            if (c.count == 0) weightless_.add(static_cast<char32_t>(ch));
            for (int i = 0; i < c.count; ++i) {
                std::vector<char16_t>& chars = byUnit_[keyOf(c.units[static_cast<std::size_t>(i)])];
                if (chars.empty() || chars.back() != ch) chars.push_back(static_cast<char16_t>(ch));
            }
        }
    }

    std::vector<UChar32> anyFollower;
    mutable std::once_flag bmpOnce_;
    mutable std::vector<CharUnits> bmp_;
    mutable AnchorChars anyMatch_, weightless_;
    mutable std::unordered_map<quint64, std::vector<char16_t>> byUnit_;
};

std::shared_ptr<const LocaleCollation> collationFor(const QLocale& locale) {
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const LocaleCollation>> known;
    const std::lock_guard<std::mutex> lock(mutex);
    auto& c = known[locale.bcp47Name()];
    if (!c) c = std::make_shared<const LocaleCollation>(locale);
    return c;
}

// One character of a text being walked.
struct Char {
    const CharUnits* units;
    int size;  // in code units of the text
    UChar32 code;
};

enum class Walk { No, Match, Maybe };

class CollationFinder : public FoldedFinder {
  public:
    CollationFinder(std::shared_ptr<const LocaleCollation> locale, QString text)
        : locale_(std::move(locale)), text_(std::move(text)), bmp_(locale_->bmp()) {
        UErrorCode status = U_ZERO_ERROR;
        collator_ = ucol_clone(locale_->collator, &status);
        if (U_FAILURE(status)) collator_ = nullptr;
        needle_ = unitsOf(collator_, reinterpret_cast<const UChar*>(text_.utf16()),
                          static_cast<int32_t>(text_.size()));
        for (int ch = 0; ch < 0x80; ++ch)
            asciiStart_[static_cast<std::size_t>(ch)] =
                !needle_.empty() && startsMatch(unitsFor(ch));
        for (int ch = 0; ch < 0x80; ++ch) {
            const CharUnits& u = bmp_[static_cast<std::size_t>(ch)];
            plain_[static_cast<std::size_t>(ch)] =
                !u.depends && !u.mark && u.count == 1 && !u.followers;
        }
        for (int ch = 0; ch < 0x80; ++ch)
            if (asciiStart_[ch] && startBytes_.size() < 6)
                startBytes_.push_back(static_cast<char>(ch));
            else if (asciiStart_[ch])
                manyStarts_ = true;
    }
    ~CollationFinder() override {
        if (collator_) ucol_close(collator_);
    }

    bool usable() const { return collator_ != nullptr; }

    std::unique_ptr<FoldedFinder> clone() const override {
        return std::make_unique<CollationFinder>(locale_, text_);
    }

    Verdict scanUtf8(QByteArrayView bytes, bool atStart) override {
        if (needle_.empty()) return Verdict::Maybe;  // a text that weighs nothing: ask find()
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        const qsizetype n = bytes.size();
        if (atStart) return verdict(walkUtf8(b, n, 0));
        bool maybe = false;
        const auto tryAt = [&](qsizetype p) {
            if ((b[p] & 0xC0) == 0x80) return false;  // inside a character
            if (b[p] < 0x80 && !asciiStart_[b[p]]) return false;
            if (!mayStart(p, n, [&](qsizetype at) { return charAt(b, n, at); })) return false;
            const Walk w = walkUtf8(b, n, p);
            maybe = maybe || w == Walk::Maybe;
            return w == Walk::Match;
        };
        qsizetype p = 0;
#ifdef __SSE2__
        if (!manyStarts_) {
            __m128i want[6];
            const int wanted = static_cast<int>(startBytes_.size());
            for (int i = 0; i < wanted; ++i) want[i] = _mm_set1_epi8(startBytes_[i]);
            for (; p + 16 <= n; p += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + p));
                unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(v));  // non-ASCII
                for (int i = 0; i < wanted; ++i)
                    hits |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, want[i])));
                for (; hits; hits &= hits - 1)
                    if (tryAt(p + __builtin_ctz(hits))) return Verdict::Yes;
            }
        }
#endif
        for (; p < n; ++p)
            if (tryAt(p)) return Verdict::Yes;
        return maybe ? Verdict::Maybe : Verdict::No;
    }

    bool find(QStringView text, qsizetype from, bool atStart, qsizetype& start,
              qsizetype& end) override {
        const auto* s = reinterpret_cast<const UChar*>(text.utf16());
        const qsizetype n = text.size();
        for (qsizetype i = from; i < n; ++i) {
            if (U16_IS_TRAIL(s[i]) && i > 0 && U16_IS_LEAD(s[i - 1])) continue;
            if (atStart || needle_.empty() ||
                mayStart(i, n, [&](qsizetype at) { return charAt16(s, n, at); })) {
                qsizetype e = 0;
                // A text that weighs nothing equals the parts that weigh nothing: the collator
                // knows which those are.
                Walk w = needle_.empty() ? Walk::Maybe : walkUtf16(s, n, i, e);
                if (w == Walk::Maybe) w = askCollator(s, n, i, e) ? Walk::Match : Walk::No;
                if (w == Walk::Match) {
                    start = i;
                    end = e;
                    return true;
                }
            }
            if (atStart) return false;
        }
        return false;
    }

    // A match holds each of the text's units, so it holds a character giving that unit, or one
    // whose weights are not its own: a mark, a long expansion, or a contraction. A contraction
    // holds its first character and one that may follow it (or a mark): either will do, and
    // the one less likely in a file is taken (for "l" + middle dot, the dot).
    //
    // Two units that follow one another in the text come from two characters with nothing
    // between them but characters that weigh nothing, unless one character gives both or its
    // weights are not its own: where both are plain ASCII characters, the pair of bytes will do.
    std::vector<LineProbe> probes() const override {
        constexpr std::size_t kMost = 16;
        std::vector<Unit> units;
        for (const Unit& u : needle_)
            if (units.size() < kMost && std::find(units.begin(), units.end(), u) == units.end())
                units.push_back(u);
        std::vector<LineProbe> out;
        std::vector<Unit> owners;  // the unit whose check each probe takes
        for (const Unit& u : units) {
            LineProbe& p = out.emplace_back();
            p.chars.addAll(locale_->anyMatch());
            for (const char16_t ch : locale_->charsGiving(u)) p.chars.add(ch);
            owners.push_back(u);
        }
        std::vector<std::pair<Unit, Unit>> pairs;
        for (std::size_t k = 0; k + 1 < needle_.size() && pairs.size() < kMost; ++k) {
            const std::pair<Unit, Unit> two(needle_[k], needle_[k + 1]);
            if (std::find(pairs.begin(), pairs.end(), two) != pairs.end()) continue;
            pairs.push_back(two);
            LineProbe p;
            p.chars.addAll(locale_->anyMatch());
            p.chars.addAll(locale_->weightless());
            // Plain ASCII letters go into the pair; any other character giving the first unit
            // last, the second first, or both one after the other, may stand in a match.
            const auto plainAscii = [&](char16_t ch) {
                const CharUnits& c = bmp_[ch];
                return ch < 0x80 && !c.mark && c.count == 1;
            };
            for (const char16_t ch : locale_->charsGiving(two.first)) {
                const CharUnits& c = bmp_[ch];
                if (plainAscii(ch)) {
                    p.pair.first[ch] = true;
                    continue;
                }
                bool both = c.units[c.count - 1] == two.first;
                for (int i = 0; i + 1 < c.count && !both; ++i)
                    both = c.units[static_cast<std::size_t>(i)] == two.first &&
                           c.units[static_cast<std::size_t>(i) + 1] == two.second;
                if (both) p.chars.add(ch);
            }
            for (const char16_t ch : locale_->charsGiving(two.second)) {
                if (plainAscii(ch))
                    p.pair.second[ch] = true;
                else if (bmp_[ch].units[0] == two.second)
                    p.chars.add(ch);
            }
            if (p.pair.empty()) continue;  // no better than the units alone
            out.push_back(std::move(p));
            owners.push_back(two.first);
        }
        for (std::size_t a = 0; a < out.size(); ++a) {
            std::vector<qsizetype> places;  // where the unit stands in the text's units
            for (std::size_t k = 0; k < needle_.size(); ++k)
                if (needle_[k] == owners[a]) places.push_back(static_cast<qsizetype>(k));
            const Unit unit = owners[a];
            out[a].makeCheck = [locale = locale_, text = text_, unit, places] {
                auto finder = std::make_shared<CollationFinder>(locale, text);
                return AnchorCheck([finder, unit, places](QByteArrayView line, qsizetype at) {
                    return finder->mayHold(line, at, unit, places);
                });
            };
        }
        return out;
    }

    // Whether a match in line may hold the character at byte at as the unit standing at one of
    // places in the text. Where that character and the bytes before it are plain ASCII (one
    // unit each, whatever their neighbours), a match holding it as the k-th unit starts k bytes
    // before it: that is the one place to try.
    bool mayHold(QByteArrayView line, qsizetype at, const Unit& unit,
                 const std::vector<qsizetype>& places) {
        const auto* b = reinterpret_cast<const unsigned char*>(line.data());
        const qsizetype n = line.size();
        if (!plainAt(b, n, at) || bmp_[b[at]].units[0] != unit) return true;
        for (const qsizetype k : places) {
            const qsizetype start = at - k;
            for (qsizetype i = at - 1; i >= 0 && i >= start; --i)
                if (!plainAt(b, n, i)) return true;
            if (start < 0) continue;
            // Plain characters give their units one by one: compare until one is not plain.
            qsizetype i = start;
            std::size_t u = 0;
            for (; u < needle_.size(); ++u, ++i) {
                if (i >= n) break;
                if (!plainAt(b, n, i)) return true;
                if (bmp_[b[i]].units[0] != needle_[u]) break;
            }
            if (u == needle_.size()) return true;  // a match, or one followed by a mark
        }
        return false;
    }

  private:
    // An ASCII character giving one unit of its own where it stands.
    bool plainAt(const unsigned char* b, qsizetype n, qsizetype i) const {
        if (b[i] >= 0x80) return false;
        if (plain_[b[i]]) return true;
        const CharUnits& u = bmp_[b[i]];
        // A character that may begin a contraction is plain unless one may follow it.
        if (u.depends || u.mark || u.count != 1 || !u.followers) return false;
        return i + 1 >= n ||
               (b[i + 1] < 0x80 &&
                !std::binary_search(u.followers->begin(), u.followers->end(), UChar32(b[i + 1])));
    }

    static Verdict verdict(Walk w) {
        return w == Walk::Match ? Verdict::Yes : w == Walk::Maybe ? Verdict::Maybe : Verdict::No;
    }

    // Whether a character may begin a match: its first unit is the text's, or its weights depend
    // on its neighbours (ASCII's table keeps every contraction's first letter).
    bool startsMatch(const CharUnits& u) const {
        return u.depends || u.followers || (u.count > 0 && u.units[0] == needle_[0]);
    }
    template <typename Next>
    bool mayStart(qsizetype p, qsizetype n, Next&& next) {
        const Char c = next(p);
        const CharUnits& u = *c.units;
        if (u.depends || (u.count > 0 && u.units[0] == needle_[0])) return true;
        return u.followers && p + c.size < n && beginsContraction(u, next(p + c.size));
    }
    static bool beginsContraction(const CharUnits& u, const Char& after) {
        return after.units->mark ||
               std::binary_search(u.followers->begin(), u.followers->end(), after.code);
    }

    const CharUnits& unitsFor(UChar32 ch) {
        if (ch < 0x10000) return bmp_[static_cast<std::size_t>(ch)];
        CharUnits& slot = others_[ch];
        if (slot.count == CharUnits::kUnknown) slot = locale_->charUnits(ch);
        return slot;
    }

    // The character starting at byte p; a broken sequence weighs as unknown.
    Char charAt(const unsigned char* b, qsizetype n, qsizetype p) {
        if (b[p] < 0x80) return {&unitsFor(b[p]), 1, b[p]};
        UChar32 ch;
        int32_t i = static_cast<int32_t>(p);
        U8_NEXT(b, i, static_cast<int32_t>(std::min<qsizetype>(n, p + 4)), ch);
        if (ch < 0) return {&broken_, 1, -1};
        return {&unitsFor(ch), static_cast<int>(i - p), ch};
    }
    Char charAt16(const UChar* s, qsizetype n, qsizetype p) {
        UChar32 ch;
        qsizetype i = p;
        U16_NEXT(s, i, n, ch);
        return {&unitsFor(ch), static_cast<int>(i - p), ch};
    }

    // Matches the text's units against the characters from p on, each weighed on its own.
    template <typename Next>
    Walk walk(qsizetype p, qsizetype n, Next&& next, qsizetype& end) {
        std::size_t k = 0;
        for (;;) {
            if (k == needle_.size()) {
                if (p < n && next(p).units->mark) return Walk::No;
                end = p;
                return Walk::Match;
            }
            if (p >= n) return Walk::No;
            const Char c = next(p);
            const CharUnits& u = *c.units;
            if (u.depends) return Walk::Maybe;
            if (p + c.size < n) {
                // A following mark is put in canonical order with this character's own marks,
                // so the weights of each alone may come out in another order.
                const Char after = next(p + c.size);
                if (after.units->mark) return Walk::Maybe;
                if (u.followers && beginsContraction(u, after)) return Walk::Maybe;
            }
            for (int i = 0; i < u.count; ++i, ++k)
                if (k == needle_.size() || u.units[static_cast<std::size_t>(i)] != needle_[k])
                    return Walk::No;
            p += c.size;
        }
    }
    Walk walkUtf8(const unsigned char* b, qsizetype n, qsizetype p) {
        qsizetype end;
        return walk(
            p, n, [&](qsizetype at) { return charAt(b, n, at); }, end);
    }
    Walk walkUtf16(const UChar* s, qsizetype n, qsizetype p, qsizetype& end) {
        return walk(
            p, n, [&](qsizetype at) { return charAt16(s, n, at); }, end);
    }

    // Where the weights of single characters say nothing, the collator compares the parts
    // starting at i itself, shortest first, up to a length generous for the text.
    bool askCollator(const UChar* s, qsizetype n, qsizetype i, qsizetype& end) {
        const qsizetype limit = std::min(n, i + 4 * text_.size() + 16);
        const auto* needle = reinterpret_cast<const UChar*>(text_.utf16());
        for (qsizetype j = i + 1; j <= limit; ++j) {
            if (j < n && (U16_IS_TRAIL(s[j]) || charAt16(s, n, j).units->mark)) continue;
            if (ucol_strcoll(collator_, s + i, static_cast<int32_t>(j - i), needle,
                             static_cast<int32_t>(text_.size())) == UCOL_EQUAL) {
                end = j;
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<const LocaleCollation> locale_;
    QString text_;
    UCollator* collator_ = nullptr;
    std::vector<Unit> needle_;
    const std::vector<CharUnits>& bmp_;
    std::unordered_map<UChar32, CharUnits> others_;
    CharUnits broken_{0, true, false, {}};
    std::array<bool, 0x80> asciiStart_{};
    std::array<bool, 0x80> plain_{};  // one unit of its own, wherever it stands
    std::vector<char> startBytes_;
    bool manyStarts_ = false;
};

}  // namespace

std::shared_ptr<const FoldedFinder> collationFinder(const QString& text) {
    const QCollator collator = userCollator();
    const std::shared_ptr<const LocaleCollation> locale = collationFor(collator.locale());
    if (!locale->collator || !locale->contractionStarts) return nullptr;
    auto finder = std::make_shared<CollationFinder>(locale, text);
    if (!finder->usable()) return nullptr;
    return finder;
}

SearchAids collationSearchAids(const SearchQuery& query) {
    SearchAids aids;
    if (query.matchCase) return aids;
    if (query.mode == SearchMode::WholeCell) aids.hints = collationFindHints(query.text);
    if (query.mode == SearchMode::Contains || query.mode == SearchMode::StartsWith)
        aids.finder = collationFinder(query.text);
    return aids;
}

}  // namespace qg
