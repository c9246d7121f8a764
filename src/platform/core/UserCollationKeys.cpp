// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/UserCollationKeys.h"

#include <unicode/uset.h>

#include <QHash>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Collation.h"
#include "platform/core/IcuCollator.h"

namespace qg {

namespace {

// ICU's key of a text as bytes, without the zero byte that ends it.
std::string icuKey(const UCollator* collator, const UChar* chars, int32_t size) {
    std::string key(64, '\0');
    auto* out = reinterpret_cast<uint8_t*>(key.data());
    int32_t length = ucol_getSortKey(collator, chars, size, out, static_cast<int32_t>(key.size()));
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(length));
        out = reinterpret_cast<uint8_t*>(key.data());
        length = ucol_getSortKey(collator, chars, size, out, length);
    }
    key.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return key;
}

std::string icuKey(const UCollator* collator, std::string_view ascii) {
    std::vector<UChar> chars(ascii.begin(), ascii.end());
    return icuKey(collator, chars.data(), static_cast<int32_t>(chars.size()));
}

// Keys of printable-ASCII texts put together from a table, without ICU: with case ignored, such
// a text's key is its characters' first-level weights one after another, a 01 byte, and the
// second-level part, which depends only on how many weights came before. The table is made from
// ICU's own keys and used only for a locale where every pair of characters and a set of longer
// texts come out exactly as ICU makes them, and no rule of the locale joins ASCII characters.
class AsciiKeys {
  public:
    static std::shared_ptr<const AsciiKeys> make(const UCollator* collator) {
        auto table = std::make_shared<AsciiKeys>();
        return table->build(collator) ? table : nullptr;
    }

    bool append(std::string_view text, std::string& out) const {
        std::size_t units = 0, size = 0;
        for (const char ch : text) {
            const Weight& w = weights_[static_cast<unsigned char>(ch) - kFirst];
            units += w.units;
            size += w.size;
        }
        if (units >= secondary_.size()) return false;
        const std::string& second = secondary_[units];
        const std::size_t at = out.size();
        const std::size_t end = at + size + 1 + second.size();
        out.resize(end + sizeof(Weight::bytes));  // whole weights are copied, then cut
        char* p = out.data() + at;
        for (const char ch : text) {
            const Weight& w = weights_[static_cast<unsigned char>(ch) - kFirst];
            std::memcpy(p, w.bytes, sizeof w.bytes);
            p += w.size;
        }
        *p++ = '\x01';
        std::memcpy(p, second.data(), second.size());
        out.resize(end);
        return true;
    }

  private:
    static constexpr int kFirst = 0x20, kCount = 0x5F;
    static constexpr std::size_t kMaxUnits = 512;

    bool build(const UCollator* collator) {
        if (joinsAscii(collator)) return false;
        // The second-level part after n weights, from runs of a letter that has one.
        const std::string one = icuKey(collator, "a");
        const std::size_t split = one.find('\x01');
        if (split == std::string::npos || split == 0) return false;
        std::string run;
        secondary_.push_back(afterFirstLevel(icuKey(collator, "")));
        for (std::size_t n = 1; n < kMaxUnits; ++n) {
            run += 'a';
            const std::string key = icuKey(collator, run);
            if (key.size() < n * split || key.compare(0, split, one, 0, split) != 0) return false;
            secondary_.push_back(key.substr(n * split + 1));
        }
        for (int c = 0; c < kCount; ++c) {
            const std::string key = icuKey(collator, std::string(1, static_cast<char>(kFirst + c)));
            const std::size_t at = key.find('\x01');
            if (at == std::string::npos) return false;
            if (at > sizeof(Weight::bytes)) return false;
            Weight& w = weights_[c];
            std::memcpy(w.bytes, key.data(), at);
            w.size = static_cast<unsigned char>(at);
            const std::string second = key.substr(at + 1);
            bool known = false;
            for (std::size_t n = 0; n < 4 && !known; ++n) {
                if (secondary_[n] == second) {
                    w.units = static_cast<unsigned char>(n);
                    known = true;
                }
            }
            if (!known) return false;
        }
        // Every pair, and longer texts of a fixed sequence, as ICU makes them.
        std::string text, mine;
        for (int a = 0; a < kCount; ++a) {
            for (int b = 0; b < kCount; ++b) {
                text = {static_cast<char>(kFirst + a), static_cast<char>(kFirst + b)};
                mine.clear();
                if (!append(text, mine) || mine != icuKey(collator, text)) return false;
            }
        }
        quint32 state = 12345;
        for (int i = 0; i < 500; ++i) {
            text.clear();
            for (int n = 3 + i % 40; n > 0; --n) {
                state = state * 1103515245u + 12345u;
                text += static_cast<char>(kFirst + (state >> 16) % kCount);
            }
            mine.clear();
            if (!append(text, mine) || mine != icuKey(collator, text)) return false;
        }
        return true;
    }

    static std::string afterFirstLevel(const std::string& key) {
        const std::size_t at = key.find('\x01');
        return at == std::string::npos ? std::string() : key.substr(at + 1);
    }

    // Whether the locale has a contraction or a context rule made of printable ASCII only (as
    // "ch" in Czech): then a text's weights are not its characters' one after another.
    static bool joinsAscii(const UCollator* collator) {
        UErrorCode status = U_ZERO_ERROR;
        USet* contractions = uset_openEmpty();
        ucol_getContractionsAndExpansions(collator, contractions, nullptr, true, &status);
        bool joins = U_FAILURE(status);
        const int32_t items = uset_getItemCount(contractions);
        std::vector<UChar> chars(64);
        for (int32_t i = 0; i < items && !joins; ++i) {
            UChar32 start = 0, end = 0;
            status = U_ZERO_ERROR;
            const int32_t length = uset_getItem(contractions, i, &start, &end, chars.data(),
                                                static_cast<int32_t>(chars.size()), &status);
            if (U_FAILURE(status)) {
                joins = true;
                break;
            }
            if (length == 0) continue;  // a range of single characters
            bool ascii = true;
            for (int32_t k = 0; k < length; ++k)
                ascii = ascii && chars[k] >= kFirst && chars[k] < kFirst + kCount;
            joins = ascii;
        }
        uset_close(contractions);
        return joins;
    }

    // A character's first-level weights and how many of them it has.
    struct Weight {
        char bytes[4] = {};
        unsigned char size = 0, units = 0;
    };
    std::array<Weight, kCount> weights_{};
    std::vector<std::string> secondary_;  // by the number of weights before it
};

// One table per locale, made when it is first asked for.
std::shared_ptr<const AsciiKeys> asciiKeysFor(const QLocale& locale, const UCollator* collator) {
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const AsciiKeys>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    const QString name = locale.bcp47Name();
    const auto known = tables.find(name);
    if (known != tables.end()) return known->second;
    auto table = AsciiKeys::make(collator);
    tables.emplace(name, table);
    return table;
}

class IcuKeyWriter : public CollationKeys::Writer {
  public:
    IcuKeyWriter(UCollator* collator, std::shared_ptr<const AsciiKeys> ascii)
        : collator_(collator), buffer_(256), ascii_(std::move(ascii)) {}
    ~IcuKeyWriter() override { ucol_close(collator_); }
    IcuKeyWriter(const IcuKeyWriter&) = delete;
    IcuKeyWriter& operator=(const IcuKeyWriter&) = delete;

    void append(QStringView text, std::string& out) override {
        const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
        const auto size = static_cast<int32_t>(text.size());
        int32_t length = ucol_getSortKey(collator_, chars, size, buffer_.data(),
                                         static_cast<int32_t>(buffer_.size()));
        if (length > static_cast<int32_t>(buffer_.size())) {
            buffer_.resize(static_cast<std::size_t>(length));
            length = ucol_getSortKey(collator_, chars, size, buffer_.data(), length);
        }
        // The key ends with a zero byte that no key holds elsewhere: byte order needs none.
        if (length > 0)
            out.append(reinterpret_cast<const char*>(buffer_.data()),
                       static_cast<std::size_t>(length - 1));
    }
    bool appendAscii(std::string_view text, std::string& out) override {
        return ascii_ && ascii_->append(text, out);
    }

  private:
    UCollator* collator_;
    std::vector<uint8_t> buffer_;
    std::shared_ptr<const AsciiKeys> ascii_;
};

class IcuCollationKeys : public CollationKeys {
  public:
    IcuCollationKeys(const QLocale& locale, std::shared_ptr<const AsciiKeys> ascii)
        : locale_(locale), ascii_(std::move(ascii)) {}

    std::unique_ptr<Writer> writer() const override {
        // A collator of its own for each thread.
        UCollator* collator = openIcuCollator(locale_);
        if (!collator) return nullptr;
        return std::make_unique<IcuKeyWriter>(collator, ascii_);
    }

  private:
    QLocale locale_;
    std::shared_ptr<const AsciiKeys> ascii_;
};

}  // namespace

std::unique_ptr<CollationKeys> userCollationKeys() {
    const QLocale locale = userCollator().locale();
    UCollator* probe = openIcuCollator(locale);
    if (!probe) return nullptr;
    auto ascii = asciiKeysFor(locale, probe);
    ucol_close(probe);
    return std::make_unique<IcuCollationKeys>(locale, std::move(ascii));
}

}  // namespace qg
