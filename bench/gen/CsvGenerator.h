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
class CsvGenerator {
  public:
    static constexpr int Columns = 10;
    static constexpr std::uint64_t DefaultSeed = 20261216;

    explicit CsvGenerator(char separator = ',', std::uint64_t seed = DefaultSeed);

    // The heading line's fields.
    static std::vector<std::string> heading();
    // The fields of data row i (0-based); each row depends on the seed and i only.
    std::vector<std::string> row(std::uint64_t i) const;
    // Appends one line as a CSV writer that quotes only when needed would write it, ending in
    // CR LF: a field is quoted when it holds the separator, a quote, CR or LF (or, with ";", a
    // space), with inner quotes doubled.
    void appendLine(std::string& out, const std::vector<std::string>& fields) const;
    // The whole document: the heading and rows data rows.
    std::string document(std::uint64_t rows) const;

  private:
    char sep_;
    std::uint64_t seed_;
};

}  // namespace qgbench
