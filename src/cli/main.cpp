// SPDX-License-Identifier: GPL-3.0-or-later
// quillgrid-convert: reads a CSV file as the editor opens it and writes it as the editor exports or
// saves it, without a display.
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "core/BinaryFile.h"
#include "core/Charset.h"
#include "core/Error.h"
#include "core/FileIO.h"
#include "core/Grid.h"
#include "core/Maker.h"
#include "core/TextCodec.h"
#include "core/csv/CsvFile.h"
#include "core/export/ExportFormats.h"
#include "core/export/ExportXml.h"
#include "core/sheet/SpreadsheetFile.h"

namespace {

// The formats' lines come from the list of export formats.
QString usage() {
    // The list of formats fills two places: a line per format at %3, and the names joined with "|"
    // at %1. A format added to the list appears in both without a change here.
    QString formatLines;
    const auto& formats = qg::exportFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // The width -4 pads a name on the right to four characters, so the summaries after "md"
        // and "xlsx" start in the same column.
        formatLines += QStringLiteral("                          %1  %2\n")
                           .arg(QLatin1String(formats[i].name), -4)
                           .arg(QLatin1String(formats[i].summary));
    }
    QStringList names;
    for (const qg::ExportFormat& format : formats) names << QLatin1String(format.name);
    // One arg() call fills %1 to %3 at once. Chained calls would also replace a place marker that
    // happened to stand inside an inserted text.
    return QStringLiteral(
               "Usage: quillgrid-convert [--separator auto|,|;|tab|\"|\"] [--encoding NAME]\n"
               "                         [--sheet N|NAME] [--format %1]\n"
               "                         [--output-separator SEP] [--output-encoding NAME]\n"
               "                         [--heading] [--numbers] [--strict] [--force] INPUT "
               "OUTPUT\n"
               "       quillgrid-convert --help | --version\n"
               "\n"
               "Reads the CSV file INPUT (or a sheet of a spreadsheet: .xlsx, .ods; or a JSON "
               "table: .json)\n"
               "as Quillgrid opens it and writes it to OUTPUT as Quillgrid exports or saves it.\n"
               "OUTPUT's extension (%2) picks the format unless --format names it.\n"
               "INPUT - reads standard input; OUTPUT - writes to standard output and needs "
               "--format.\n"
               "An existing OUTPUT is replaced; nothing is written when the conversion fails.\n"
               "\n"
               "  --separator SEP       the separator of INPUT: \",\", \";\", tab, \"|\" or "
               "another "
               "single\n"
               "                        punctuation character; auto (the default)\n"
               "                        takes the one that splits the first lines into the same "
               "number\n"
               "                        of fields (tab first for a .tsv or .tab INPUT), else "
               "whichever\n"
               "                        of \",\" and \";\" comes first; a CSV OUTPUT uses the same "
               "one\n"
               "  --encoding NAME       the encoding of INPUT, instead of recognising it (UTF-8, "
               "else\n"
               "                        Windows-1252, or UTF-16 by its byte-order mark): any name "
               "the\n"
               "                        system's converters know, such as UTF-8, UTF-8-BOM, "
               "UTF-16LE,\n"
               "                        UTF-16BE, Windows-1250, ISO-8859-2, KOI8-R, Shift_JIS or "
               "GB18030;\n"
               "                        bytes that are no text in it are refused\n"
               "  --format FORMAT       one of:\n"
               "%3"
               "  --sheet N|NAME        the sheet of a spreadsheet INPUT (.xlsx, .ods) to convert, "
               "by its\n"
               "                        name or its number counted from 1 (the first sheet by "
               "default)\n"
               "  --output-separator SEP  the separator of a csv OUTPUT: \",\", \";\", tab, "
               "\"|\" or another\n"
               "                        single punctuation character (default: INPUT's)\n"
               "  --output-encoding NAME  the encoding of a csv or tsv OUTPUT, named as for "
               "--encoding\n"
               "                        (default: INPUT's); UTF-16LE and UTF-16BE are written "
               "with their\n"
               "                        byte-order mark. A cell holding a character it cannot "
               "hold is\n"
               "                        refused, naming the cell; nothing is written\n"
               "  --heading             the first row of INPUT is the heading row: json writes "
               "objects\n"
               "                        keyed by it, md heads the table with it\n"
               "  --numbers             xlsx: write cells that hold a plain number (\"-12.5\", "
               "not \"007\",\n"
               "                        \"1.50\" or \"1e5\") as numbers; without it every cell is "
               "text\n"
               "  --strict              fail instead of writing \"?\" for characters OUTPUT's "
               "format\n"
               "                        cannot hold (without it, a warning on standard error)\n"
               "  --force               convert an INPUT that does not look like a text file (a\n"
               "                        spreadsheet, an archive, a picture), which is refused "
               "without it\n"
               "  --help                show this text\n"
               "  --version             show the version\n"
               "\n"
               "An empty INPUT gives a grid of one empty cell.\n"
               "Exit status: 0 on success, 1 with a one-line message on standard error on "
               "failure.\n")
        .arg(names.join(QLatin1Char('|')), qg::exportFormatExtensions(), formatLines);
}

const char* const kVersion = "quillgrid-convert " QG_VERSION
                             "\n"
                             "License GPL-3.0-or-later <https://gnu.org/licenses/gpl.html>\n";

// What one command line asks for, filled by parseArguments() and only read by convert(). A null
// character or an empty optional means the option was not given, and convert() then goes by what
// it finds in INPUT.
struct Options {
    QChar separator;                            // null: detect
    std::optional<qg::Charset> encoding;        // nothing: recognise
    QChar outputSeparator;                      // null: INPUT's
    std::optional<qg::Charset> outputEncoding;  // nothing: INPUT's
    // Not owned. It may be null while arguments are being read, but is set whenever
    // parseArguments() returns true, so convert() uses it without a test.
    const qg::ExportFormat* format = nullptr;
    bool heading = false;  // the first row is the heading row
    bool numbers = false;  // xlsx: numbers as numbers
    bool strict = false;
    bool force = false;  // convert an input that looks binary
    QString sheet;       // of a spreadsheet INPUT: a name or a number from 1
    QString input, output;
    bool version = false;  // --version asked instead of a conversion
};

// Serves both encoding options. An unknown name ends in an exception, so the callers never store
// an empty result as if nothing had been asked.
qg::Charset charsetNamed(const QString& name) {
    if (const auto charset = qg::Charset::named(name)) return *charset;
    throw qg::Error(
        QStringLiteral("unknown encoding \"%1\": use a name such as UTF-8, Windows-1250 or "
                       "ISO-8859-2")
            .arg(name));
}

// Any single punctuation character separates (tab as "tab"); letters, digits, spaces and the
// quote would make fields that read back otherwise.
QChar outputSeparatorNamed(const QString& name) {
    // Tested before the range below, which would refuse a tab because its code 0x09 is under 0x21.
    if (name == QLatin1String("tab") || name == QLatin1String("\t")) return QLatin1Char('\t');
    if (name.size() == 1) {
        const char16_t ch = name.at(0).unicode();
        // The range keeps printable ASCII without the blank, and the other tests take out the
        // quote, letters and digits. "|" (0x7C) passes; "x", "5" and " " (0x20) do not. An empty
        // or longer name never gets here and is refused below.
        if (ch > 0x20 && ch < 0x7F && ch != u'"' && !name.at(0).isLetterOrNumber())
            return name.at(0);
    }
    throw qg::Error(QStringLiteral("unknown output separator \"%1\": use \",\", \";\", tab, "
                                   "\"|\" or another single punctuation character")
                        .arg(name));
}

// Throws qg::Error for a command line that cannot be run; returns false for --help and
// --version (which sets options.version).
bool parseArguments(const QStringList& args, Options& options) {
    // File names are gathered until the arguments end, so options may stand before, between or
    // after INPUT and OUTPUT.
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Gets an option's value from either spelling. "--sheet=2" gives "2" out of the same
        // argument; "--sheet 2" takes the next argument and moves i on, so that the loop does not
        // read it again as a file name. The next argument is taken even when it starts with "-".
        auto value = [&](const QString& option) {
            if (a.startsWith(option + QLatin1Char('='))) return a.mid(option.size() + 1);
            if (i + 1 >= args.size())
                throw qg::Error(QStringLiteral("%1 needs a value (see --help)").arg(option));
            return args.at(++i);
        };
        // Returns at once, so later arguments are not checked, while a mistake before --help has
        // already thrown.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) return false;
        if (a == QLatin1String("--version")) {
            options.version = true;
            return false;
        }
        // Only the exact name or the name followed by "=" matches. A longer word such as
        // "--separators" falls through to the unknown option error.
        if (a == QLatin1String("--separator") || a.startsWith(QLatin1String("--separator="))) {
            // "auto" stores the null character that Options starts with, so it also cancels an
            // earlier --separator. When the option is repeated, the last one counts.
            const QString v = value(QStringLiteral("--separator"));
            if (v == QLatin1String("auto"))
                options.separator = QChar();
            else if (v == QLatin1String("tab") || v == QLatin1String("\t"))
                options.separator = QLatin1Char('\t');
            else if (v.size() == 1 && qg::separatorAllowed(v.at(0)))
                options.separator = v.at(0);
            else
                throw qg::Error(QStringLiteral("unknown separator \"%1\": use auto, \",\", \";\", "
                                               "tab, \"|\" or another single punctuation character")
                                    .arg(v));
        } else if (a == QLatin1String("--sheet") || a.startsWith(QLatin1String("--sheet="))) {
            options.sheet = value(QStringLiteral("--sheet"));
            // An empty name is what Options holds when no sheet was asked for, so "--sheet=" would
            // otherwise pass unnoticed as no choice.
            if (options.sheet.isEmpty())
                throw qg::Error(QStringLiteral("--sheet needs a sheet's name or number"));
        } else if (a == QLatin1String("--encoding") || a.startsWith(QLatin1String("--encoding="))) {
            options.encoding = charsetNamed(value(QStringLiteral("--encoding")));
        } else if (a == QLatin1String("--output-encoding") ||
                   a.startsWith(QLatin1String("--output-encoding="))) {
            options.outputEncoding = charsetNamed(value(QStringLiteral("--output-encoding")));
        } else if (a == QLatin1String("--output-separator") ||
                   a.startsWith(QLatin1String("--output-separator="))) {
            options.outputSeparator =
                outputSeparatorNamed(value(QStringLiteral("--output-separator")));
        } else if (a == QLatin1String("--numbers")) {
            options.numbers = true;
        } else if (a == QLatin1String("--heading")) {
            options.heading = true;
        } else if (a == QLatin1String("--strict")) {
            options.strict = true;
        } else if (a == QLatin1String("--force")) {
            options.force = true;
        } else if (a == QLatin1String("--format") || a.startsWith(QLatin1String("--format="))) {
            const QString v = value(QStringLiteral("--format"));
            options.format = qg::exportFormatNamed(v);
            if (!options.format)
                throw qg::Error(QStringLiteral("unknown format \"%1\": use %2")
                                    .arg(v, qg::exportFormatNames()));
        } else if (a == QLatin1String("--")) {
            // The rest are names even when they look like options. A lone "-" among them still
            // means standard input or output, because convert() compares only the text.
            files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--")) ||
                   (a.startsWith(QLatin1Char('-')) && a.size() > 1)) {
            throw qg::Error(QStringLiteral("unknown option \"%1\" (see --help)").arg(a));
        } else {
            // A lone "-" arrives here too, as the test above refuses a leading "-" only in longer
            // arguments.
            files << a;
        }
    }
    if (files.size() != 2)
        throw qg::Error(QStringLiteral("expected INPUT and OUTPUT (see --help)"));
    options.input = files.at(0);
    options.output = files.at(1);
    // The extension counts only when --format is absent: "--format csv in.csv out.txt" writes CSV
    // whatever out.txt suggests.
    if (!options.format) {
        if (options.output == QLatin1String("-"))
            throw qg::Error(QStringLiteral("writing to standard output needs --format"));
        options.format = qg::exportFormatOfPath(options.output, qg::exportFormatsOffered(false));
        if (!options.format)
            throw qg::Error(QStringLiteral("cannot tell the format of \"%1\": name it %2, or "
                                           "use --format")
                                .arg(options.output, qg::exportFormatExtensions()));
    }
    // Formats are compared by address, which relies on the lookups giving the same pointer for the
    // same format. These checks wait until the format is settled, so --numbers may come before
    // --format on the command line.
    const bool csv = options.format == qg::exportFormatNamed(QStringLiteral("csv"));
    const bool tsv = options.format == qg::exportFormatNamed(QStringLiteral("tsv"));
    if (!options.outputSeparator.isNull() && !csv)
        throw qg::Error(QStringLiteral("--output-separator applies to csv output only"));
    if (options.numbers && options.format != qg::exportFormatNamed(QStringLiteral("xlsx")))
        throw qg::Error(QStringLiteral("--numbers applies to xlsx output only"));
    if (options.outputEncoding && !csv && !tsv)
        throw qg::Error(QStringLiteral("--output-encoding applies to csv and tsv output only"));
    return true;
}

// Bytes sent to standard output cannot be taken back, so the exporter checks the grid before the
// first one is written. An error during the writing itself can still leave partial output behind.
void writeToStandardOutput(const qg::Exporter& exporter, const qg::Grid& grid) {
    exporter.check(grid);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw qg::Error(
            QStringLiteral("cannot write to standard output: %1").arg(out.errorString()));
    // A short write becomes an exception that also ends exporter.write(). The function refers to
    // out, which is declared first and therefore outlives the sink.
    qg::ByteSink sink([&out](const char* data, qsizetype size) {
        if (out.write(data, size) != size)
            throw qg::Error(
                QStringLiteral("cannot write to standard output: %1").arg(out.errorString()));
    });
    exporter.write(grid, sink);
    // The order matters: the sink first hands its remaining bytes to the file, then the file
    // passes its own buffer on. An error may show only in that last step, hence the test there.
    sink.flush();
    if (!out.flush())
        throw qg::Error(
            QStringLiteral("cannot write to standard output: %1").arg(out.errorString()));
}

// Characters the format cannot hold become "?": said on standard error, or refused with
// --strict.
void warnOfTextLoss(const qg::ExportFormat& format, const qg::Grid& grid, bool strict) {
    // A format without this function is not examined, and no warning is given for it.
    if (!format.findTextLoss) return;
    const qg::XlsTextLoss loss = format.findTextLoss(grid);
    if (loss.cells == 0) return;
    // Positions count from 0 and are shown from 1. One cell at firstCol 2, firstRow 0 reads "1
    // cell holds characters that ... (the first in column 3, row 1)".
    const QString what =
        QStringLiteral(
            "%1 %2 characters that %3 cannot hold (the first in column %4, "
            "row %5)")
            .arg(loss.cells)
            .arg(loss.cells == 1 ? QStringLiteral("cell holds") : QStringLiteral("cells hold"))
            .arg(QLatin1String(format.charsetName))
            .arg(loss.firstCol + 1)
            .arg(loss.firstRow + 1);
    if (strict) throw qg::Error(what + QStringLiteral("; nothing written (--strict)"));
    // Standard error keeps the warning apart from the converted data when OUTPUT is "-".
    std::fprintf(stderr, "quillgrid-convert: warning: %s; they are written as \"?\"\n",
                 what.toLocal8Bit().constData());
}

QByteArray readStandardInput() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw qg::Error(QStringLiteral("cannot read standard input: %1").arg(in.errorString()));
    QByteArray bytes = in.readAll();
    // readAll() returns what it got before a failure, so without this test a cut-off input would
    // be converted as if it were whole.
    if (in.error() != QFileDevice::NoError)
        throw qg::Error(QStringLiteral("cannot read standard input: %1").arg(in.errorString()));
    return bytes;
}

// Runs one conversion from bytes to grid to exporter. INPUT is read completely and the exporter is
// made before anything touches OUTPUT, so an error in the earlier steps leaves OUTPUT as it was.
void convert(const Options& options) {
    const bool standardInput = options.input == QLatin1String("-");
    QByteArray bytes = standardInput ? readStandardInput() : qg::readWholeFile(options.input);
    // A spreadsheet or a picture given by mistake would come out as garbled cells. Text in a
    // named encoding that is not ASCII-like (UTF-16 without its mark) looks binary: it is not.
    const bool spreadsheet = qg::spreadsheetFormat(bytes, options.input) != qg::SheetFormat::None;
    // Without --encoding the input is expected to be ASCII-like, so the binary test applies.
    // Naming UTF-16LE turns it off, since plain text in it is full of zero bytes.
    const bool textLike = !options.encoding || options.encoding->asciiCompatible();
    // Recognised spreadsheets are let through because the opening step below reads them. Only the
    // first BinarySampleBytes bytes are looked at, so binary data further on does not stop the
    // conversion.
    if (!options.force && !spreadsheet && textLike &&
        qg::looksBinary(bytes.left(qg::BinarySampleBytes)))
        throw qg::Error(QStringLiteral("\"%1\" does not look like a text file; nothing written "
                                       "(--force converts it anyway)")
                            .arg(options.input));
    qg::Grid grid;
    qg::OpenCsvOptions open;
    open.separator = options.separator;
    open.charset = options.encoding;
    // Takes the width from the still untouched grid, so the first column starts from the grid's
    // own default.
    open.firstColumnWidth = grid.colWidth(0);
    open.sheet.sheet = options.sheet;
    // The bytes are moved away here, so the spreadsheet and binary tests have to come before this
    // call.
    qg::OpenedCsv opened = qg::openCsvBytes(std::move(bytes), options.input, open);
    qg::ExportContext context;
    // An INPUT split at ";" is written with ";" again unless --output-separator names another,
    // such as tab.
    context.separator =
        options.outputSeparator.isNull() ? opened.separator : options.outputSeparator;
    // These two come from INPUT in any case. A charset is passed separately below, and stays unset
    // when none was asked for and INPUT's is a built-in one.
    context.encoding = opened.encoding;
    context.lineBreaks = opened.lineBreaks;
    context.numbersAsNumbers = options.numbers;
    // A CSV is written back in a chosen encoding, or in the one INPUT was read in when the
    // converters read it; the recognised ones keep their own rules.
    if (options.outputEncoding)
        context.charset = options.outputEncoding;
    else if (!opened.charset.isBuiltin())
        context.charset = opened.charset;
    // Only the file name goes in, without its folder: "data/a.csv" gives "a.csv".
    context.page.documentName =
        standardInput ? QStringLiteral("-") : QFileInfo(options.input).fileName();
    context.page.homepage = qg::MakerAddresses().homepage;
    context.creatorDate = qg::todayShortDate();
    // The parsed cells are moved into the grid and must not be used afterwards. Without parsed
    // content the grid is set to one column and one row, so the exporter still has a cell to
    // write.
    if (opened.parsed) {
        grid.replaceContent(std::move(opened.parsed->cells), std::move(opened.parsed->widths));
    } else {
        grid.setColCount(1);
        grid.setRowCount(1);
    }
    // Follows both branches, so the heading row is marked on the grid in its final size.
    if (options.heading) grid.setFixedRows(1);

    // Has to run before any output begins, because with --strict it throws and promises that
    // nothing was written.
    warnOfTextLoss(*options.format, grid, options.strict);
    // The writer is made from the context, so each field set above has to be in place by now.
    const std::unique_ptr<qg::Exporter> exporter = options.format->makeWriter(context);
    if (options.output == QLatin1String("-"))
        writeToStandardOutput(*exporter, grid);
    else
        qg::exportToFile(*exporter, grid, options.output);
}

// Keeps the message on one line, as the help text promises. Each break character becomes a blank,
// so "a\r\nb" prints with two blanks. It returns the exit status, which lets main() report and
// leave in one statement.
int fail(const QString& message) {
    QString line = message;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "quillgrid-convert: %s\n", line.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe on standard output is reported as a write error, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    QStringList args;
    // No Qt application object exists here, so the arguments are taken from argv in the local
    // encoding, without the program name at index 0.
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    try {
        Options options;
        // False means a request for help or version, not a mistake; mistakes arrive as exceptions
        // and end in fail().
        if (!parseArguments(args, options)) {
            if (options.version)
                std::fputs(kVersion, stdout);
            else
                std::fputs(usage().toUtf8().constData(), stdout);
            // The text may still be buffered, so the flush decides the status: 1 when standard
            // output could not take it.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        convert(options);
        return 0;
    } catch (const qg::Error& e) {
        return fail(e.text());
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand before the
        // general one, or this message would never be used.
        return fail(QStringLiteral("out of memory"));
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
