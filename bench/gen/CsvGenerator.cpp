// SPDX-License-Identifier: GPL-3.0-or-later
#include "gen/CsvGenerator.h"

#include <cstdio>

namespace qgbench {

namespace {

// splitmix64: tiny, fast and the same everywhere.
class Random {
  public:
    // The whole state is one 64-bit number, so a generator costs next to nothing to make, and
    // row() and recordRow() can start a new one for each row.
    explicit Random(std::uint64_t state) : state_(state) {}
    std::uint64_t next() {
        // The state moves on by a fixed odd step and the lines below scatter its bits. Unsigned
        // arithmetic wraps modulo 2^64 by the language's rules, so the overflow here is intended.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    std::uint32_t below(std::uint32_t n) {
        // Scales the upper 32 bits down to the range instead of taking a remainder; the product of
        // two 32-bit values fits in 64 bits. With n = 100 and an upper half of 0x80000000 the
        // result is 50.
        return static_cast<std::uint32_t>((next() >> 32) * n >> 32);
    }
    // below(100) gives 0 to 99, so chance(30) holds for 0 to 29. One draw is spent whether it
    // holds or not.
    bool chance(std::uint32_t percent) { return below(100) < percent; }
    template <std::size_t N>
    const char* pick(const char* const (&items)[N]) {
        // N comes from the array itself, so a list can grow without a count to update. A changed
        // length changes the rows made from a given seed, though.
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

// The second shape's own lists.
const char* const Customers[] = {"Åsa Lindqvist", "Jürgen Weiß", "Zoé Lemaître",   "Ólafur Þórsson",
                                 "Çağla Öztürk",  "Ewa Wróbel",  "Tomás Núñez",    "Dvořák Jiří",
                                 "Ngô Bảo Châu",  "Søren Kierk", "陳大文",         "王小明",
                                 "佐藤健",        "김민준",      "Ιωάννης Παππάς", "Анна Петрова",
                                 "Li Wei",        "Mary Smith",  "José Álvarez",   "Chloë Brontë",
                                 "Ève Duchêne",   "Iñaki Goñi",  "Łucja Ząbek",    "Mörk Ågren"};
const char* const Countries[] = {"Deutschland", "France",  "España", "Österreich", "日本",
                                 "中国",        "Sverige", "Polska", "Česko",      "Ελλάδα"};
const char* const Streets[] = {"rue de l'Église", "Hauptstraße", "Calle Mayor", "Storgatan",
                               "ul. Długa",       "銀座通り",    "Via Roma",    "Main Street"};
const char* const Towns[] = {"Paris", "Köln", "Sevilla", "Göteborg", "Gdańsk", "東京", "Bologna"};
const char* const Categories[] = {"électronique", "jardin", "Bücher", "家具", "alimentación",
                                  "santé",        "toys",   "café",   "文具", ""};
const char* const Phrases[] = {"livraison retardée",
                               "zu spät",
                               "entregado",
                               "返品",
                               "très bien",
                               "naïve",
                               "déjà vu",
                               "coöperate",
                               "申し訳ありません",
                               "okay",
                               "prüfen bitte",
                               "señal",
                               "fragile",
                               "über",
                               "smörgåsbord",
                               "crème brûlée"};
const char* const Codes[] = {"A1", "B2", "C3", "D4", "E5", "F6"};

std::string number(std::uint64_t v) {
    return std::to_string(v);
}

// Draws the whole part and the hundredths apart, so no floating point is involved. maxWhole is
// exclusive: 1000000 gives 0.00 to 999999.99, with a minus sign in about one of ten values when
// negatives are allowed.
std::string fixed2(Random& rnd, std::uint32_t maxWhole, bool maybeNegative) {
    char buf[32];
    const bool negative = maybeNegative && rnd.chance(10);
    std::snprintf(buf, sizeof buf, "%s%u.%02u", negative ? "-" : "", rnd.below(maxWhole),
                  rnd.below(100));
    return buf;
}

// One blank goes between words and none at the ends; n of 0 gives an empty string.
std::string words(Random& rnd, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        s += rnd.pick(Words);
    }
    return s;
}

}  // namespace

CsvGenerator::CsvGenerator(char separator, std::uint64_t seed, Shape shape, bool quoteAll)
    : sep_(separator), seed_(seed), shape_(shape), quoteAll_(quoteAll) {}

// The names must stand in the order in which row() or recordRow() fills the fields, and there must
// be Columns of them in both shapes.
std::vector<std::string> CsvGenerator::headingOf() const {
    if (shape_ == Shape::Records)
        return {"entered", "id",       "customer", "country", "address",
                "amount",  "category", "comment",  "code",    "checked"};
    return heading();
}

std::vector<std::string> CsvGenerator::heading() {
    return {"id", "code", "name", "city", "amount", "quantity", "date", "note", "flag", "ratio"};
}

std::vector<std::string> CsvGenerator::row(std::uint64_t i) const {
    if (shape_ == Shape::Records) return recordRow(i);
    // Adding i to the multiplied seed gives the rows of one document different starting states,
    // and the generator's mixing hides that they are neighbours.
    Random rnd(seed_ * 0x100000001B3ull + i);
    std::vector<std::string> f(Columns);
    // Ids count from 1 while i counts from 0.
    f[0] = number(i + 1);
    char buf[48];
    // Two capital letters, a hyphen and six digits padded with zeros: 42 becomes 000042.
    std::snprintf(buf, sizeof buf, "%c%c-%06u", 'A' + rnd.below(26), 'A' + rnd.below(26),
                  rnd.below(1000000));
    f[1] = buf;
    // Names: "Last, First" holds the separator; some start in lower case to test case folding.
    std::string last = rnd.pick(LastNames);
    // Adding 32 turns an ASCII capital into its small letter, 'S' (83) into 's' (115). The range
    // test leaves out names such as "Ødegård", whose first byte is part of a UTF-8 sequence and
    // must not be changed alone.
    if (rnd.chance(8) && last[0] >= 'A' && last[0] <= 'Z')
        last[0] = static_cast<char>(last[0] + 32);
    f[2] = rnd.chance(30) ? last + ", " + rnd.pick(FirstNames) : last + " " + rnd.pick(FirstNames);
    f[3] = rnd.pick(Cities);
    f[4] = fixed2(rnd, 1000000, true);
    f[5] = number(rnd.below(1000));
    // Days stop at 28 so that the date exists in February too; the years run from 1990 to 2025.
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", 1990 + rnd.below(36), 1 + rnd.below(12),
                  1 + rnd.below(28));
    f[6] = buf;
    // One draw is cut into bands of 5, 5, 5 and 85 in a hundred. The tests must stay in rising
    // order, as each relies on the ones before it having failed.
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

std::vector<std::string> CsvGenerator::recordRow(std::uint64_t i) const {
    // The seed is mixed with other constants than in row(), so the same seed starts the two shapes
    // from different states. The multiplier of i is odd, which keeps different rows at different
    // states.
    Random rnd((seed_ ^ 0x5EC0D5ull) * 0x9E3779B97F4A7C15ull + i * 0xD6E8FEB86659FD93ull);
    std::vector<std::string> f(Columns);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u", 2015 + rnd.below(11),
                  1 + rnd.below(12), 1 + rnd.below(28), rnd.below(24), rnd.below(60));
    f[0] = buf;
    // Ids with leading zeros: the zeros are text, so they must sort as text and stay as written.
    std::snprintf(buf, sizeof buf, "%010u", rnd.below(4000000000u));
    // The number is drawn before the blank is decided. Its limit of 4,000,000,000 fits 32 bits and
    // leaves at most ten digits, so a filled id has exactly ten characters.
    f[1] = rnd.chance(3) ? std::string() : std::string(buf);
    f[2] = rnd.pick(Customers);
    f[3] = rnd.pick(Countries);
    // Addresses hold a comma and, now and then, a line break.
    std::string address = std::to_string(1 + rnd.below(200)) + ", " + rnd.pick(Streets);
    address += rnd.chance(20) ? "\n" : ", ";
    address += rnd.pick(Towns);
    // About one address in ten is dropped after it was built, so its draws are spent all the same.
    f[4] = rnd.chance(10) ? std::string() : address;
    // Amounts with a decimal comma, as many European programs write them.
    std::snprintf(buf, sizeof buf, "%u,%02u", rnd.below(100000), rnd.below(100));
    f[5] = buf;
    f[6] = rnd.pick(Categories);
    const std::uint32_t kind = rnd.below(100);
    if (kind < 20) {
        f[7] = "";
    } else {
        std::string text = rnd.pick(Phrases);
        // Adds none, one or two further phrases to the first.
        for (int n = static_cast<int>(rnd.below(3)); n > 0; --n) {
            text += ' ';
            text += rnd.pick(Phrases);
        }
        // Kinds 20 to 27, 8 in a hundred, get quotes and a comma in one field, so that
        // appendLine() has to enclose the field and double its quotes.
        if (kind < 28) text = "\"" + text + "\", " + rnd.pick(Phrases);
        f[7] = text;
    }
    f[8] = rnd.chance(40) ? std::string() : std::string(rnd.pick(Codes));
    // Two draws at most: seven in ten cells stay empty, and the rest split evenly between the two
    // marks.
    f[9] = rnd.chance(70) ? std::string() : std::string(rnd.chance(50) ? "x" : "✓");
    return f;
}

void CsvGenerator::appendLine(std::string& out, const std::vector<std::string>& fields) const {
    for (std::size_t c = 0; c < fields.size(); ++c) {
        if (c) out += sep_;
        const std::string& f = fields[c];
        bool quote = quoteAll_;
        // One character that needs quoting settles it for the field, so the scan stops there. With
        // quoteAll the flag is set already and the scan changes nothing.
        for (const char ch : f) {
            // The second shape also quotes the other separators, as the program's writer does.
            const bool other = shape_ == Shape::Records && sep_ != '\t' &&
                               (ch == ',' || ch == ';' || ch == '\t' || ch == '|');
            if (ch == sep_ || ch == '"' || ch == '\r' || ch == '\n' || (sep_ == ';' && ch == ' ') ||
                other) {
                quote = true;
                break;
            }
        }
        if (!quote) {
            out += f;
            continue;
        }
        // The field is copied with its quotes doubled: said "box" is written as "said ""box""".
        // Line breaks inside go out as they are.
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
    // An estimate to spare most of the regrowing; the string still grows by itself when the rows
    // turn out longer.
    out.reserve(static_cast<std::size_t>(rows) * 104 + 128);
    appendLine(out, headingOf());
    for (std::uint64_t i = 0; i < rows; ++i) appendLine(out, row(i));
    return out;
}

}  // namespace qgbench
