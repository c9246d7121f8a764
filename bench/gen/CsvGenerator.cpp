// SPDX-License-Identifier: GPL-3.0-or-later
#include "gen/CsvGenerator.h"

#include <cstdio>

namespace qgbench {

namespace {

// splitmix64: tiny, fast and the same everywhere.
class Random {
  public:
    explicit Random(std::uint64_t state) : state_(state) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    std::uint32_t below(std::uint32_t n) {
        return static_cast<std::uint32_t>((next() >> 32) * n >> 32);
    }
    bool chance(std::uint32_t percent) { return below(100) < percent; }
    template <std::size_t N>
    const char* pick(const char* const (&items)[N]) {
        return items[below(static_cast<std::uint32_t>(N))];
    }

  private:
    std::uint64_t state_;
};

const char* const LastNames[] = {
    "Smith",    "Johnson",   "Müller", "García", "Dubois",       "Rossi",   "Nowak",   "Jensen",
    "Ødegård",  "Kowalski",  "Novák",  "Yılmaz", "Papadopoulos", "Silva",   "Brown",   "Lefèvre",
    "Schmidt",  "Andersson", "Ivanov", "O'Neil", "van Dijk",     "Søren",   "Łukasik", "Martin",
    "Nakamura", "Björk",     "Costa",  "Taylor", "Żak",          "Fischer", "Moreau",  "Wilson"};
const char* const FirstNames[] = {"Ann",   "Bob",  "Chloé", "Dmitri", "Eva",   "François",
                                  "Greta", "Hiro", "Inès",  "Jan",    "Kai",   "Lena",
                                  "Maël",  "Nora", "Olaf",  "Petra",  "Quinn", "Zoë"};
const char* const Cities[] = {"Paris", "Berlin",   "München", "Zürich", "København", "Wien",
                              "Oslo",  "Kraków",   "Lisboa",  "Praha",  "São Paulo", "Québec",
                              "Rome",  "New York", "Dublin",  "Malmö",  "Αθήνα",     "東京"};
const char* const Words[] = {"order", "late",    "paid",   "check",   "box",    "blue",
                             "small", "urgent",  "return", "gift",    "spare",  "café",
                             "naïve", "résumé",  "extra",  "fragile", "glass",  "window",
                             "door",  "invoice", "north",  "south",   "office", "storage"};
const char* const Flags[] = {"true", "false", "yes", "no", ""};

std::string number(std::uint64_t v) {
    return std::to_string(v);
}

std::string fixed2(Random& rnd, std::uint32_t maxWhole, bool maybeNegative) {
    char buf[32];
    const bool negative = maybeNegative && rnd.chance(10);
    std::snprintf(buf, sizeof buf, "%s%u.%02u", negative ? "-" : "", rnd.below(maxWhole),
                  rnd.below(100));
    return buf;
}

std::string words(Random& rnd, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += rnd.pick(Words);
    }
    return s;
}

}  // namespace

CsvGenerator::CsvGenerator(char separator, std::uint64_t seed) : sep_(separator), seed_(seed) {}

std::vector<std::string> CsvGenerator::heading() {
    return {"id", "code", "name", "city", "amount", "quantity", "date", "note", "flag", "ratio"};
}

std::vector<std::string> CsvGenerator::row(std::uint64_t i) const {
    Random rnd(seed_ * 0x100000001B3ull + i);
    std::vector<std::string> f(Columns);
    f[0] = number(i + 1);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%c%c-%06u", 'A' + rnd.below(26), 'A' + rnd.below(26),
                  rnd.below(1000000));
    f[1] = buf;
    // Names: "Last, First" holds the separator; some start in lower case to test case folding.
    std::string last = rnd.pick(LastNames);
    if (rnd.chance(8) && last[0] >= 'A' && last[0] <= 'Z')
        last[0] = static_cast<char>(last[0] + 32);
    f[2] = rnd.chance(30) ? last + ", " + rnd.pick(FirstNames) : last + " " + rnd.pick(FirstNames);
    f[3] = rnd.pick(Cities);
    f[4] = fixed2(rnd, 1000000, true);
    f[5] = number(rnd.below(1000));
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", 1990 + rnd.below(36), 1 + rnd.below(12),
                  1 + rnd.below(28));
    f[6] = buf;
    const std::uint32_t kind = rnd.below(100);
    if (kind < 5)  // a line break inside the field
        f[7] = words(rnd, 2) + "\r\n" + words(rnd, 2);
    else if (kind < 10)  // quotes inside the field
        f[7] = "said \"" + words(rnd, 1) + "\" " + words(rnd, 2);
    else if (kind < 15)
        f[7] = "";
    else
        f[7] = words(rnd, 3 + static_cast<int>(rnd.below(3)));
    f[8] = rnd.pick(Flags);
    std::snprintf(buf, sizeof buf, "0.%04u", rnd.below(10000));
    f[9] = buf;
    return f;
}

void CsvGenerator::appendLine(std::string& out, const std::vector<std::string>& fields) const {
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (c) out += sep_;
        const std::string& f = fields[c];
        bool quote = false;
        for (const char ch : f) {
            if (ch == sep_ || ch == '"' || ch == '\r' || ch == '\n' || (sep_ == ';' && ch == ' ')) {
                quote = true;
                break;
            }
        }
        if (!quote) {
            out += f;
            continue;
        }
        out += '"';
        for (const char ch : f) {
            if (ch == '"') out += '"';
            out += ch;
        }
        out += '"';
    }
    out += "\r\n";
}

std::string CsvGenerator::document(std::uint64_t rows) const {
    std::string out;
    out.reserve(static_cast<std::size_t>(rows) * 104 + 128);
    appendLine(out, heading());
    for (std::uint64_t i = 0; i < rows; ++i) appendLine(out, row(i));
    return out;
}

}  // namespace qgbench
