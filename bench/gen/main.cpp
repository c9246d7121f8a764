// SPDX-License-Identifier: GPL-3.0-or-later
// qg_bench_gen ROWS OUT [--separator ,|;] [--seed N] [--shape orders|records] [--quote all]:
// writes a test document.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gen/CsvGenerator.h"

// Writes a generated CSV document to a file from the command line. The arguments are checked
// first, so a mistake in them ends with exit code 2 before the output file is created or emptied.
// A CsvGenerator then makes the heading and the rows one by one, and they gather in a string that
// goes to the file in blocks. Failures to create or write the file give exit code 1.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s ROWS OUT.csv [--separator ,|;] [--seed N] "
                     "[--shape orders|records] [--quote all]\n",
                     argv[0]);
        return 2;
    }
    const unsigned long long rows = std::strtoull(argv[1], nullptr, 10);
    const char* path = argv[2];
    char sep = ',';
    std::uint64_t seed = qgbench::CsvGenerator::DefaultSeed;
    auto shape = qgbench::CsvGenerator::Shape::Orders;
    bool quoteAll = false;
    // Options come as pairs of a name and a value. A known name with a value it does not accept
    // falls through to the error at the end of the chain.
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--separator") == 0 && std::strlen(argv[i + 1]) == 1)
            sep = argv[i + 1][0];
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--shape") == 0 && std::strcmp(argv[i + 1], "orders") == 0)
            shape = qgbench::CsvGenerator::Shape::Orders;
        else if (std::strcmp(argv[i], "--shape") == 0 && std::strcmp(argv[i + 1], "records") == 0)
            shape = qgbench::CsvGenerator::Shape::Records;
        else if (std::strcmp(argv[i], "--quote") == 0 && std::strcmp(argv[i + 1], "all") == 0)
            quoteAll = true;
        else {
            std::fprintf(stderr, "unknown option %s %s\n", argv[i], argv[i + 1]);
            return 2;
        }
    }
    if (sep != ',' && sep != ';') {
        std::fprintf(stderr, "separator must be , or ;\n");
        return 2;
    }
    // Binary mode keeps the CR LF line ends as the generator made them.
    std::FILE* out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "cannot create %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    // Written in blocks so that a 10,000,000-row file needs no gigabyte of memory.
    const qgbench::CsvGenerator gen(sep, seed, shape, quoteAll);
    std::string block;
    bool ok = true;
    gen.appendLine(block, gen.headingOf());
    for (unsigned long long i = 0; ok && i < rows; ++i) {
        gen.appendLine(block, gen.row(i));
        // A block is written once it reaches 1 MiB, so it can exceed that by part of a line.
        if (block.size() >= (1u << 20)) {
            ok = std::fwrite(block.data(), 1, block.size(), out) == block.size();
            block.clear();
        }
    }
    // The rest that never filled a block.
    if (ok) ok = std::fwrite(block.data(), 1, block.size(), out) == block.size();
    // fclose() writes out what stdio still buffers, so a full disk may show up only here.
    if (std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "cannot write %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    return 0;
}
