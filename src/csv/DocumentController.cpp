// SPDX-License-Identifier: GPL-3.0-or-later
// New, Open, Save, Save as, a dropped file and a file named on the command line.
#include "csv/DocumentController.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSemaphore>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>

#include "core/BinaryFile.h"
#include "core/DroppedFile.h"
#include "core/FileIO.h"
#include "core/Grid.h"
#include "core/UiTexts.h"
#include "core/csv/CsvCharset.h"
#include "core/csv/CsvFile.h"
#include "core/csv/CsvPreview.h"
#include "core/csv/CsvWriter.h"
#include "core/sheet/SpreadsheetFile.h"
#include "csv/Document.h"
#include "csv/FileHistory.h"
#include "csv/JobRunner.h"
#include "csv/Probe.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompts.h"
#include "platform/SaveTarget.h"
#include "platform/core/ReadingCharsets.h"

namespace qg {

namespace {

// One entry of the Open or Save as file type list and the separator it stands for (null:
// detect it). New entries go last, so that the indexes kept in the settings keep their meaning.
struct CsvFilter {
    const char* key;
    QChar separator;
};

const CsvFilter kOpenFilters[] = {{"filter0", QChar()},          {"filter4", QLatin1Char(',')},
                                  {"filter5", QLatin1Char(';')}, {"filtertab", QLatin1Char('\t')},
                                  {"filterall", QChar()},        {"filtersheets", QChar()}};
const CsvFilter kSaveFilters[] = {
    {"filter4", QLatin1Char(',')}, {"filter5", QLatin1Char(';')}, {"filtertab", QLatin1Char('\t')}};

const QStringList& tabExtensions() {
    static const QStringList extensions{QStringLiteral(".tsv"), QStringLiteral(".tab"),
                                        QStringLiteral(".txt")};
    return extensions;
}

template <std::size_t N>
QString csvFilterSpec(const UiTexts& texts, const CsvFilter (&filters)[N]) {
    QStringList parts;
    for (const CsvFilter& filter : filters) {
        if (qstrcmp(filter.key, "filterall") == 0)
            parts << texts.text(filter.key) + QStringLiteral(" (*)|*");
        else if (qstrcmp(filter.key, "filtersheets") == 0)
            parts << texts.text(filter.key) +
                         QStringLiteral(" (*.xlsx *.xlsm *.ods *.json)|*.xlsx;*.xlsm;*.ods;*.json");
        else if (filter.separator == QLatin1Char('\t'))
            parts << texts.text(filter.key) +
                         QStringLiteral(" (*.tsv *.tab *.txt)|*.tsv;*.tab;*.txt");
        else
            parts << texts.text(filter.key) + QStringLiteral(" (*.csv)|*.csv");
    }
    return parts.join(QLatin1Char('|'));
}

// The entry the dialog reported (1-based); an unknown index counts as the first.
template <std::size_t N>
const CsvFilter& chosenFilter(const CsvFilter (&filters)[N], int index) {
    return index >= 1 && index <= static_cast<int>(N) ? filters[index - 1] : filters[0];
}

// The Save as entry a document starts on: the one of its own separator when it came from a
// file, so that saving it again never changes its separator unasked; a new document (or a
// separator with no entry) starts on the entry chosen last.
int saveFilterFor(const Document& doc, int remembered) {
    if (doc.path().isEmpty()) return remembered;
    for (std::size_t i = 0; i < std::size(kSaveFilters); ++i)
        if (kSaveFilters[i].separator == doc.separator()) return static_cast<int>(i) + 1;
    return remembered;
}

// The extension appended to a saved name: a tab-separated file keeps .tab or .txt when the
// name has it.
QString saveExtension(const QString& path, QChar separator) {
    if (separator != QLatin1Char('\t')) return QStringLiteral(".csv");
    for (const QString& extension : tabExtensions())
        if (path.endsWith(extension, Qt::CaseInsensitive)) return extension;
    return tabExtensions().first();
}

// A warning question about a file (its name for %s); true on Yes.
bool askAbout(Prompts& prompts, QWidget* owner, const UiTexts& texts, const char* key,
              const QString& path) {
    const QString question =
        texts.text(key).replace(QStringLiteral("%s"), QFileInfo(path).fileName());
    return prompts.question(owner, QStringLiteral("Quillgrid"), question, Prompts::Icon::Warning) ==
           Prompts::Answer::Yes;
}

}  // namespace

DocumentController::DocumentController(Document& doc, FileHistory& history, Prompts& prompts,
                                       const UiTexts& texts, QWidget* owner, QObject* parent)
    : QObject(parent ? parent : owner),
      doc_(&doc),
      prompts_(prompts),
      texts_(texts),
      owner_(owner),
      history_(history) {}

void DocumentController::readFileIntoGrid(const QString& path, const ReadChoice& choice) {
    // A file open in another document is shown there rather than read twice.
    if (shownElsewhere && shownElsewhere(QFileInfo(path).absoluteFilePath())) return;
    // Another file while one is being opened: that open stops, and this one follows once it
    // has given the document back.
    if (loading_) {
        pending_ = PendingOpen{path, choice};
        doc_->jobs().cancel();
        return;
    }
    std::optional<PendingOpen> next = PendingOpen{path, choice};
    while (next) {
        pending_.reset();
        try {
            readOneFile(next->path, next->choice);
        } catch (...) {
            // The open that was given up for another one has nothing left to say.
            if (!pending_) throw;
        }
        next = std::exchange(pending_, std::nullopt);
    }
}

void DocumentController::readOneFile(const QString& path, const ReadChoice& choice) {
    if (const SheetFormat format = spreadsheetFormatOfFile(path); format != SheetFormat::None) {
        readSpreadsheetFile(path, format);
        return;
    }
    // A picture or a spreadsheet opened by mistake would read as cells and be saved as text.
    const bool binary = fileLooksBinary(path);
    if (binary && !askAbout(prompts_, owner_, texts_, "notext", path)) return;
    // Everything is read before anything changes, so a failed or cancelled read leaves the
    // document as it was.
    OpenCsvOptions options;
    options.separator = choice.separator;
    options.charset = choice.charset;
    options.firstColumnWidth = doc_->grid().colWidth(0);
    OpenedCsv opened;
    if (QFileInfo(path).size() < progressiveBytes)
        opened = openCsvFile(path, options);
    else if (!readProgressively(path, options, opened))
        return;
    doc_->setPath(QFileInfo(path).absoluteFilePath());
    takeOpened(opened);
    doc_->setReadChoice(choice);
    binaryFile_ = binary ? doc_->path() : QString();
    // A file read in starts a new history.
    doc_->startHistory();
    history_.noteRecent(doc_->path());
}

void DocumentController::readSpreadsheetFile(const QString& path, SheetFormat format) {
    const QString name = QFileInfo(path).fileName();
    const QString label = texts_.text("opening").replace(QStringLiteral("%s"), name);
    OpenCsvOptions options;
    options.firstColumnWidth = doc_->grid().colWidth(0);
    // Listing an OpenDocument file's sheets reads all of it: beside the window too.
    QStringList sheets;
    if (format != SheetFormat::Json && !doc_->jobs().run(label, [&](JobControl& job) {
            job.step();
            sheets = sheetNamesOfFile(path, format);
        }))
        return;
    if (sheets.size() > 1) {
        const std::optional<int> pick = prompts_.chooseItem(
            owner_, QStringLiteral("Quillgrid"),
            texts_.text("picksheet").replace(QStringLiteral("%s"), name), sheets, 0);
        if (!pick) return;
        options.sheet.sheetIndex = *pick;
    }
    OpenedCsv opened;
    const bool done = doc_->jobs().run(label, [&](JobControl& job) {
        job.step();
        options.progress = [&job](qint64 at, qint64 total) {
            job.step(at, total);
            return true;
        };
        OpenedCsv read = openCsvFile(path, options);
        job.step();
        opened = std::move(read);
    });
    if (!done) return;
    // A new document, titled after the spreadsheet: Save asks for a CSV name.
    doc_->setPath(QString());
    doc_->setSourcePath(QFileInfo(path).absoluteFilePath());
    takeOpened(opened);
    doc_->setReadChoice(ReadChoice());
    binaryFile_.clear();
    doc_->startHistory();
    history_.noteRecent(doc_->sourcePath());
}

void DocumentController::takeOpened(OpenedCsv& opened) {
    doc_->setSeparator(opened.separator);
    doc_->setCharset(opened.charset);
    doc_->setLineBreaks(opened.lineBreaks);
    Grid& grid = doc_->grid();
    if (opened.parsed) {
        grid.replaceContent(std::move(opened.parsed->cells), std::move(opened.parsed->widths));
    } else {
        // An empty file is an empty document under its name: the grid of a new one, nothing
        // of the document before it.
        std::vector<int> widths = grid.colWidths();
        widths.resize(static_cast<std::size_t>(Grid::StartCols), Grid::DefaultColWidth);
        grid.replaceContent(CellStore(Grid::StartCols, Grid::StartRows), std::move(widths));
    }
    emit contentReplaced();
}

namespace {

// Rows read so far, made on the reader's thread for the window to show.
struct ReadSoFar {
    CellStore cells;
    std::vector<int> widths;
    char separator = ',';
    bool utf8 = true;
};

// What the reader hands over: the newest rows, taken by the window when it gets to them. The
// reader never touches storage the window reads: each hand-over is a store of its own.
class Handover {
  public:
    void put(ReadSoFar next) {
        std::lock_guard<std::mutex> lock(mutex_);
        next_ = std::move(next);
    }
    std::optional<ReadSoFar> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(next_, std::nullopt);
    }

  private:
    std::mutex mutex_;
    std::optional<ReadSoFar> next_;
};

}  // namespace

bool DocumentController::readProgressively(const QString& path, OpenCsvOptions options,
                                           OpenedCsv& opened) {
    Grid& grid = doc_->grid();
    // The document's cells are put aside while the grid shows the new file, and come back
    // unless the whole file was read.
    CellStore held;
    std::vector<int> heldWidths;
    const int heldFixedRows = grid.fixedRows();
    const int heldCol = grid.col(), heldRow = grid.row();
    const CellRange heldSelection = grid.selection();
    bool shown = false;
    char shownSeparator = 0;
    bool shownUtf8 = true;
    const auto show = [&](CellStore cells, std::vector<int> widths, char sep, bool utf8) {
        if (!shown) {
            held = std::move(cells);
            heldWidths = std::move(widths);
            grid.exchangeContent(held, heldWidths);
            shown = true;
        } else if (sep == shownSeparator && utf8 == shownUtf8) {
            // The head may hold more lines than the reader's first steps: rows never go away.
            if (cells.rows() < grid.rowCount()) return;
            grid.growContent(std::move(cells), std::move(widths));
        } else {  // the head was read otherwise than the whole file: start over
            grid.replaceContent(std::move(cells), std::move(widths));
        }
        shownSeparator = sep;
        shownUtf8 = utf8;
    };

    const QString name = QFileInfo(path).fileName();
    const auto label = [&](int rows) {
        QString text = texts_.text("opening").replace(QStringLiteral("%s"), name);
        if (rows > 0)
            text = texts_.text("openingrows")
                       .replace(QStringLiteral("%s"), name)
                       .replace(QStringLiteral("%d"), QString::number(rows));
        return text;
    };

    // The first screenful at once, from the head of the file (recognising its encoding: with
    // one chosen, the rows wait for the reader).
    CsvPreview preview;
    if (!options.charset)
        preview = previewCsvFile(path, previewBytes, options.separator, options.firstColumnWidth);
    if (preview.parsed) {
        const bool utf8 = preview.encoding != TextEncoding::Windows1252;
        show(std::move(preview.parsed->cells), std::move(preview.parsed->widths),
             static_cast<char>(preview.separator.unicode()), utf8);
    }

    Handover handover;
    const auto takeRows = [&] {
        if (std::optional<ReadSoFar> next = handover.take()) {
            show(std::move(next->cells), std::move(next->widths), next->separator, next->utf8);
            doc_->jobs().setLabel(label(grid.rowCount()));
        }
    };
    QTimer poll;
    poll.setInterval(100);
    connect(&poll, &QTimer::timeout, this, takeRows);

    const std::function<void(int)> step = probe::findLoadSteps(*this);
    QSemaphore stepDone;
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextHandover = Clock::now();
    Clock::duration handoverGap = std::chrono::milliseconds(150);
    JobControl* running = nullptr;
    options.indexed = [&](const CsvText& soFar, const std::vector<int>& widths) {
        running->step();  // a cancel stops the reading within a few thousand lines
        if (!step && Clock::now() < nextHandover) return;
        const Clock::time_point began = Clock::now();
        auto text = std::make_shared<CsvText>();
        text->bytes = soFar.bytes;  // shared, not copied
        text->separator = soFar.separator;
        text->utf8 = soFar.utf8;
        text->lines = soFar.lines;
        ReadSoFar next{CellStore(std::move(text), static_cast<int>(widths.size())), widths,
                       soFar.separator, soFar.utf8};
        handover.put(std::move(next));
        // Copying the rows read so far grows with them: hand over less often as they grow, so
        // that copying never costs more than a small part of the reading.
        const Clock::time_point done = Clock::now();
        handoverGap = std::max<Clock::duration>(handoverGap, 10 * (done - began));
        nextHandover = done + handoverGap;
        if (step) {
            QMetaObject::invokeMethod(
                this,
                [&] {
                    takeRows();
                    step(grid.rowCount());
                    stepDone.release();
                },
                Qt::QueuedConnection);
            stepDone.acquire();
        }
    };

    loading_ = true;
    bool done = false;
    std::exception_ptr failure;
    poll.start();
    try {
        done = doc_->jobs().run(label(0), [&](JobControl& job) {
            running = &job;
            job.step();  // a cancel at once stops before reading
            options.progress = [&job](qint64 at, qint64 total) {
                job.step(at, total);
                return true;
            };
            OpenedCsv read = openCsvFile(path, options);
            job.step();
            opened = std::move(read);
        });
    } catch (...) {
        failure = std::current_exception();
    }
    poll.stop();
    loading_ = false;

    // The document's own cells come back; a finished read then replaces them as any open does.
    if (shown) {
        grid.exchangeContent(held, heldWidths);
        if (grid.fixedRows() != heldFixedRows) grid.setFixedRows(heldFixedRows);
        grid.select(heldSelection, heldCol, heldRow);
    }
    if (failure) std::rethrow_exception(failure);
    return done;
}

bool DocumentController::saveTo(const QString& path) {
    TextEncoding encoding = doc_->encoding();
    const Charset charset = doc_->charset();
    const QChar separator = doc_->separator();
    const LineBreaks breaks = doc_->lineBreaks();
    const Grid& grid = doc_->grid();
    const QString label =
        texts_.text("jobsaving").replace(QStringLiteral("%s"), QFileInfo(path).fileName());
    // The file last read or written is about as long as the one written now: the progress
    // measures against it (none without a file).
    const qint64 estimate = doc_->path().isEmpty() ? 0 : QFileInfo(doc_->path()).size();
    // A cancelled write ends before the rename: the temporary file goes, the target stays.
    const bool done = doc_->jobs().run(label, [&](JobControl& job) {
        AtomicFile file(path);
        qint64 written = 0;
        const CsvSink sink = [&](const char* data, qsizetype size) {
            written += size;
            job.step(std::min(written, estimate - 1), estimate);
            file.write(data, size);
        };
        // An encoding of the system's converters, chosen by Save with Encoding, never falls
        // back: it was checked to hold every cell.
        if (charset.isBuiltin())
            writeCsv(grid, separator, encoding, sink, breaks);
        else
            writeCsvIn(grid, separator, charset, sink, breaks);
        job.pastReturn();
        file.commit();
    });
    if (done && charset.isBuiltin()) doc_->setEncoding(encoding);
    return done;
}

void DocumentController::newDocument() {
    if (!askSaveChanges()) return;
    doc_->pushNewDocument();
}

void DocumentController::open() {
    if (!askSaveChanges()) return;
    const auto choice = prompts_.openFile(owner_, QString(), csvFilterSpec(texts_, kOpenFilters),
                                          history_.lastOpenFilter);
    if (!choice.accepted) return;
    readFileIntoGrid(choice.path,
                     ReadChoice{chosenFilter(kOpenFilters, choice.filterIndex).separator, {}});
    history_.lastOpenFilter = choice.filterIndex;
}

void DocumentController::save() {
    if (doc_->path().isEmpty()) {
        saveAs();
        return;
    }
    // Another program's changes are not written over unasked.
    const int onDisk = fileOnDisk ? fileOnDisk() : 0;
    if (onDisk != 0 &&
        !askAbout(prompts_, owner_, texts_, onDisk == 2 ? "savegonefromdisk" : "savechangedondisk",
                  doc_->path()))
        return;
    if (!mayReplaceBinary(doc_->path()) || !saveTo(doc_->path())) return;
    doc_->markSaved();
    history_.noteRecent(doc_->path());
    // Once written the file holds text: later saves go as any other.
    if (doc_->path() == binaryFile_) binaryFile_.clear();
}

bool DocumentController::mayReplaceBinary(const QString& target) {
    if (binaryFile_.isEmpty() || QFileInfo(target).absoluteFilePath() != binaryFile_) return true;
    return askAbout(prompts_, owner_, texts_, "savebinary", target);
}

void DocumentController::saveAs() {
    saveAsChosen();
}

void DocumentController::saveWithEncoding() {
    const QString title = texts_.plain("saveencoding");
    const QStringList names = savingCharsetNames();
    const qsizetype current = names.indexOf(doc_->charset().name(), 0);
    const std::optional<int> chosen =
        prompts_.chooseItem(owner_, title, texts_.text("chooseencoding"), names,
                            static_cast<int>(std::max<qsizetype>(0, current)));
    if (!chosen) return;
    const std::optional<Charset> charset = Charset::named(names.at(*chosen));
    if (!charset) return;
    std::optional<CellOutsideCharset> outside;
    const bool looked = doc_->jobs().run(texts_.text("jobsearching"), [&](JobControl& job) {
        job.step();
        outside = firstCellOutside(doc_->grid(), *charset);
    });
    if (!looked) return;
    if (outside) {
        prompts_.message(owner_, title,
                         texts_.text("encodingcannot")
                             .arg(charset->name())
                             .arg(outside->row + 1)
                             .arg(outside->col + 1)
                             .arg(outside->character),
                         Prompts::Icon::Warning);
        return;
    }
    const Charset before = doc_->charset();
    doc_->setCharset(*charset);
    bool written = false;
    try {
        written = saveAsChosen();
    } catch (...) {
        doc_->setCharset(before);
        throw;
    }
    if (!written) doc_->setCharset(before);
}

bool DocumentController::saveAsChosen() {
    // A document read from a spreadsheet starts as a CSV name beside it.
    QString startName = doc_->path();
    if (startName.isEmpty() && !doc_->sourcePath().isEmpty()) {
        const QFileInfo source(doc_->sourcePath());
        startName = source.dir().filePath(source.completeBaseName() + QStringLiteral(".csv"));
    }
    const auto choice = prompts_.saveFile(owner_, QString(), csvFilterSpec(texts_, kSaveFilters),
                                          saveFilterFor(*doc_, history_.lastSaveFilter), startName);
    if (!choice.accepted) return false;
    const QChar separator = chosenFilter(kSaveFilters, choice.filterIndex).separator;
    const QChar oldSeparator = doc_->separator();
    doc_->setSeparator(separator);
    history_.lastSaveFilter = choice.filterIndex;
    const auto target =
        resolveSaveTarget(prompts_, owner_, texts_, choice.path,
                          saveExtension(choice.path, separator), texts_.plain("saveas"));
    if (!target || !mayReplaceBinary(*target)) return false;
    if (!doc_->sourcePath().isEmpty() &&
        QFileInfo(*target).absoluteFilePath() == doc_->sourcePath()) {
        doc_->setSeparator(oldSeparator);
        prompts_.message(
            owner_, QStringLiteral("Quillgrid"),
            texts_.text("savesheet").replace(QStringLiteral("%s"), QFileInfo(*target).fileName()),
            Prompts::Icon::Warning);
        return false;
    }
    if (!saveTo(*target)) {
        doc_->setSeparator(oldSeparator);
        return false;
    }
    doc_->setPath(QFileInfo(*target).absoluteFilePath());
    // The file holds the separator and encoding it was written in: what was chosen for reading
    // it follows them.
    ReadChoice readAs = doc_->readChoice();
    if (!readAs.separator.isNull()) readAs.separator = doc_->separator();
    if (readAs.charset || !doc_->charset().isBuiltin()) readAs.charset = doc_->charset();
    doc_->setReadChoice(readAs);
    doc_->markSaved();
    history_.noteRecent(doc_->path());
    // Once written the file holds text: later saves go as any other.
    if (doc_->path() == binaryFile_) binaryFile_.clear();
    return true;
}

bool DocumentController::mayReopen(const QString& title) {
    if (doc_->path().isEmpty()) {
        prompts_.message(owner_, title, texts_.text("reopennofile"), Prompts::Icon::Information);
        return false;
    }
    return askSaveChanges();
}

void DocumentController::reopenWithEncoding() {
    const QString title = texts_.plain("reopenencoding");
    if (!mayReopen(title)) return;
    const QStringList names = readingCharsetNames();
    // The document's own encoding is preselected, whether or not its file has a mark.
    const QString current = doc_->charset().withByteOrderMark(false).name();
    int at = 0;
    for (int i = 0; i < names.size(); ++i) {
        const std::optional<Charset> charset = Charset::named(names.at(i));
        if (charset && charset->withByteOrderMark(false).name() == current) {
            at = i;
            break;
        }
    }
    const std::optional<int> chosen =
        prompts_.chooseItem(owner_, title, texts_.text("chooseencoding"), names, at);
    if (!chosen) return;
    ReadChoice choice = doc_->readChoice();
    choice.charset = Charset::named(names.at(*chosen));
    if (!choice.charset) return;
    readFileIntoGrid(doc_->path(), choice);
}

void DocumentController::reopenWithSeparator() {
    const QString title = texts_.plain("reopenseparator");
    if (!mayReopen(title)) return;
    const QChar listed[] = {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t'),
                            QLatin1Char('|')};
    const QStringList items{texts_.text("sepcomma"), texts_.text("sepsemicolon"),
                            texts_.text("septab"), texts_.text("seppipe"), texts_.text("sepother")};
    const auto own = std::find(std::begin(listed), std::end(listed), doc_->separator());
    const std::optional<int> chosen =
        prompts_.chooseItem(owner_, title, texts_.text("chooseseparator"), items,
                            static_cast<int>(own - std::begin(listed)));
    if (!chosen) return;
    QChar separator;
    if (*chosen < static_cast<int>(std::size(listed))) {
        separator = listed[*chosen];
    } else {
        // Cancel gives the preset back: an empty one reads nothing.
        const QString typed =
            prompts_.inputBox(owner_, title, texts_.text("sepcharacter"), QString());
        if (typed.isEmpty()) return;
        if (typed.size() != 1 || !separatorAllowed(typed.at(0))) {
            prompts_.message(owner_, title, texts_.text("sepbad"), Prompts::Icon::Warning);
            return;
        }
        separator = typed.at(0);
    }
    ReadChoice choice = doc_->readChoice();
    choice.separator = separator;
    readFileIntoGrid(doc_->path(), choice);
}

void DocumentController::openDroppedFile(const QString& path) {
    if (!droppedFileIsDelimited(path)) {
        prompts_.message(owner_, texts_.text("alert_txt"), texts_.text("notcsv"),
                         Prompts::Icon::Warning);
        return;
    }
    if (!askSaveChanges()) return;
    readFileIntoGrid(path, ReadChoice());
}

void DocumentController::openCommandLineFile(const QString& name) {
    const QFileInfo info(name);
    // A name whose bytes are not UTF-8 reaches the program with U+FFFD in their place, and no
    // file has that name: the reader says so rather than the program start empty in silence.
    const bool undecodable = name.contains(QChar::ReplacementCharacter) && !info.exists();
    if (!info.isFile() && !undecodable) return;
    // A big file is read beside the window, which shows at once with the file's first rows, as
    // File, Open does; a small one is in the window when it first shows.
    if (info.size() >= progressiveBytes) {
        QMetaObject::invokeMethod(
            this,
            [this, name] {
                if (doc_->jobs().busy()) return;
                runGuarded(prompts_, owner_, [&] { readFileIntoGrid(name, ReadChoice()); });
            },
            Qt::QueuedConnection);
        return;
    }
    readFileIntoGrid(name, ReadChoice());
}

bool DocumentController::askSaveChanges() {
    if (!doc_->isModified()) return true;
    const QString name =
        doc_->displayName().isEmpty() ? texts_.text("untitled") : doc_->displayName();
    const QString question = texts_.text("savechanges").replace(QStringLiteral("%s"), name);
    switch (prompts_.question(owner_, QStringLiteral("Quillgrid"), question,
                              Prompts::Icon::Question, true)) {
        case Prompts::Answer::Yes:
            // Save falls back to Save as without a path; a cancelled or failed save keeps the
            // document, so the command does not go on.
            if (!runGuarded(prompts_, owner_, [this] { save(); })) return false;
            return !doc_->isModified();
        case Prompts::Answer::No:
            return true;
        default:
            return false;
    }
}

void DocumentController::openPath(const QString& path) {
    if ((doc_->jobs().busy() && !loading_) || !askSaveChanges()) return;
    readFileIntoGrid(path, ReadChoice());
}

void DocumentController::openRecent(const QString& path) {
    if ((doc_->jobs().busy() && !loading_) || !askSaveChanges()) return;
    if (!QFileInfo::exists(path)) {
        // Gone: it leaves the list, and the reader reports it as Open would.
        history_.forget(path);
    }
    readFileIntoGrid(path, ReadChoice());
}

void DocumentController::fileChangedOnDisk(bool gone) {
    if (gone || doc_->path().isEmpty() || doc_->jobs().busy()) return;
    const QString path = doc_->path();
    if (doc_->isModified()) {
        const QString question =
            texts_.text("diskchangedask").replace(QStringLiteral("%s"), QFileInfo(path).fileName());
        if (prompts_.question(owner_, QStringLiteral("Quillgrid"), question, Prompts::Icon::Warning,
                              texts_.text("diskreload"),
                              texts_.text("diskkeep")) != Prompts::Answer::Yes)
            return;
    }
    Grid& grid = doc_->grid();
    const int col = grid.col(), row = grid.row();
    // Read as before: the separator it has, the encoding chosen for it.
    ReadChoice choice = doc_->readChoice();
    choice.separator = doc_->separator();
    readFileIntoGrid(path, choice);
    if (doc_->path() != path) return;
    grid.select(CellRange{col, row, col, row}, col, row);
    emit note(
        texts_.text("diskreloaded").replace(QStringLiteral("%s"), QFileInfo(path).fileName()));
}

QString DocumentController::separatorName(QChar separator) {
    return separator == QLatin1Char('\t') ? QStringLiteral("Tab") : QString(separator);
}

}  // namespace qg
