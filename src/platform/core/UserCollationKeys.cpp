// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/UserCollationKeys.h"

#include <vector>

#include "core/Collation.h"
#include "platform/core/IcuCollator.h"

namespace qg {

namespace {

class IcuKeyWriter : public CollationKeys::Writer {
  public:
    explicit IcuKeyWriter(UCollator* collator) : collator_(collator), buffer_(256) {}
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

  private:
    UCollator* collator_;
    std::vector<uint8_t> buffer_;
};

class IcuCollationKeys : public CollationKeys {
  public:
    explicit IcuCollationKeys(const QLocale& locale) : locale_(locale) {}

    std::unique_ptr<Writer> writer() const override {
        // A collator of its own for each thread.
        UCollator* collator = openIcuCollator(locale_);
        if (!collator) return nullptr;
        return std::make_unique<IcuKeyWriter>(collator);
    }

  private:
    QLocale locale_;
};

}  // namespace

std::unique_ptr<CollationKeys> userCollationKeys() {
    const QLocale locale = userCollator().locale();
    UCollator* probe = openIcuCollator(locale);
    if (!probe) return nullptr;
    ucol_close(probe);
    return std::make_unique<IcuCollationKeys>(locale);
}

}  // namespace qg
