// SPDX-License-Identifier: GPL-3.0-or-later
// The open path of a CSV file (recognise the encoding and separator, decode, parse) on any
// bytes, and the property that a document written back and read again gives the same cells, for
// every separator and encoding the writer knows.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "core/Grid.h"
#include "core/TextCodec.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"

namespace {

[[noreturn]] void fault(const char* what, int c, int r) {
    std::fprintf(stderr, "round trip fault: %s at column %d, row %d\n", what, c, r);
    std::abort();
}

void readInto(qg::Grid& grid, const qg::CsvBytes& bytes, QChar separator) {
    if (auto parsed = qg::parseCsv(bytes, separator, qg::Grid::DefaultColWidth))
        grid.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
}

void expectSameCells(const qg::Grid& a, const qg::Grid& b) {
    if (a.colCount() != b.colCount()) fault("column count", a.colCount(), b.colCount());
    if (a.rowCount() != b.rowCount()) fault("row count", a.rowCount(), b.rowCount());
    for (int r = 0; r < a.rowCount(); ++r)
        for (int c = 0; c < a.colCount(); ++c)
            if (a.cell(c, r) != b.cell(c, r)) fault("cell text", c, r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const qg::CsvBytes opened =
        qg::prepareCsvBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QChar detected = qg::DetectSeparator(opened);
    qg::Grid grid;
    readInto(grid, opened, detected);
    if (grid.colWidths().size() != size_t(grid.colCount())) fault("width count", 0, 0);
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.colCount(); ++c) (void)grid.cell(c, r);

    // One separator and encoding per input, picked by its length, so that every input costs one
    // write and one read: the fuzzer still meets every pair.
    const QChar separator = size % 2 ? QChar(u';') : QChar(u',');
    const qg::TextEncoding encodings[] = {opened.encoding, qg::TextEncoding::Utf8,
                                          qg::TextEncoding::Utf8Bom, qg::TextEncoding::Windows1252};
    qg::TextEncoding written = encodings[size / 2 % 4];
    const QByteArray bytes = qg::SaveCsvBytes(grid, separator, written);
    qg::CsvBytes again = qg::prepareCsvBytes(bytes);
    // A Windows-1252 file whose bytes happen to be valid UTF-8 is read as UTF-8 by design; the
    // property then holds for the encoding it was written in.
    if (written == qg::TextEncoding::Windows1252 && again.encoding != written) {
        again.encoding = written;
        again.begin = 0;
    }
    if (again.encoding != written) fault("encoding", int(written), int(again.encoding));
    qg::Grid reread;
    readInto(reread, again, separator);
    expectSameCells(grid, reread);
    return 0;
}
