// SPDX-License-Identifier: GPL-3.0-or-later
// The exporters on any grid: the XML file and the XHTML page are well-formed XML whatever the
// cells hold (checked with libxml2), and the Excel file is a chain of records whose lengths add
// up and whose LABEL records agree with their text lengths.
#include <libxml/parser.h>

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

#include "FuzzGrid.h"
#include "core/Error.h"
#include "core/Grid.h"
#include "core/export/ExportHtml.h"
#include "core/export/ExportXls.h"
#include "core/export/ExportXml.h"

namespace {

[[noreturn]] void fault(const char* what, const QByteArray& bytes) {
    std::fprintf(stderr, "export fault: %s\n%.2000s\n", what, bytes.constData());
    std::abort();
}

QByteArray run(const qg::Exporter& exporter, const qg::Grid& grid) {
    QByteArray out;
    qg::ByteSink sink([&out](const char* d, qsizetype n) { out.append(d, n); }, 1024);
    exporter.write(grid, sink);
    sink.flush();
    return out;
}

void silence(void*, const char*, ...) {}

void expectWellFormed(const QByteArray& bytes, const char* what) {
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "export.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
    if (!doc) fault(what, bytes);
    xmlFreeDoc(doc);
}

unsigned get16(const QByteArray& b, qsizetype at) {
    return unsigned(uchar(b[at])) | unsigned(uchar(b[at + 1])) << 8;
}

void expectXlsRecords(const QByteArray& b) {
    qsizetype at = 0;
    int labels = 0;
    while (at < b.size()) {
        if (at + 4 > b.size()) fault("XLS record header cut short", {});
        const unsigned type = get16(b, at), length = get16(b, at + 2);
        if (at + 4 + qsizetype(length) > b.size()) fault("XLS record longer than the file", {});
        if (type == 0x0204) {
            ++labels;
            if (length < 8 || get16(b, at + 10) + 8 != length) fault("XLS LABEL length", {});
        }
        at += 4 + length;
        if (type == 0x000A && at != b.size()) fault("bytes after the XLS EOF record", {});
    }
    if (at != b.size()) fault("XLS records do not add up", {});
    Q_UNUSED(labels)
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, silence);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qg::Grid grid;
    qgfuzz::fillGrid(grid, data, size);
    // The creator date comes from the locale, not from the document.
    const QString date = QStringLiteral("16/12/2026");
    expectWellFormed(run(qg::XmlExporter(date), grid), "XML export is not well-formed");
    qg::HtmlPageValues values;
    values.documentName = grid.cell(0, 0);
    values.homepage = grid.cell(grid.colCount() - 1, 0);
    expectWellFormed(run(qg::HtmlExporter(values), grid), "XHTML export is not well-formed");
    const qg::XlsExporter xls;
    try {
        xls.check(grid);
    } catch (const qg::Error&) {
        return 0;
    }
    expectXlsRecords(run(xls, grid));
    return 0;
}
