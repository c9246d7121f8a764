// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv/CsvFile.h"

#include <QFileInfo>

#include "core/Error.h"
#include "core/FileIO.h"
#include "core/csv/CsvCharset.h"
#include "core/csv/SeparatorRecognition.h"
#include "core/sheet/JsonTable.h"

namespace qg {

namespace {

// Opens a file's bytes as a table, whichever kind of file they come from. Bytes recognised as a
// spreadsheet or JSON go to their own readers and skip all CSV steps. Other bytes pass through
// encoding, separator and parsing in that order, since the separator is looked for in prepared
// bytes and the parser needs it. The parser may still find that the text is not UTF-8, and then
// the encoding, and sometimes the separator, is settled a second time.
OpenedCsv openSpreadsheet(const QString& path, const QByteArray& bytes, SheetFormat format,
                          const OpenCsvOptions& options) {
    OpenedCsv out;
    out.sheetFormat = format;
    out.separator = QLatin1Char(',');
    out.encoding = TextEncoding::Utf8;
    const PartProgress progress = [&](qint64 done, qint64 total) {
        return !options.progress || options.progress(done, total);
    };
    try {
        if (format == SheetFormat::Json) {
            JsonTable table = readJsonTable(bytes, QFileInfo(path).fileName(), options.sheetLimits,
                                            options.firstColumnWidth);
            out.parsed = std::move(table.parsed);
            out.headingRow = table.headingRow;
            return out;
        }
        ReadSheet sheet = readSpreadsheet(bytes, format, options.sheet, options.firstColumnWidth,
                                          progress, options.sheetLimits);
        out.sheetName = sheet.sheetName;
        out.parsed = std::move(sheet.parsed);
    } catch (const ReadCancelled&) {
        // Not an error for the caller: parsed stays empty and this flag tells why.
        out.cancelled = true;
    } catch (const Error& e) {
        throw Error(spreadsheetError(path, e.text()));
    }
    return out;
}

}  // namespace

bool separatorAllowed(QChar separator) {
    const char16_t ch = separator.unicode();
    // Tab, semicolon and space pass, for example. Staying below 0x7F also lets the parser narrow
    // the separator to a single char without loss.
    return ch > 0 && ch < 0x7F && ch != u'"' && ch != u'\r' && ch != u'\n' &&
           !separator.isLetterOrNumber();
}

OpenedCsv openCsvFile(const QString& path, const OpenCsvOptions& options) {
    QByteArray fileBytes = readWholeFile(path);
    if (options.stageDone) options.stageDone(OpenStage::Read);
    return openCsvBytes(std::move(fileBytes), path, options);
}

OpenedCsv openCsvBytes(QByteArray fileBytes, const QString& path, const OpenCsvOptions& options) {
    const auto stageDone = [&options](OpenStage stage) {
        if (options.stageDone) options.stageDone(stage);
    };
    OpenedCsv out;
    // This comes before any decoding. Of the stages, only Parse is reported for such a file.
    if (const SheetFormat format = spreadsheetFormat(fileBytes, path);
        format != SheetFormat::None) {
        out = openSpreadsheet(path, fileBytes, format, options);
        stageDone(OpenStage::Parse);
        return out;
    }
    Charset asRead;
    // A chosen charset is checked at once and throws when it does not fit. Without one, the bytes
    // are taken for UTF-8 on trust and parseCsv checks them as it goes.
    const CsvBytes bytes =
        options.charset ? prepareCsvBytesIn(std::move(fileBytes), *options.charset, path, &asRead)
                        : prepareCsvBytes(std::move(fileBytes), true);
    out.encoding = bytes.encoding;
    stageDone(OpenStage::Prepare);
    out.separator = options.separator.isNull() ? DetectSeparator(bytes, path) : options.separator;
    stageDone(OpenStage::Detect);
    ReadProgress progress;
    if (options.progress)
        progress = [&](qint64 done, qint64 total) {
            if (options.progress(done, total)) return true;
            // parseCsv returns nothing both for an empty file and for a cancelled read; this flag
            // tells them apart.
            out.cancelled = true;
            return false;
        };
    out.parsed =
        parseCsv(bytes, out.separator, options.firstColumnWidth, progress, options.indexed);
    if (out.parsed && out.parsed->notUtf8) {
        out.encoding = TextEncoding::Windows1252;
        // What looked like a byte-order mark is text after all: the separator is recognised
        // again from the first byte, and a different one means reading again.
        if (options.separator.isNull() && bytes.begin > 0) {
            // The three bytes EF BB BF that were skipped as a mark now belong to the first cell,
            // so whole leaves begin unset and covers them too.
            CsvBytes whole;
            whole.bytes = bytes.bytes;
            whole.end = bytes.end;
            whole.encoding = TextEncoding::Windows1252;
            const QChar separator = DetectSeparator(whole, path);
            if (separator != out.separator) {
                out.separator = separator;
                // The first result is dropped before the second parse, so that the two are not
                // held in memory together.
                out.parsed.reset();
                out.parsed = parseCsv(whole, out.separator, options.firstColumnWidth, progress,
                                      options.indexed);
            }
        }
    }
    if (out.cancelled) out.parsed.reset();
    // An empty file has no text to recognise a separator in: its name decides, as Save as
    // names files.
    if (!out.parsed && !out.cancelled && options.separator.isNull())
        out.separator = namePrefersTab(path) ? QLatin1Char('\t') : QLatin1Char(',');
    if (out.parsed) out.lineBreaks = out.parsed->lineBreaks;
    // asRead is filled only when a charset was chosen; otherwise the encoding settled above, after
    // any fallback to Windows-1252, is the one to save in.
    out.charset = options.charset ? asRead : Charset(out.encoding);
    stageDone(OpenStage::Parse);
    return out;
}

}  // namespace qg
