// SPDX-License-Identifier: GPL-3.0-or-later
// The list of export formats: every row's name, extension, dialog entry and writer.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/Grid.h"
#include "core/UiTexts.h"
#include "core/export/ExportCsv.h"
#include "core/export/ExportFormats.h"
#include "core/export/ExportHtml.h"
#include "core/export/ExportXls.h"
#include "core/export/ExportXml.h"

namespace {

// Checks the list of export formats against kRows, a hand-kept copy of what each format must be,
// and against the bytes its writer gives. The tests reach a format by id, name or path and expect
// the same list entry each way, then make a writer from an ExportContext. written() runs that
// writer over a grid: check() comes before write(), and the sink is flushed before the bytes are
// returned, since it may still hold some. The last two tests cover the order of the dialog entries
// and the lookups that must find nothing.
QByteArray written(const qg::Exporter& exporter, const qg::Grid& grid) {
    QByteArray out;
    qg::ByteSink sink([&out](const char* d, qsizetype n) { out.append(d, n); });
    exporter.check(grid);
    exporter.write(grid, sink);
    sink.flush();
    return out;
}

// setCell() takes the column first: (1, 0) is the second cell of the first row. "a;b" and "1,5"
// hold separators, so the expected bytes show which formats quote them. No heading row is set,
// which is why the Markdown row in kRows starts with empty headings and has "name" in the body.
void fill(qg::Grid& g) {
    g.setColCount(2);
    g.setRowCount(2);
    g.setCell(0, 0, "name");
    g.setCell(1, 0, "a;b");
    g.setCell(0, 1, "Ada");
    g.setCell(1, 1, "1,5");
}

// Every format with what the dialogs, the converter and the settings know it by.
struct Row {
    // Ids run from 1 in list order; DialogsListTheirFormatsInTheOrderTheSettingsKeep depends on
    // it.
    int id;
    const char* name;
    // The first of the format's extensions; tsv also answers to .tab.
    const char* extension;
    const char* entry;  // the dialog's entry in English
    // False for csv alone, which is therefore left out of exportFormatsOffered(true).
    bool wholeDocument;
    // Compared as a prefix, so a row may give the whole output, as csv and tsv do, or just its
    // beginning.
    QByteArray start;  // the first bytes its writer gives for the grid of fill()
};

const Row kRows[] = {
    {1, "xls", ".xls", "Excel format (*.xls)|*.xls", true, QByteArray::fromHex("0908080000001000")},
    {2, "html", ".html", "Html documents (*.html)|*.html", true, "<!DOCTYPE html PUBLIC"},
    {3, "xml", ".xml", "Xml format (*.xml)|*.xml", true, "<?xml version=\"1.0\""},
    {4, "csv", ".csv", "Csv file with the document's separator (*.csv)|*.csv", false,
     "name;\"a;b\"\r\nAda;\"1,5\"\r\n"},
    {5, "tsv", ".tsv", "Tab-separated file (*.tsv *.tab)|*.tsv;*.tab", true,
     "name\ta;b\r\nAda\t1,5\r\n"},
    {6, "json", ".json", "JSON file (*.json)|*.json", true, "[\n  [\"name\", \"a;b\"],"},
    {7, "md", ".md", "Markdown table (*.md)|*.md", true, "|  |  |\n| --- | --- |\n| name |"},
    {8, "xlsx", ".xlsx", "Excel workbook (*.xlsx)|*.xlsx", true, "PK\x03\x04"},
};

TEST(ExportFormats, EveryRowHasItsNameExtensionEntryAndWriter) {
    const auto& formats = qg::exportFormats();
    // The loop below walks kRows, so without this check a format that has no row here would go
    // untested. It stops the test at once.
    ASSERT_EQ(formats.size(), std::size(kRows)) << "a new format needs its row here";
    const qg::UiTexts texts;
    qg::Grid grid;
    fill(grid);
    qg::ExportContext context;
    context.separator = QLatin1Char(';');
    context.creatorDate = QStringLiteral("18.12.2026");
    for (const Row& row : kRows) {
        const qg::ExportFormat* format = qg::exportFormatById(row.id);
        ASSERT_TRUE(format) << row.name;
        EXPECT_STREQ(format->name, row.name);
        EXPECT_EQ(format->extensions.first(), QLatin1String(row.extension)) << row.name;
        EXPECT_EQ(qg::exportFilterSpec({format}, texts), QLatin1String(row.entry)) << row.name;
        EXPECT_EQ(format->wholeDocument, row.wholeDocument) << row.name;
        // The upper-case name, such as "XLS", must find the format too. Pointers are compared, so
        // each lookup has to return the list's own entry and not a copy.
        EXPECT_EQ(qg::exportFormatNamed(QString::fromLatin1(row.name).toUpper()), format);
        // The list with csv in it is needed here: with exportFormatsOffered(true), "/tmp/Out.csv"
        // would find nothing.
        EXPECT_EQ(qg::exportFormatOfPath(QStringLiteral("/tmp/Out") + row.extension,
                                         qg::exportFormatsOffered(false)),
                  format);
        EXPECT_TRUE(format->makeWriter(context)) << row.name;
        const QByteArray bytes = written(*format->makeWriter(context), grid);
        EXPECT_TRUE(bytes.startsWith(row.start))
            << row.name << ": " << bytes.left(40).toStdString();
        EXPECT_FALSE(texts.text(format->textKey).isEmpty()) << row.name;
        EXPECT_TRUE(format->summary && *format->summary) << row.name;
    }
}

TEST(ExportFormats, WritersGiveTheBytesOfTheFormatsOwnExporters) {
    qg::Grid grid;
    fill(grid);
    grid.setCell(0, 1, QStringLiteral("Zoë ☃"));
    qg::ExportContext context;
    context.page.documentName = QStringLiteral("people.csv");
    context.page.homepage = QStringLiteral("https://example.org/");
    context.creatorDate = QStringLiteral("1/2/26");
    // Separator, encoding and line breaks all reach the csv writer, as the comparison with a
    // CsvExporter built from the same values shows.
    context.separator = QLatin1Char('\t');
    context.encoding = qg::TextEncoding::Utf16Le;
    context.lineBreaks.style = qg::LineBreak::Lf;
    EXPECT_EQ(written(*qg::exportFormatNamed("xls")->makeWriter(context), grid),
              written(qg::XlsExporter(), grid));
    EXPECT_EQ(written(*qg::exportFormatNamed("html")->makeWriter(context), grid),
              written(qg::HtmlExporter(context.page), grid));
    EXPECT_EQ(written(*qg::exportFormatNamed("xml")->makeWriter(context), grid),
              written(qg::XmlExporter("1/2/26"), grid));
    const QByteArray csv = written(*qg::exportFormatNamed("csv")->makeWriter(context), grid);
    EXPECT_EQ(csv, written(qg::CsvExporter(QLatin1Char('\t'), qg::TextEncoding::Utf16Le,
                                           context.lineBreaks),
                           grid));
    EXPECT_TRUE(csv.startsWith("\xFF\xFE")) << "UTF-16 LE with its byte-order mark";
    // Only the Excel format loses characters, and says so.
    EXPECT_EQ(qg::exportFormatNamed("xls")->findTextLoss(grid).cells, 1);
    // These formats leave findTextLoss unset, so a caller has to test it before calling it.
    for (const char* name : {"html", "xml", "csv"})
        EXPECT_FALSE(qg::exportFormatNamed(name)->findTextLoss) << name;
}

// With csv left out, a position in the whole-document list doesn't follow from the id: tsv has id
// 5 but stands fourth.
TEST(ExportFormats, DialogsListTheirFormatsInTheOrderTheSettingsKeep) {
    const qg::UiTexts texts;
    // The whole document: the three entries whose indexes the settings have always kept, then
    // the newer ones.
    EXPECT_EQ(qg::exportFilterSpec(qg::exportFormatsOffered(true), texts),
              "Excel format (*.xls)|*.xls|Html documents (*.html)|*.html|Xml format "
              "(*.xml)|*.xml|Tab-separated file (*.tsv *.tab)|*.tsv;*.tab|JSON file "
              "(*.json)|*.json|Markdown table (*.md)|*.md|Excel workbook (*.xlsx)|*.xlsx");
    const auto rows = qg::exportFormatsOffered(false);
    ASSERT_EQ(rows.size(), std::size(kRows));
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->id, static_cast<int>(i) + 1);
}

TEST(ExportFormats, NamesAndExtensionsPickAFormatOrNone) {
    const auto all = qg::exportFormatsOffered(false);
    const auto whole = qg::exportFormatsOffered(true);
    struct Case {
        const char* path;
        // Chooses the list searched, so "people.csv" is found in one and not in the other.
        bool wholeDocument;
        const char* format;  // null: none
    } cases[] = {
        {"people.html", true, "html"},  {"PEOPLE.XLS", true, "xls"},
        {"a.b.xml", true, "xml"},       {"people.csv", false, "csv"},
        {"people.csv", true, nullptr},  {"people", false, nullptr},
        {"people.htm", false, nullptr}, {"xls", false, nullptr},
        {"people.txt", false, nullptr}, {"people.tsv", true, "tsv"},
        {"PEOPLE.TAB", false, "tsv"},   {"a.json", true, "json"},
        {"README.md", true, "md"},      {"Book.XLSX", true, "xlsx"},
    };
    for (const Case& c : cases) {
        const qg::ExportFormat* f = qg::exportFormatOfPath(c.path, c.wholeDocument ? whole : all);
        // EXPECT_STREQ takes two null pointers as equal and a null against a name as a failure, so
        // the cases with no format need no branch.
        EXPECT_STREQ(f ? f->name : nullptr, c.format) << c.path;
    }
    EXPECT_FALSE(qg::exportFormatNamed("pdf"));
    EXPECT_FALSE(qg::exportFormatNamed(""));
    EXPECT_FALSE(qg::exportFormatById(0));
    EXPECT_EQ(qg::exportFormatNames(), "xls, html, xml, csv, tsv, json, md or xlsx");
    // Every extension is listed, not just the first of each format, so eight formats give nine.
    EXPECT_EQ(qg::exportFormatExtensions(),
              ".xls, .html, .xml, .csv, .tsv, .tab, .json, .md or .xlsx");
}

}  // namespace
