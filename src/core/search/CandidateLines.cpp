// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/CandidateLines.h"

#include <algorithm>
#include <thread>

#include "core/CellStore.h"
#include "core/TextCodec.h"
#include "core/search/SearchProgress.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qg {

void AnchorChars::add(char32_t ch) {
    if (ch < 0x80)
        ascii_[ch] = true;
    else if (ch < 0x10000)
        wide_[ch / 64] |= quint64(1) << (ch % 64);
}

bool AnchorChars::has(char32_t ch) const {
    if (ch < 0x80) return ascii_[ch];
    if (ch >= 0x10000) return true;
    return (wide_[ch / 64] >> (ch % 64)) & 1;
}

void AnchorChars::addAll(const AnchorChars& other) {
    for (std::size_t i = 0; i < ascii_.size(); ++i) ascii_[i] = ascii_[i] || other.ascii_[i];
    for (std::size_t i = 0; i < wide_.size(); ++i) wide_[i] |= other.wide_[i];
}

bool AnchorChars::hasLead(unsigned char lead) const {
    if (lead >= 0xC0 && lead < 0xE0) return wide_[lead & 0x1F] != 0;  // 64 characters
    if (lead >= 0xE0 && lead < 0xF0) {                                // 4096 characters
        const auto from = wide_.begin() + (lead & 0x0F) * 64;
        return std::any_of(from, from + 64, [](quint64 w) { return w != 0; });
    }
    return true;
}

namespace {

// What a byte of the text says about a line.
enum : quint8 {
    kNo,      // nothing
    kYes,     // the line holds a character of the set (or bytes that cannot be read)
    kDecode,  // it starts a character that may be in the set: read it
};

struct ByteClasses {
    std::array<quint8, 256> of{};
    // The ASCII bytes that are not kNo, as runs of byte values [first, last], and whether any
    // byte >= 0x80 is not; with too many runs to compare a block of bytes with, every byte is
    // looked up.
    std::vector<std::pair<unsigned char, unsigned char>> runs;
    bool highBytes = false;
    bool scalar = false;
    // The pair, if any, as the same kind of runs for each of its two bytes.
    bool paired = false;
    std::array<bool, 0x80> pairFirst{}, pairSecond{};
    std::vector<std::pair<unsigned char, unsigned char>> firstRuns, secondRuns;
};

// How many compares a block of bytes takes for a set given as runs: the two cases of a letter
// take one.
double comparesOf(const std::vector<std::pair<unsigned char, unsigned char>>& runs) {
    double n = 0;
    for (const auto& run : runs) {
        // A plain variable: C++17 lambdas cannot capture structured bindings.
        const unsigned char first = run.first;
        const bool upper = first == run.second && first >= 'A' && first <= 'Z';
        const bool folded = upper && std::any_of(runs.begin(), runs.end(), [&](const auto& r) {
                                return r.first == (first | 0x20) && r.second == r.first;
                            });
        n += folded ? 0 : 1;
    }
    return n;
}

std::vector<std::pair<unsigned char, unsigned char>> runsOf(const std::array<bool, 0x80>& set) {
    std::vector<std::pair<unsigned char, unsigned char>> runs;
    for (int b = 0; b < 0x80; ++b) {
        if (!set[static_cast<std::size_t>(b)]) continue;
        if (!runs.empty() && runs.back().second + 1 == b)
            runs.back().second = static_cast<unsigned char>(b);
        else
            runs.emplace_back(static_cast<unsigned char>(b), static_cast<unsigned char>(b));
    }
    return runs;
}

ByteClasses classesFor(const LineProbe& probe, bool utf8) {
    const AnchorChars& anchor = probe.chars;
    ByteClasses c;
    for (int b = 0; b < 0x80; ++b) c.of[b] = anchor.has(static_cast<char32_t>(b)) ? kYes : kNo;
    for (int b = 0x80; b < 0x100; ++b) {
        if (!utf8) {
            const char byte = static_cast<char>(b);
            const QString ch = fromWindows1252(&byte, 1);
            c.of[b] = anchor.has(ch.isEmpty() ? 0xFFFFu : ch.front().unicode()) ? kYes : kNo;
        } else if (b < 0xC2 || b > 0xF4) {
            c.of[b] = kNo;  // inside a character, or never in UTF-8 (the file is valid UTF-8)
        } else if (b >= 0xF0) {
            c.of[b] = kYes;  // above U+FFFF
        } else {
            c.of[b] = anchor.hasLead(static_cast<unsigned char>(b)) ? kDecode : kNo;
        }
    }
    std::array<bool, 0x80> single{};
    for (std::size_t b = 0; b < 0x80; ++b) single[b] = c.of[b] != kNo;
    c.runs = runsOf(single);
    for (int b = 0x80; b < 0x100; ++b) c.highBytes = c.highBytes || c.of[b] != kNo;
    if (!probe.pair.empty()) {
        c.paired = true;
        c.pairFirst = probe.pair.first;
        c.pairSecond = probe.pair.second;
        // A closing quote with text after it stands between two letters of the cell's text:
        // the byte before it counts as a pair of its own (the check looks closer).
        c.pairSecond['"'] = true;
        c.firstRuns = runsOf(c.pairFirst);
        c.secondRuns = runsOf(c.pairSecond);
    }
    constexpr std::size_t kMaxRuns = 8, kMaxPairRuns = 4;
    c.scalar = c.runs.size() > kMaxRuns || c.firstRuns.size() > kMaxPairRuns ||
               c.secondRuns.size() > kMaxPairRuns;
    return c;
}

// Whether the byte at q, of class kYes or kDecode, stands for a character of the set.
bool hitAt(const unsigned char* s, qint64 q, qint64 end, const ByteClasses& c,
           const AnchorChars& anchor) {
    const unsigned b = s[q];
    if (c.of[b] != kDecode) return c.of[b] == kYes;
    if (b < 0xE0) return q + 1 >= end || anchor.has(((b & 0x1F) << 6) | (s[q + 1] & 0x3F));
    return q + 2 >= end ||
           anchor.has(((b & 0x0F) << 12) | ((s[q + 1] & 0x3F) << 6) | (s[q + 2] & 0x3F));
}

// Whether a byte of the pair's first set at q is followed by one of its second.
bool pairAt(const unsigned char* s, qint64 q, qint64 readable, const ByteClasses& c) {
    return c.paired && s[q] < 0x80 && c.pairFirst[s[q]] && q + 1 < readable && s[q + 1] < 0x80 &&
           c.pairSecond[s[q + 1]];
}

#ifdef __SSE2__
// Compares 16 bytes with a set of ASCII bytes given as runs of values.
class ByteSetSse {
  public:
    ByteSetSse() = default;
    explicit ByteSetSse(const std::vector<std::pair<unsigned char, unsigned char>>& runs) {
        const auto single = [&](unsigned char b) {
            return std::any_of(runs.begin(), runs.end(),
                               [b](const auto& r) { return r.first == b && r.second == b; });
        };
        for (const auto& [first, last] : runs) {
            const auto lower = static_cast<unsigned char>(first | 0x20);
            if (first == last && lower >= 'a' && lower <= 'z' && single(first ^ 0x20)) {
                if (first == lower) folded_[foldCount_++] = _mm_set1_epi8(static_cast<char>(lower));
            } else if (first == last) {
                singles_[singleCount_++] = _mm_set1_epi8(static_cast<char>(first));
            } else {
                firstOf_[runCount_] = _mm_set1_epi8(static_cast<char>(first));
                spanOf_[runCount_++] = _mm_set1_epi8(static_cast<char>(last - first));
            }
        }
    }
    __m128i match(__m128i v) const {
        __m128i any = _mm_setzero_si128();
        if (foldCount_ > 0) {
            const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
            for (int i = 0; i < foldCount_; ++i)
                any = _mm_or_si128(any, _mm_cmpeq_epi8(lower, folded_[i]));
        }
        for (int i = 0; i < singleCount_; ++i)
            any = _mm_or_si128(any, _mm_cmpeq_epi8(v, singles_[i]));
        // A run [first, last] holds v when v - first, counted round, is at most last - first.
        for (int i = 0; i < runCount_; ++i) {
            const __m128i d = _mm_sub_epi8(v, firstOf_[i]);
            any = _mm_or_si128(any,
                               _mm_cmpeq_epi8(_mm_subs_epu8(d, spanOf_[i]), _mm_setzero_si128()));
        }
        return any;
    }

  private:
    // Letters whose two cases are both in the set, compared after folding case.
    __m128i folded_[8]{}, singles_[8]{}, firstOf_[8]{}, spanOf_[8]{};
    int foldCount_ = 0, singleCount_ = 0, runCount_ = 0;
};
#endif

// What a pass over some lines came across.
struct PassCount {
    qint64 bytes = 0, looks = 0, lines = 0;
};

// Marks the lines first..last-1 that hold a character of the set passing check (when given).
PassCount scanLines(const CsvText& text, std::size_t first, std::size_t last, const ByteClasses& c,
                    const AnchorChars& anchor, const AnchorCheck& check, quint8* out,
                    SearchProgress* progress = nullptr) {
    PassCount count;
    if (first >= last) return count;
    const auto* s = reinterpret_cast<const unsigned char*>(text.bytes.constData());
    const qint64 readable = text.bytes.size();
    const CsvText::Line* lines = text.lines.data();
    const qint64 end = lines[last - 1].start + lines[last - 1].size;
    count.bytes = end - lines[first].start;
    std::size_t at = first;  // the line holding p, or the last one starting before it
    qint64 p = lines[first].start;
    // Looks at the character of the set at q; returns where to go on: the next line when the
    // line may hold a match, as that is all there is to know about it.
    const auto look = [&](qint64 q) {
        ++count.looks;
        // Hits come in order and mostly a few lines apart: step, then search.
        for (int step = 0; step < 4 && at + 1 < last && lines[at + 1].start <= q; ++step) ++at;
        if (at + 1 < last && lines[at + 1].start <= q) {
            const CsvText::Line* next =
                std::upper_bound(lines + at, lines + last, q,
                                 [](qint64 v, const CsvText::Line& l) { return v < l.start; });
            at = static_cast<std::size_t>(next - lines) - 1;
        }
        const CsvText::Line& l = lines[at];
        if (q >= l.start + l.size) return q + 1;  // a line break between lines
        // Text after a closing quote joins the quoted text in the cell, so only lines without
        // any read as their bytes stand.
        if (check && (l.fields & CsvText::kCanonical) &&
            !check(QByteArrayView(s + l.start, l.size), q - l.start))
            return q + 1;
        out[at] = 1;
        ++count.lines;
        if (++at >= last) return end;
        return lines[at].start;
    };
    if (c.runs.empty() && !c.highBytes && !c.paired) return count;  // an empty set
    // Whether the byte at q marks the line, before the check.
    const auto hit = [&](qint64 q) {
        return pairAt(s, q, readable, c) || (c.of[s[q]] != kNo && hitAt(s, q, readable, c, anchor));
    };
#ifdef __SSE2__
    const bool probing = !c.scalar;
    const ByteSetSse singles(probing ? c.runs : decltype(c.runs)());
    const ByteSetSse firsts(probing ? c.firstRuns : decltype(c.runs)());
    const ByteSetSse seconds(probing ? c.secondRuns : decltype(c.runs)());
    // Signed, the bytes that start characters of two or more bytes are those above 0xC1.
    const __m128i aboveC1 = _mm_set1_epi8(static_cast<char>(0xC1));
    // The pair's second byte is read one byte further on, which must still be in the text.
    const qint64 blockEnd = c.paired ? std::min(end, readable - 1) : end;
#endif
    // Checkpoints: a few per megabyte, so that Cancel stops the pass within a moment.
    constexpr qint64 kCheckBytes = 1 << 18;
    qint64 checked = p;
    qint64 nextCheck = progress ? p + kCheckBytes : end;
    while (p < end) {
        if (p >= nextCheck) {
            if (!progress->advance(p - checked)) return count;
            checked = p;
            nextCheck = p + kCheckBytes;
        }
        // Between checkpoints the loop below compares nothing more than before.
        const qint64 stop = std::min(end, nextCheck);
        while (p < stop) {
#ifdef __SSE2__
            if (probing && p + 16 <= blockEnd) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p));
                __m128i any = c.runs.empty() ? _mm_setzero_si128() : singles.match(v);
                if (c.paired) {
                    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + 1));
                    any = _mm_or_si128(any, _mm_and_si128(firsts.match(v), seconds.match(w)));
                }
                // In UTF-8, lead bytes only: the rest of a character says nothing new.
                if (c.highBytes)
                    any = _mm_or_si128(
                        any, text.utf8 ? _mm_and_si128(v, _mm_cmpgt_epi8(v, aboveC1)) : v);
                unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(any));
                qint64 go = p + 16;
                for (; bits; bits &= bits - 1) {
                    const qint64 q = p + __builtin_ctz(bits);
                    if (hit(q)) {
                        const qint64 after = look(q);
                        if (after > q + 1) {  // the line is marked: on to the next
                            go = after;
                            break;
                        }
                    }
                }
                p = go;
                continue;
            }
#endif
            const qint64 q = p++;
            if (hit(q)) p = std::max(p, look(q));
        }
    }
    if (progress) progress->advance(end - checked);
    return count;
}

// Below this many lines one thread reads the text.
constexpr std::size_t kParallelLines = 100000;

AnchorCheck checkOf(const CsvText& text, const LineProbe& probe) {
    // The checks read UTF-8.
    return text.utf8 && probe.makeCheck ? probe.makeCheck() : AnchorCheck();
}

}  // namespace

std::vector<quint8> candidateLines(const CsvText& text, const LineProbe& probe,
                                   SearchProgress* progress) {
    std::vector<quint8> out(text.lines.size());
    const ByteClasses c = classesFor(probe, text.utf8);
    const std::size_t n = text.lines.size();
    if (n < kParallelLines) {
        scanLines(text, 0, n, c, probe.chars, checkOf(text, probe), out.data(), progress);
        return out;
    }
    std::thread helper([&] {
        scanLines(text, 0, n / 2, c, probe.chars, checkOf(text, probe), out.data(), progress);
    });
    scanLines(text, n / 2, n, c, probe.chars, checkOf(text, probe), out.data(), progress);
    helper.join();
    return out;
}

std::size_t rarestProbe(const CsvText& text, const std::vector<LineProbe>& probes) {
    if (probes.size() < 2 || text.lines.empty()) return 0;
    // Runs of lines spread over the text.
    constexpr std::size_t kRuns = 32, kRunLines = 16;
    const std::size_t n = text.lines.size();
    const std::size_t step = std::max<std::size_t>(kRunLines, n / kRuns);
    std::vector<quint8> scratch(n);
    std::size_t best = 0;
    double bestCost = 0;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const ByteClasses c = classesFor(probes[i], text.utf8);
        const AnchorCheck check = checkOf(text, probes[i]);
        // Rough costs in instructions: a block of 16 bytes takes a few for each run compared
        // with it; a look at a character, with its check and the branches it mispredicts, some
        // hundreds; a line left to read over a thousand.
        const double perBlock =
            c.scalar
                ? 32
                : 6 + 3.0 * comparesOf(c.runs) + (c.highBytes ? 2 : 0) +
                      (c.paired ? 3 + 3.0 * (comparesOf(c.firstRuns) + comparesOf(c.secondRuns))
                                : 0);
        double cost = 0;
        for (std::size_t from = 0; from < n; from += step) {
            const PassCount k = scanLines(text, from, std::min(n, from + kRunLines), c,
                                          probes[i].chars, check, scratch.data());
            cost += static_cast<double>(k.bytes) * perBlock / 16 +
                    300.0 * static_cast<double>(k.looks) + 1500.0 * static_cast<double>(k.lines);
        }
        if (i == 0 || cost < bestCost) {
            best = i;
            bestCost = cost;
        }
    }
    return best;
}

}  // namespace qg
