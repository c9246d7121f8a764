// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/CollationHints.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>

#include <QCollator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Collation.h"
#include "platform/core/CollationSearch.h"
#include "platform/core/IcuCollator.h"

namespace qg {

namespace {

using Unit = CollationUnit;

bool isPrintable(char16_t ch) {
    return ch >= 0x20 && ch <= 0x7E;
}

// The rules of one locale that the hints rest on, read once from its collator.
class LocaleRules {
  public:
    explicit LocaleRules(const QLocale& locale) {
        collator_ = openIcuCollator(locale);
        if (!collator_ || !readContractions()) return;
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
        if (U_FAILURE(status)) return;
        for (char16_t ch = 0; ch < kLeads; ++ch) {
            lead_[ch] = units(&ch, 1);
            // A character that decomposes starts with its base, which may start a contraction.
            UChar base[8];
            const int32_t size = unorm2_normalize(nfd, &ch, 1, base, 8, &status);
            if (U_FAILURE(status) || size < 1) return;
            leadsContraction_[ch] = contractionStart_[ch] || contractionStart_[base[0]];
            // Its weights depend on its neighbours when any part of it may join a contraction
            // with them, or is a mark that weighs at the first level: marks may be reordered.
            bool depends = contractionStart_[ch];
            for (int32_t i = 0; i < size && !depends; ++i)
                depends = contractionStart_[base[i]] ||
                          (u_getCombiningClass(base[i]) != 0 && hasPrimary(units(&base[i], 1)));
            weightsDepend_[ch] = depends;
        }
        charWeights_ = readCharWeights();
        usable_ = true;
        printablePlain_ = !printableContraction_ && printableCharsArePlain();
    }
    ~LocaleRules() {
        if (collator_) ucol_close(collator_);
    }
    LocaleRules(const LocaleRules&) = delete;
    LocaleRules& operator=(const LocaleRules&) = delete;

    bool usable() const { return usable_; }
    bool printablePlain() const { return printablePlain_; }

    // The units of a text in order, without those that weigh nothing at either level.
    std::vector<Unit> units(const char16_t* text, int size) const {
        return collationUnits(collator_, reinterpret_cast<const UChar*>(text), size);
    }

    static constexpr char16_t kLeads = FindHints::kLeadChars;

    // The primary weight a text starting with ch starts with, whatever follows; 0 when that
    // depends on what follows or ch weighs nothing at the first level.
    quint32 leadPrimary(char16_t ch) const {
        if (leadsContraction_[ch]) return 0;
        const std::vector<Unit>& u = lead_[ch];
        return u.empty() ? 0 : u.front().primary;
    }

    std::shared_ptr<const FindHints::CharWeights::Table> charWeights() const {
        return charWeights_;
    }

    // The printable character whose single unit this is, in lower case, or 0.
    char printableFor(const Unit& unit) const {
        for (char16_t ch = 0x20; ch <= 0x7E; ++ch)
            if (lead_[ch].front() == unit)
                return static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        return 0;
    }

  private:
    // Notes which characters start a contraction or a context rule, and whether one is made of
    // printable characters only.
    bool readContractions() {
        UErrorCode status = U_ZERO_ERROR;
        USet* set = uset_openEmpty();
        ucol_getContractionsAndExpansions(collator_, set, nullptr, true, &status);
        bool ok = U_SUCCESS(status);
        const int32_t count = ok ? uset_getItemCount(set) : 0;
        for (int32_t i = 0; i < count && ok; ++i) {
            UChar32 start = 0, end = 0;
            UChar text[256];
            status = U_ZERO_ERROR;
            const int32_t size = uset_getItem(set, i, &start, &end, text, 256, &status);
            if (U_FAILURE(status)) {
                ok = false;  // a rule too long to read: nothing can be said
            } else if (size > 0) {
                contractionStart_[text[0]] = true;
                bool printable = true;
                for (int32_t k = 0; k < size; ++k) printable = printable && isPrintable(text[k]);
                printableContraction_ = printableContraction_ || printable;
            } else {
                for (UChar32 ch = start; ch <= end && ch < 0x10000; ++ch)
                    contractionStart_[ch] = true;
            }
        }
        uset_close(set);
        return ok;
    }

    static bool hasPrimary(const std::vector<Unit>& units) {
        for (const Unit& u : units)
            if (u.primary) return true;
        return false;
    }

    // The first-level weights of each character that gives the same ones wherever it stands.
    std::shared_ptr<const FindHints::CharWeights::Table> readCharWeights() const {
        auto table = std::make_shared<FindHints::CharWeights::Table>();
        for (char16_t ch = 0; ch < kLeads; ++ch) {
            if (weightsDepend_[ch]) continue;
            FindHints::CharWeights& w = (*table)[ch];
            w.count = 0;
            for (const Unit& u : lead_[ch]) {
                if (!u.primary) continue;
                if (w.count == w.weight.size()) {
                    w.count = FindHints::CharWeights::kDepends;  // too many to keep
                    break;
                }
                w.weight[w.count++] = u.primary;
            }
        }
        return table;
    }

    // Each printable character is one unit with weights at both levels, and two of them share a
    // unit exactly when they are the same letter in either case.
    bool printableCharsArePlain() const {
        for (char16_t ch = 0x20; ch <= 0x7E; ++ch) {
            const std::vector<Unit>& u = lead_[ch];
            if (u.size() != 1 || u.front().primary == 0 || u.front().secondary == 0) return false;
        }
        auto lower = [](char16_t ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; };
        for (char16_t a = 0x20; a <= 0x7E; ++a)
            for (char16_t b = 0x20; b < a; ++b)
                if ((lead_[a].front() == lead_[b].front()) != (lower(a) == lower(b))) return false;
        return true;
    }

    UCollator* collator_ = nullptr;
    bool usable_ = false;
    bool printablePlain_ = false;
    bool printableContraction_ = false;
    std::vector<bool> contractionStart_ = std::vector<bool>(0x10000);  // by UTF-16 unit
    std::array<bool, kLeads> leadsContraction_{};
    std::array<bool, kLeads> weightsDepend_{};
    std::shared_ptr<const FindHints::CharWeights::Table> charWeights_;
    std::array<std::vector<Unit>, kLeads> lead_;
};

std::shared_ptr<const LocaleRules> rulesFor(const QLocale& locale) {
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const LocaleRules>> known;
    const std::lock_guard<std::mutex> lock(mutex);
    auto& rules = known[locale.bcp47Name()];
    if (!rules) rules = std::make_shared<const LocaleRules>(locale);
    return rules;
}

// Texts whose marks are not in canonical order may be weighed differently by collators that do
// not normalise; such texts get no hints.
bool inCanonicalOrder(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* fcd = unorm2_getInstance(nullptr, "nfc", UNORM2_FCD, &status);
    if (U_FAILURE(status)) return false;
    const bool normal = unorm2_isNormalized(fcd, reinterpret_cast<const UChar*>(text.utf16()),
                                            static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status) && normal;
}

}  // namespace

namespace {

FindHints weightHints(const QString& text) {
    const QCollator collator = userCollator();
    // The reasoning below holds for collators that ignore case and weigh a text as its units.
    if (text.isEmpty() || collator.compare(u"a", u"A") != 0 || !inCanonicalOrder(text)) return {};
    const std::shared_ptr<const LocaleRules> rules = rulesFor(collator.locale());
    if (!rules->usable()) return {};
    const std::vector<Unit> units = rules->units(reinterpret_cast<const char16_t*>(text.utf16()),
                                                 static_cast<int>(text.size()));

    FindHints hints;
    // Equal texts have the same primary weights, so a cell's first one must be the text's.
    quint32 first = 0;
    for (const Unit& u : units)
        if (u.primary) {
            first = u.primary;
            break;
        }
    for (char16_t ch = 0; ch < FindHints::kLeadChars; ++ch) {
        const quint32 lead = rules->leadPrimary(ch);
        hints.leadMayMatch[ch] = lead == 0 || lead == first;
    }
    hints.charWeights = rules->charWeights();
    for (const Unit& u : units)
        if (u.primary) hints.textWeights.push_back(u.primary);

    if (!rules->printablePlain()) return hints;
    // A printable ASCII cell is one unit per character, each with both weights; the text equals
    // it only when its own units are the same ones in the same order.
    QByteArray ascii;
    for (const Unit& u : units) {
        const char ch = u.primary ? rules->printableFor(u) : 0;
        if (!ch) {
            hints.printable = FindHints::PrintableCells::NoneEqual;
            return hints;
        }
        ascii.append(ch);
    }
    // The collator has the last word: if it disagrees, these rules are not its rules.
    if (collator.compare(text, QString::fromLatin1(ascii)) != 0) return {};
    hints.printable = FindHints::PrintableCells::EqualIgnoringCase;
    hints.asciiText = ascii;
    return hints;
}

}  // namespace

FindHints collationFindHints(const QString& text) {
    FindHints hints = weightHints(text);
    // A cell equal to the text holds it as a part: the lines of a file that cannot hold it as a
    // part are ruled out for whole cells too.
    if (!text.isEmpty()) hints.finder = collationFinder(text);
    return hints;
}

}  // namespace qg
