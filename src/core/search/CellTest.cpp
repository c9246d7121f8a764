// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/CellTest.h"

#include <algorithm>
#include <cstring>

#include "core/search/Search.h"

namespace qg {

namespace {

// Decides whether a cell matches one query, and builds its text after a replace. The constructor
// picks a way to compare by mode and case (a whole-cell matcher, a finder, a regular expression or
// plain comparison) and works out once whether an empty cell matches. leadMayMatch, lineMayMatch
// and probes can only rule cells or lines out; matches gives the answer, from the cell's UTF-8
// bytes where they settle it and otherwise through matchesText on the decoded text.
bool containsBytes(QByteArrayView hay, QByteArrayView needle) {
    if (needle.isEmpty()) return true;
    return memmem(hay.data(), static_cast<size_t>(hay.size()), needle.data(),
                  static_cast<size_t>(needle.size())) != nullptr;
}

}  // namespace

CellTest::CellTest(const SearchQuery& query, const SearchAids& aids)
    : query_(query), utf8_(query.text.toUtf8()) {
    const QString& text = query_.text;
    // Stays -1 for an empty query or a first character at or past the limit, and leadMayMatch then
    // compares no first character.
    if (!text.isEmpty() && text.front().unicode() < CellRef::kLeadLimit)
        firstChar_ = text.front().unicode();
    switch (query_.mode) {
        case SearchMode::WholeCell:
            if (!query_.matchCase) {
                whole_.emplace(text, aids.hints);
                emptyMatches_ = whole_->matchesText(QString());
                wholeProbes_ = aids.hints.finder;
            } else {
                emptyMatches_ = text.isEmpty();
                // A quote stands doubled in the file, so the file's bytes cannot rule a line out.
                lineFilter_ = !text.isEmpty() && !text.contains(u'"');
            }
            break;
        case SearchMode::Contains:
        case SearchMode::StartsWith:
            if (query_.matchCase) {
                emptyMatches_ = text.isEmpty();
                lineFilter_ = !text.isEmpty() && !text.contains(u'"');
            } else {
                // find and scanUtf8 are not const and a finder serves one thread, so the shared
                // one is cloned, not used directly.
                finder_ = aids.finder ? aids.finder->clone() : caseFoldingFinder(text);
                qsizetype s, e;
                // A query that is not empty can still match an empty text if the finder says so,
                // hence the trial search.
                emptyMatches_ = text.isEmpty() || finder_->find(u"", 0, true, s, e);
                lineFilter_ = !emptyMatches_ && !text.contains(u'"');
            }
            break;
        case SearchMode::RegularExpression:
            regex_.setPattern(text);
            regex_.setPatternOptions(QRegularExpression::UseUnicodePropertiesOption |
                                     (query_.matchCase
                                          ? QRegularExpression::NoPatternOption
                                          : QRegularExpression::CaseInsensitiveOption));
            // An invalid pattern matches nothing, empty cells included; matchesText and replaced
            // test isValid again for the same reason.
            emptyMatches_ = regex_.isValid() && regex_.match(QString()).hasMatch();
            break;
    }
}

// True only means not ruled out. With case matched, a whole-cell query "Abc" has firstChar_ 65, so
// a cell with lead 66 is refused, while a negative lead other than kEmpty is let through.
bool CellTest::leadMayMatch(int lead) const {
    if (lead == CellRef::kEmpty) return emptyMatches_;
    if (whole_) return whole_->leadFilter()(lead);
    // Exact modes that anchor the start know the first character.
    if (query_.matchCase && firstChar_ >= 0 && lead >= 0 &&
        (query_.mode == SearchMode::WholeCell || query_.mode == SearchMode::StartsWith))
        return lead == firstChar_;
    return true;
}

// The text is looked for anywhere in the line, even when it must start a cell, because a cell can
// begin at any byte. A Maybe from the finder keeps the line.
bool CellTest::lineMayMatch(QByteArrayView line) {
    if (!lineFilter_) return true;
    if (query_.matchCase) return containsBytes(line, utf8_);
    return finder_->scanUtf8(line, false) != FoldedFinder::Verdict::No;
}

std::vector<LineProbe> CellTest::probes() const {
    if (emptyMatches_ || query_.text.isEmpty()) return {};
    if (query_.mode == SearchMode::RegularExpression) return {};
    if (finder_ || wholeProbes_) {
        std::vector<LineProbe> out = finder_ ? finder_->probes() : wholeProbes_->probes();
        // A quote stands doubled in the file, so a closer look at its bytes could miss it.
        if (query_.text.contains(u'"'))
            for (LineProbe& p : out) p.makeCheck = nullptr;
        return out;
    }
    // Case is ignored here and no finder offered probes, so the characters as typed cannot rule a
    // line out.
    if (!query_.matchCase) return {};
    // Compared character for character: each character of the text is in every match.
    constexpr std::size_t kMost = 16;
    std::vector<LineProbe> out;
    std::vector<char16_t> seen;
    for (const QChar ch : query_.text) {
        const char16_t u = ch.unicode();
        // Half of a surrogate pair is no character by itself, and a repeated one adds no new
        // probe: "banana" gives three probes, for b, a and n.
        if (ch.isSurrogate() || std::find(seen.begin(), seen.end(), u) != seen.end()) continue;
        seen.push_back(u);
        out.emplace_back().chars.add(u);
        // Stopping early loses no match, since each probe is valid alone and the rest only widen
        // the choice.
        if (out.size() == kMost) break;
    }
    return out;
}

bool CellTest::matches(const CellRef& cell) {
    if (cell.leadChar() == CellRef::kEmpty) return emptyMatches_;
    if (whole_) return whole_->matches(cell);
    QByteArrayView bytes;
    const bool haveBytes = cell.printableAscii(bytes) || cell.utf8(bytes, scratch_);
    if (haveBytes && query_.matchCase) {
        switch (query_.mode) {
            case SearchMode::WholeCell:
                return bytes == QByteArrayView(utf8_);
            case SearchMode::Contains:
                return containsBytes(bytes, utf8_);
            case SearchMode::StartsWith:
                return bytes.startsWith(utf8_);
            // Patterns run on UTF-16 text, so this mode leaves the switch and ends in matchesText.
            case SearchMode::RegularExpression:
                break;
        }
    }
    if (haveBytes && finder_) {
        const auto verdict = finder_->scanUtf8(bytes, query_.mode == SearchMode::StartsWith);
        // Only Maybe costs a decode of the cell and a full find; Yes and No are final.
        if (verdict != FoldedFinder::Verdict::Maybe) return verdict == FoldedFinder::Verdict::Yes;
    }
    return matchesText(cell.text());
}

bool CellTest::partFound(QStringView text) {
    const bool atStart = query_.mode == SearchMode::StartsWith;
    if (finder_) {
        qsizetype s, e;
        return finder_->find(text, 0, atStart, s, e);
    }
    return atStart ? text.startsWith(query_.text) : text.contains(query_.text);
}

bool CellTest::matchesText(const QString& text) {
    // Uses the same stored answer as matches, so both ways in agree on empty cells.
    if (text.isEmpty()) return emptyMatches_;
    switch (query_.mode) {
        case SearchMode::WholeCell:
            return whole_ ? whole_->matchesText(text) : text == query_.text;
        case SearchMode::Contains:
        case SearchMode::StartsWith:
            return partFound(text);
        case SearchMode::RegularExpression:
            return regex_.isValid() && regex_.match(text).hasMatch();
    }
    return false;
}

std::optional<QString> CellTest::replaced(const QString& text, const QString& replacement) {
    // Replacing finds the matches itself: a text without any comes back unchanged, so no
    // separate test (a second search of the text) is needed but for whole cells.
    QString out;
    if (query_.mode == SearchMode::WholeCell) {
        if (!matchesText(text)) return std::nullopt;
        out = replacement;
    } else if (query_.mode == SearchMode::RegularExpression) {
        if (!regex_.isValid()) return std::nullopt;
        if (text.isEmpty() && !emptyMatches_) return std::nullopt;
        // The replacement may refer to captures here, such as \1; in the other modes it is
        // inserted as written.
        out = QString(text).replace(regex_, replacement);
    } else if (query_.text.isEmpty()) {
        return std::nullopt;  // an empty part is everywhere: nothing sensible to replace
    } else if (!finder_) {
        out = text;
        if (query_.mode == SearchMode::StartsWith) {
            if (!text.startsWith(query_.text)) return std::nullopt;
            out.replace(0, query_.text.size(), replacement);
        } else {
            out.replace(query_.text, replacement, Qt::CaseSensitive);
        }
    } else {
        const bool atStart = query_.mode == SearchMode::StartsWith;
        qsizetype from = 0, s = 0, e = 0;
        out.reserve(text.size() + replacement.size());  // one match: no growing
        // With a case-ignoring finder for "ab" and replacement "-", "xABcab" matches at 1 to 3 and
        // 4 to 6, which builds "x-" and then "x-c-".
        while (from <= text.size() && finder_->find(text, from, atStart, s, e)) {
            out += QStringView(text).mid(from, s - from);
            out += replacement;
            // from must move forward even after an empty match, or the loop would never end. An
            // empty match at the end of the text sets from to size + 1, which stops the loop and
            // skips the tail below.
            from = e > s ? e : s + 1;
            if (e == s && s < text.size()) out += text[s];  // a match of nothing: step past
            if (atStart) break;
        }
        if (from < text.size()) out += QStringView(text).mid(from);
    }
    // Covers both no match and a replacement equal to what it replaces, so callers get a value
    // only for a real change.
    if (out == text) return std::nullopt;
    return out;
}

}  // namespace qg
