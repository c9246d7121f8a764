// SPDX-License-Identifier: GPL-3.0-or-later
// qg_bench_gen ROWS OUT [--separator ,|;] [--seed N]: writes a test document.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gen/CsvGenerator.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ROWS OUT.csv [--separator ,|;] [--seed N]\n", argv[0]);
        return 2;
    }
    const unsigned long long rows = std::strtoull(argv[1], nullptr, 10);
    const char* path = argv[2];
    char sep = ',';
    std::uint64_t seed = qgbench::CsvGenerator::DefaultSeed;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--separator") == 0 && std::strlen(argv[i + 1]) == 1)
            sep = argv[i + 1][0];
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (sep != ',' && sep != ';') {
        std::fprintf(stderr, "separator must be , or ;\n");
        return 2;
    }
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "cannot create %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    // Written in blocks so that a 10,000,000-row file needs no gigabyte of memory.
    const qgbench::CsvGenerator gen(sep, seed);
    std::string block;
    bool ok = true;
    gen.appendLine(block, qgbench::CsvGenerator::heading());
    for (unsigned long long i = 0; ok && i < rows; ++i) {
        gen.appendLine(block, gen.row(i));
        if (block.size() >= (1u << 20)) {
            ok = std::fwrite(block.data(), 1, block.size(), out) == block.size();
            block.clear();
        }
    }
    if (ok) ok = std::fwrite(block.data(), 1, block.size(), out) == block.size();
    if (std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    return 0;
}
