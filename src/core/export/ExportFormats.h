// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/Charset.h"
#include "core/TextCodec.h"
#include "core/csv/LineBreaks.h"
#include "core/export/ExportHtml.h"
#include "core/export/ExportXls.h"
#include "core/export/Exporter.h"

namespace qg {

class UiTexts;

// What a writer takes besides the grid; each format reads the fields it needs.
struct ExportContext {
    HtmlPageValues page;  // html: colours, the document's name, the credit's link
    QString creatorDate;  // xml: the date of the creator comment
    // csv: the document's own form.
    QChar separator = QLatin1Char(',');
    TextEncoding encoding = TextEncoding::Utf8;
    LineBreaks lineBreaks;
    // xlsx: cells that hold a plain number are written as numbers, not as text.
    bool numbersAsNumbers = false;
    // csv: an encoding chosen instead of the document's; a cell it cannot hold is refused.
    std::optional<Charset> charset;
};

// One export format: the Export dialogs, the converter's --format and its usage text all come from
// the list of these. A new format is its writer's file and one row in ExportFormats.cpp.
struct ExportFormat {
    // Kept in the settings as the remembered entry of the Export dialog: never renumbered.
    int id;
    // The converter's --format name, lower case.
    const char* name;
    // The language key of the dialog's entry.
    const char* textKey;
    // The first is appended to a typed name; a name ending in any of them picks the format.
    QStringList extensions;
    // What the converter's usage says about it.
    const char* summary;
    // Export offers it for the whole document; Export Shown Rows offers every format.
    bool wholeDocument;
    std::unique_ptr<Exporter> (*makeWriter)(const ExportContext& context);
    // The cells whose characters the format cannot hold (they would be written as "?"); null when
    // it holds every character. lossQuestionKey asks about them, charsetName names what holds.
    XlsTextLoss (*findTextLoss)(const Grid& grid) = nullptr;
    const char* lossQuestionKey = nullptr;
    const char* charsetName = nullptr;
    // The language key of the question whether cells holding numbers are written as numbers
    // (ExportContext::numbersAsNumbers); null when the format does not ask.
    const char* numbersQuestionKey = nullptr;
};

// Every format, by id.
const std::vector<ExportFormat>& exportFormats();
// The formats a dialog offers, in the order of their ids: for the whole document, or for some rows
// of it.
std::vector<const ExportFormat*> exportFormatsOffered(bool wholeDocument);
const ExportFormat* exportFormatById(int id);
// By --format name, in any case; null when none has it.
const ExportFormat* exportFormatNamed(const QString& name);
// The one of formats whose extension ends path (in any case); null when none.
const ExportFormat* exportFormatOfPath(const QString& path,
                                       const std::vector<const ExportFormat*>& formats);
// The filter list of a file dialog: "Label (*.a *.b)|*.a;*.b|..." in the order given.
QString exportFilterSpec(const std::vector<const ExportFormat*>& formats, const UiTexts& texts);
// "xls, html, xml or csv" and ".xls, .html, .xml or .csv": for messages and the usage text.
QString exportFormatNames();
QString exportFormatExtensions();

}  // namespace qg
