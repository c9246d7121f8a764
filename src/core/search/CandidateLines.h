// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace qg {

struct CsvText;
class SearchProgress;

// Characters of which every match of a search holds at least one. A line of the file holding
// none of them holds no match, and one pass over the file's bytes finds the lines that do: far
// cheaper than reading the cells of every line.
class AnchorChars {
  public:
    void add(char32_t ch);
    // Characters above U+FFFF are always in the set: a file rarely holds them.
    bool has(char32_t ch) const;
    // Whether a character of U+0000..U+FFFF whose UTF-8 form starts with this byte is in it.
    bool hasLead(unsigned char lead) const;

    // Adds every character of another set.
    void addAll(const AnchorChars& other);

  private:
    std::array<bool, 0x80> ascii_{};
    std::vector<quint64> wide_ = std::vector<quint64>(0x10000 / 64);  // a bit per character
};

// A closer look at a character of the set found at byte at of a line of a UTF-8 file whose
// fields stand as written (no text after a closing quote): false when no match can hold that
// character there.
using AnchorCheck = std::function<bool(QByteArrayView line, qsizetype at)>;

// Two sets of ASCII bytes: a byte of the first directly followed by a byte of the second.
// Pairs are far rarer in text than single letters, so a pass looking for one reads fewer lines.
struct AnchorPair {
    std::array<bool, 0x80> first{}, second{};
    bool empty() const {
        return std::none_of(first.begin(), first.end(), [](bool b) { return b; }) ||
               std::none_of(second.begin(), second.end(), [](bool b) { return b; });
    }
};

// What a search looks for in a file's lines before reading their cells: a character of chars,
// or the pair (when not empty). A check is then called at the character, or at the pair's first
// byte.
struct LineProbe {
    AnchorChars chars;
    AnchorPair pair;
    // Makes a check for one thread; null: a character of the set is enough.
    std::function<AnchorCheck()> makeCheck;
};

// One flag per line of text: non-zero when the line's bytes hold a character of the probe's set
// that its check does not rule out. The bytes of quoted fields count as they stand. With progress
// (a stage counted in bytes of the text), the pass stops early once it says so: then the flags
// are not to be used.
std::vector<quint8> candidateLines(const CsvText& text, const LineProbe& probe,
                                   SearchProgress* progress = nullptr);

// Which of several probes (not none) leaves the fewest lines to read, tried on samples of the
// text's lines.
std::size_t rarestProbe(const CsvText& text, const std::vector<LineProbe>& probes);

}  // namespace qg
