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

#include "core/BinaryFile.h"
#include "core/Error.h"
#include "core/FileIO.h"
#include "core/Grid.h"
#include "core/Maker.h"
#include "core/TextCodec.h"
#include "core/csv/CsvFile.h"
#include "core/csv/CsvWriter.h"
#include "core/export/ExportHtml.h"
#include "core/export/ExportXls.h"
#include "core/export/ExportXml.h"

namespace {

const char* const kUsage =
    "Usage: quillgrid-convert [--separator auto|,|;|tab|\"|\"] [--format xls|html|xml|csv]\n"
    "                         [--strict] [--force] INPUT OUTPUT\n"
    "       quillgrid-convert --help | --version\n"
    "\n"
    "Reads the CSV file INPUT as Quillgrid opens it and writes it to OUTPUT as Quillgrid\n"
    "exports or saves it. OUTPUT's extension (.xls, .html, .xml or .csv) picks the format\n"
    "unless --format names it; OUTPUT - writes to standard output and needs --format.\n"
    "An existing OUTPUT is replaced; nothing is written when the conversion fails.\n"
    "\n"
    "  --separator SEP       the separator of INPUT: \",\", \";\", tab or \"|\"; auto (the "
    "default)\n"
    "                        takes the one that splits the first lines into the same number\n"
    "                        of fields (tab first for a .tsv or .tab INPUT), else whichever\n"
    "                        of \",\" and \";\" comes first; a CSV OUTPUT uses the same one\n"
    "  --format FORMAT       xls (Excel worksheet, Windows-1252 text), html (XHTML page),\n"
    "                        xml, or csv (in the encoding and with the line breaks INPUT\n"
    "                        was read with)\n"
    "  --strict              fail instead of writing \"?\" for characters an xls OUTPUT\n"
    "                        cannot hold (without it, a warning on standard error)\n"
    "  --force               convert an INPUT that does not look like a text file (a\n"
    "                        spreadsheet, an archive, a picture), which is refused without it\n"
    "  --help                show this text\n"
    "  --version             show the version\n"
    "\n"
    "An empty INPUT gives a grid of one empty cell.\n"
    "Exit status: 0 on success, 1 with a one-line message on standard error on failure.\n";

const char* const kVersion = "quillgrid-convert " QG_VERSION
                             "\n"
                             "License GPL-3.0-or-later <https://gnu.org/licenses/gpl.html>\n";

enum class Format { None, Xls, Html, Xml, Csv };

Format formatNamed(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("xls")) return Format::Xls;
    if (n == QLatin1String("html")) return Format::Html;
    if (n == QLatin1String("xml")) return Format::Xml;
    if (n == QLatin1String("csv")) return Format::Csv;
    return Format::None;
}

struct Options {
    QChar separator;  // null: detect
    Format format = Format::None;
    bool strict = false;
    bool force = false;  // convert an input that looks binary
    QString input, output;
    bool version = false;  // --version asked instead of a conversion
};

// Throws qg::Error for a command line that cannot be run; returns false for --help and
// --version (which sets options.version).
bool parseArguments(const QStringList& args, Options& options) {
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        auto value = [&](const QString& option) {
            if (a.startsWith(option + QLatin1Char('='))) return a.mid(option.size() + 1);
            if (i + 1 >= args.size())
                throw qg::Error(QStringLiteral("%1 needs a value (see --help)").arg(option));
            return args.at(++i);
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) return false;
        if (a == QLatin1String("--version")) {
            options.version = true;
            return false;
        }
        if (a == QLatin1String("--separator") || a.startsWith(QLatin1String("--separator="))) {
            const QString v = value(QStringLiteral("--separator"));
            if (v == QLatin1String("auto"))
                options.separator = QChar();
            else if (v == QLatin1String("tab") || v == QLatin1String("\t"))
                options.separator = QLatin1Char('\t');
            else if (v == QLatin1String(",") || v == QLatin1String(";") || v == QLatin1String("|"))
                options.separator = v.at(0);
            else
                throw qg::Error(QStringLiteral("unknown separator \"%1\": use auto, \",\", \";\", "
                                               "tab or \"|\"")
                                    .arg(v));
        } else if (a == QLatin1String("--strict")) {
            options.strict = true;
        } else if (a == QLatin1String("--force")) {
            options.force = true;
        } else if (a == QLatin1String("--format") || a.startsWith(QLatin1String("--format="))) {
            const QString v = value(QStringLiteral("--format"));
            options.format = formatNamed(v);
            if (options.format == Format::None)
                throw qg::Error(
                    QStringLiteral("unknown format \"%1\": use xls, html, xml or csv").arg(v));
        } else if (a == QLatin1String("--")) {
            files += args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--")) ||
                   (a.startsWith(QLatin1Char('-')) && a.size() > 1)) {
            throw qg::Error(QStringLiteral("unknown option \"%1\" (see --help)").arg(a));
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        throw qg::Error(QStringLiteral("expected INPUT and OUTPUT (see --help)"));
    options.input = files.at(0);
    options.output = files.at(1);
    if (options.format == Format::None) {
        if (options.output == QLatin1String("-"))
            throw qg::Error(QStringLiteral("writing to standard output needs --format"));
        options.format = formatNamed(QFileInfo(options.output).suffix());
        if (options.format == Format::None)
            throw qg::Error(QStringLiteral("cannot tell the format of \"%1\": name it .xls, "
                                           ".html, .xml or .csv, or use --format")
                                .arg(options.output));
    }
    return true;
}

// The CSV writer as an exporter, in the encoding the input was read in.
class CsvExporter : public qg::Exporter {
  public:
    CsvExporter(QChar separator, qg::TextEncoding encoding, const qg::LineBreaks& breaks)
        : separator_(separator), encoding_(encoding), breaks_(breaks) {}
    void write(const qg::Grid& grid, qg::ByteSink& sink) const override {
        qg::TextEncoding encoding = encoding_;
        qg::writeCsv(
            grid, separator_, encoding,
            [&sink](const char* data, qsizetype size) { sink.append(data, size); }, breaks_);
    }

  private:
    QChar separator_;
    qg::TextEncoding encoding_;
    qg::LineBreaks breaks_;
};

void writeToStandardOutput(const qg::Exporter& exporter, const qg::Grid& grid) {
    exporter.check(grid);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw qg::Error(
            QStringLiteral("cannot write to standard output: %1").arg(out.errorString()));
    qg::ByteSink sink([&out](const char* data, qsizetype size) {
        if (out.write(data, size) != size)
            throw qg::Error(
                QStringLiteral("cannot write to standard output: %1").arg(out.errorString()));
    });
    exporter.write(grid, sink);
    sink.flush();
    if (!out.flush())
        throw qg::Error(
            QStringLiteral("cannot write to standard output: %1").arg(out.errorString()));
}

// Characters Windows-1252 cannot hold become "?" in a worksheet: said on standard error, or
// refused with --strict.
void warnOfXlsTextLoss(const qg::Grid& grid, bool strict) {
    const qg::XlsTextLoss loss = qg::findXlsTextLoss(grid);
    if (loss.cells == 0) return;
    const QString what =
        QStringLiteral(
            "%1 %2 characters that Windows-1252 cannot hold (the first in column %3, "
            "row %4)")
            .arg(loss.cells)
            .arg(loss.cells == 1 ? QStringLiteral("cell holds") : QStringLiteral("cells hold"))
            .arg(loss.firstCol + 1)
            .arg(loss.firstRow + 1);
    if (strict) throw qg::Error(what + QStringLiteral("; nothing written (--strict)"));
    std::fprintf(stderr, "quillgrid-convert: warning: %s; they are written as \"?\"\n",
                 what.toLocal8Bit().constData());
}

void convert(const Options& options) {
    // A spreadsheet or a picture given by mistake would come out as garbled cells.
    if (!options.force && qg::fileLooksBinary(options.input))
        throw qg::Error(QStringLiteral("\"%1\" does not look like a text file; nothing written "
                                       "(--force converts it anyway)")
                            .arg(options.input));
    qg::Grid grid;
    qg::OpenCsvOptions open;
    open.separator = options.separator;
    open.firstColumnWidth = grid.colWidth(0);
    qg::OpenedCsv opened = qg::openCsvFile(options.input, open);
    const QChar separator = opened.separator;
    const qg::TextEncoding encoding = opened.encoding;
    const qg::LineBreaks breaks = opened.lineBreaks;
    if (opened.parsed) {
        grid.replaceContent(std::move(opened.parsed->cells), std::move(opened.parsed->widths));
    } else {
        grid.setColCount(1);
        grid.setRowCount(1);
    }

    std::unique_ptr<qg::Exporter> exporter;
    switch (options.format) {
        case Format::Xls:
            warnOfXlsTextLoss(grid, options.strict);
            exporter = std::make_unique<qg::XlsExporter>();
            break;
        case Format::Xml:
            exporter = std::make_unique<qg::XmlExporter>(qg::todayShortDate());
            break;
        case Format::Html: {
            qg::HtmlPageValues page;
            page.documentName = QFileInfo(options.input).fileName();
            page.homepage = qg::MakerAddresses().homepage;
            exporter = std::make_unique<qg::HtmlExporter>(page);
            break;
        }
        case Format::Csv:
        case Format::None:
            exporter = std::make_unique<CsvExporter>(separator, encoding, breaks);
            break;
    }
    if (options.output == QLatin1String("-"))
        writeToStandardOutput(*exporter, grid);
    else
        qg::exportToFile(*exporter, grid, options.output);
}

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
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    try {
        Options options;
        if (!parseArguments(args, options)) {
            std::fputs(options.version ? kVersion : kUsage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        convert(options);
        return 0;
    } catch (const qg::Error& e) {
        return fail(e.text());
    } catch (const std::bad_alloc&) {
        return fail(QStringLiteral("out of memory"));
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}
