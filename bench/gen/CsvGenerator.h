// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qgbench {

// Deterministic test documents: a heading line and then rows of 10 fields mixing numbers, words,
// dates and free text. Some fields hold the separator, a line break, doubled quotes or non-ASCII
// letters (UTF-8). A row is about 100 bytes. The same seed always gives the same bytes, on any
// platform: the generator uses its own random numbers, never the standard distributions.
//
// A second shape, Records, is made independently of the first: ids with leading zeros, names and
// words with accents and CJK, addresses holding commas and line breaks, many empty cells, about
// 114 bytes a row. Its columns 1 (ids), 2 (few distinct names) and 7 (free text) are the ones the
// sort phases of the bench use, as in the first shape.
class CsvGenerator {
  public:
    static constexpr int Columns = 10;
    static constexpr std::uint64_t DefaultSeed = 20261216;
    enum class Shape { Orders, Records };

    explicit CsvGenerator(char separator = ',', std::uint64_t seed = DefaultSeed,
                          Shape shape = Shape::Orders, bool quoteAll = false);

    // The heading line's fields of the first shape, and of this generator's shape.
    static std::vector<std::string> heading();
    std::vector<std::string> headingOf() const;
    // The fields of data row i (0-based); each row depends on the seed and i only.
    std::vector<std::string> row(std::uint64_t i) const;
    // Appends one line as a CSV writer that quotes only when needed would write it, ending in
    // CR LF: a field is quoted when it holds the separator, a quote, CR or LF (or, with ";", a
    // space), with inner quotes doubled. With quoteAll every field is quoted, as some programs
    // write CSV.
    void appendLine(std::string& out, const std::vector<std::string>& fields) const;
    // The whole document: the heading and rows data rows.
    std::string document(std::uint64_t rows) const;

  private:
    std::vector<std::string> recordRow(std::uint64_t i) const;

    char sep_;
    std::uint64_t seed_;
    Shape shape_;
    bool quoteAll_;
};

}  // namespace qgbench
