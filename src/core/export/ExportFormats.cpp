// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ExportFormats.h"

#include "core/UiTexts.h"
#include "core/export/ExportCsv.h"
#include "core/export/ExportJson.h"
#include "core/export/ExportMarkdown.h"
#include "core/export/ExportXlsx.h"
#include "core/export/ExportXml.h"

namespace qg {

namespace {

// Keeps one table of export formats and answers questions about it. makeFormats builds the rows,
// exportFormats holds them for the rest of the run, and the lookups hand out pointers into that
// one list. A row carries a pointer to one of the make functions, which takes from ExportContext
// what its writer needs. For a file dialog, exportFormatsOffered picks the rows, exportFilterSpec
// turns them into the filter text, and exportFormatOfPath matches the typed name against a list of
// the same kind.
std::unique_ptr<Exporter> makeXls(const ExportContext&) {
    return std::make_unique<XlsExporter>();
}
std::unique_ptr<Exporter> makeHtml(const ExportContext& context) {
    return std::make_unique<HtmlExporter>(context.page);
}
std::unique_ptr<Exporter> makeXml(const ExportContext& context) {
    return std::make_unique<XmlExporter>(context.creatorDate);
}
// A chosen charset wins over context.encoding and selects the constructor whose check() throws on
// a character it cannot hold. Without one, the document's encoding is used and the writer may fall
// back to UTF-8.
std::unique_ptr<Exporter> makeCsv(const ExportContext& context) {
    if (context.charset)
        return std::make_unique<CsvExporter>(context.separator, *context.charset,
                                             context.lineBreaks);
    return std::make_unique<CsvExporter>(context.separator, context.encoding, context.lineBreaks);
}

std::unique_ptr<Exporter> makeJson(const ExportContext&) {
    return std::make_unique<JsonExporter>();
}
std::unique_ptr<Exporter> makeMarkdown(const ExportContext&) {
    return std::make_unique<MarkdownExporter>();
}

std::unique_ptr<Exporter> makeXlsx(const ExportContext& context) {
    return std::make_unique<XlsxExporter>(context.numbersAsNumbers);
}

// Tab-separated whatever the document's separator; otherwise as the CSV row.
std::unique_ptr<Exporter> makeTsv(const ExportContext& context) {
    // The caller's context is const and keeps its separator, so the tab goes into a copy. Charset,
    // encoding and line breaks carry over, which means a chosen charset is checked here too.
    ExportContext tabbed = context;
    tabbed.separator = QLatin1Char('\t');
    return makeCsv(tabbed);
}

// Ids 1 to 3 are the Export dialog's entries as the settings have always kept them; new formats
// take the next id.
std::vector<ExportFormat> makeFormats() {
    // The values fill ExportFormat's fields by position, so a field added or moved there shifts
    // every row here. Fields left off the end take their null defaults.
    std::vector<ExportFormat> formats;
    // The last three values belong together: the function that finds the cells with loss, the
    // question to ask about them, and the charset named in it.
    formats.push_back({1,
                       "xls",
                       "filter2",
                       {QStringLiteral(".xls")},
                       "Excel worksheet, Windows-1252 text",
                       true,
                       &makeXls,
                       &findXlsTextLoss,
                       "xlsloss",
                       "Windows-1252"});
    formats.push_back(
        {2, "html", "filter3", {QStringLiteral(".html")}, "XHTML page", true, &makeHtml});
    formats.push_back({3,
                       "xml",
                       "filter1",
                       {QStringLiteral(".xml")},
                       "XML, one element per cell",
                       true,
                       &makeXml});
    // Save as writes the whole document as CSV; Export offers it for some rows.
    formats.push_back({4,
                       "csv",
                       "filtercsv",
                       {QStringLiteral(".csv")},
                       "CSV with INPUT's separator, encoding and line breaks",
                       false,
                       &makeCsv});
    // ".tsv" stands first because the first extension is the one appended to a typed name; ".tab"
    // only helps to recognise one.
    formats.push_back({5,
                       "tsv",
                       "filtertsv",
                       {QStringLiteral(".tsv"), QStringLiteral(".tab")},
                       "Tab-separated CSV with INPUT's encoding and line breaks",
                       true,
                       &makeTsv});
    formats.push_back({6,
                       "json",
                       "filterjson",
                       {QStringLiteral(".json")},
                       "JSON: objects keyed by the heading row, else arrays of strings",
                       true,
                       &makeJson});
    formats.push_back({7,
                       "md",
                       "filtermd",
                       {QStringLiteral(".md")},
                       "Markdown table, headed by the heading row",
                       true,
                       &makeMarkdown});
    // The three nulls fill the text loss fields, so that "xlsxnumbers" lands in
    // numbersQuestionKey.
    formats.push_back({8,
                       "xlsx",
                       "filterxlsx",
                       {QStringLiteral(".xlsx")},
                       "Excel workbook, every cell as text (--numbers: numbers as numbers)",
                       true,
                       &makeXlsx,
                       nullptr,
                       nullptr,
                       nullptr,
                       "xlsxnumbers"});
    return formats;
}

// Three items give "a, b or c", two give "a or b". The early return covers one item and none, so
// last() is not called on an empty list.
QString listed(const QStringList& items) {
    if (items.size() < 2) return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           items.last();
}

}  // namespace

const std::vector<ExportFormat>& exportFormats() {
    // Built on the first call and const from then on, so the ExportFormat pointers given out below
    // stay valid.
    static const std::vector<ExportFormat> formats = makeFormats();
    return formats;
}

std::vector<const ExportFormat*> exportFormatsOffered(bool wholeDocument) {
    std::vector<const ExportFormat*> offered;
    // For the whole document only rows with wholeDocument set pass, which leaves csv out; for some
    // rows of it all pass.
    for (const ExportFormat& format : exportFormats())
        if (format.wholeDocument || !wholeDocument) offered.push_back(&format);
    return offered;
}

// Null when no row has the id, as for 9, so a remembered id must be tested before use.
const ExportFormat* exportFormatById(int id) {
    for (const ExportFormat& format : exportFormats())
        if (format.id == id) return &format;
    return nullptr;
}

const ExportFormat* exportFormatNamed(const QString& name) {
    for (const ExportFormat& format : exportFormats())
        if (name.compare(QLatin1String(format.name), Qt::CaseInsensitive) == 0) return &format;
    return nullptr;
}

const ExportFormat* exportFormatOfPath(const QString& path,
                                       const std::vector<const ExportFormat*>& formats) {
    // The first match in the given order wins, and only the given formats count: with the
    // whole-document list a ".csv" path gives null. The dot is part of the extension, and "a.xlsx"
    // does not end in ".xls", so those two cannot be confused.
    for (const ExportFormat* format : formats)
        for (const QString& extension : format->extensions)
            if (path.endsWith(extension, Qt::CaseInsensitive)) return format;
    return nullptr;
}

QString exportFilterSpec(const std::vector<const ExportFormat*>& formats, const UiTexts& texts) {
    QStringList entries;
    for (const ExportFormat* format : formats) {
        QStringList patterns;
        for (const QString& extension : format->extensions)
            patterns << QLatin1Char('*') + extension;
        // Each entry is two parts split by a bar, the label and its patterns: "Label (*.tsv
        // *.tab)|*.tsv;*.tab". A bar inside a translated label would shift all the parts after it.
        entries << texts.text(format->textKey) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QStringLiteral(")|") +
                       patterns.join(QLatin1Char(';'));
    }
    return entries.join(QLatin1Char('|'));
}

QString exportFormatNames() {
    QStringList names;
    for (const ExportFormat& format : exportFormats()) names << QLatin1String(format.name);
    return listed(names);
}

QString exportFormatExtensions() {
    QStringList extensions;
    // Adds a format's whole list, so tsv gives both ".tsv" and ".tab".
    for (const ExportFormat& format : exportFormats()) extensions << format.extensions;
    return listed(extensions);
}

}  // namespace qg
