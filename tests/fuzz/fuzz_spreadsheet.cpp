// SPDX-License-Identifier: GPL-3.0-or-later
// The xlsx and ods readers on any input: a zip container as given, or XML parts of the fuzzer's
// making packed into a sound container, so that the parts are fuzzed past the container's
// checksums. Any input ends in cells or a qg::Error, within small limits of size.
#include <zip.h>

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/Grid.h"
#include "core/sheet/SpreadsheetFile.h"

namespace {

using Parts = std::vector<std::pair<const char*, QByteArray>>;

// Lets libzip write the archive into a growable memory buffer, then reopens that buffer and reads
// the finished bytes back. The parts are not copied, and libzip reads them only in zip_close, so
// they must stay alive until then. Without a buffer the result is an empty array, which the
// readers then get as their file.
QByteArray zipOf(const Parts& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer) return {};
    // An opened archive owns one reference to the buffer and drops it in zip_close or zip_discard.
    // This extra reference keeps the written bytes readable afterwards, until zip_source_free
    // below.
    zip_source_keep(buffer);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    QByteArray out;
    if (zip) {
        for (const auto& [name, bytes] : parts) {
            zip_source_t* part = zip_source_buffer(zip, bytes.constData(),
                                                   static_cast<zip_uint64_t>(bytes.size()), 0);
            // zip_file_add takes over the part only when it succeeds; after a failure the part
            // still belongs to this function.
            if (part && zip_file_add(zip, name, part, 0) < 0) zip_source_free(part);
        }
        // A failed zip_close leaves the archive open, so it has to be discarded to release it.
        if (zip_close(zip) != 0) zip_discard(zip);
        zip_stat_t stat;
        if (zip_source_open(buffer) == 0) {
            // The size field means something only when its flag is set in valid.
            if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
                out.resize(static_cast<qsizetype>(stat.size));
                const zip_int64_t n = zip_source_read(buffer, out.data(), stat.size);
                // The read may give fewer bytes than asked for, or -1 on error, so the array is
                // cut to what really arrived.
                out.resize(n < 0 ? 0 : static_cast<qsizetype>(n));
            }
            zip_source_close(buffer);
        }
    }
    zip_source_free(buffer);
    return out;
}

// The targets are relative to xl/: "worksheets/sheet1.xml" is the part packed as
// "xl/worksheets/sheet1.xml" below. A part renamed in one place must be renamed in the other, or
// the fuzzed XML is no longer linked to the workbook.
const char kRels[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"r1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"r2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"r3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>";
// r:id="r1" leads through the relationship of that Id in kRels to the sheet part.
const char kWorkbook[] =
    "<workbook xmlns:r=\"urn:r\"><sheets><sheet name=\"S\" r:id=\"r1\"/></sheets></workbook>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // The rest splits into parts at each byte 0xFF.
    const QList<QByteArray> pieces = rest.split('\xFF');
    // A missing piece becomes an empty part, so short input still gives a container with every
    // part name. UTF-8 text has no byte 0xFF, so the separator never cuts a character in two.
    const auto piece = [&](int i) { return i < pieces.size() ? pieces.at(i) : QByteArray(); };
    QByteArray file;
    qg::SheetFormat format = qg::SheetFormat::Xlsx;
    // Example: first byte 6 gives 6 % 4 = 2, an xlsx built from pieces. With "A", 0xFF, "B" after
    // it, the sheet is "A", the shared strings are "B" and the styles are empty.
    switch (data[0] % 4) {
        case 0:
            file = rest;
            break;
        case 1:
            file = rest;
            format = qg::SheetFormat::Ods;
            break;
        case 2:
            file = zipOf({{"xl/workbook.xml", kWorkbook},
                          {"xl/_rels/workbook.xml.rels", kRels},
                          {"xl/worksheets/sheet1.xml", piece(0)},
                          {"xl/sharedStrings.xml", piece(1)},
                          {"xl/styles.xml", piece(2)}});
            break;
        default:
            file = zipOf({{"content.xml", piece(0)}, {"styles.xml", piece(1)}});
            format = qg::SheetFormat::Ods;
            break;
    }
    // Small limits keep a single run short: 4 << 20 is 4 MiB for a part, 1 << 20 is 1 MiB for
    // text.
    qg::SheetLimits limits;
    limits.maxRows = 5000;
    limits.maxCols = 300;
    limits.maxPartBytes = 4 << 20;
    limits.maxTextBytes = 1 << 20;
    try {
        (void)qg::spreadsheetSheetNames(file, format, limits);
        qg::ReadSheet sheet = qg::readSpreadsheet(file, format, {}, 100, {}, limits);
        if (sheet.parsed) {
            qg::Grid grid;
            grid.replaceContent(std::move(sheet.parsed->cells), std::move(sheet.parsed->widths));
            // Visits each cell after the move into the grid, so that rows of uneven content are
            // also looked up across the full column count.
            for (int r = 0; r < grid.rowCount(); ++r)
                for (int c = 0; c < grid.colCount(); ++c) (void)grid.cell(c, r);
        }
    } catch (const qg::Error&) {
        // A clear message is the answer to bad input.
    }
    return 0;
}
