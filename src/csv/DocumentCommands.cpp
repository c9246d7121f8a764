// New, Open, Save, Save as, a dropped file and a file named on the command line.
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QUndoStack>

#include "app/SaveTarget.h"
#include "app/TForm1.h"
#include "core/FileIO.h"
#include "core/csv/CsvReader.h"
#include "core/csv/CsvWriter.h"
#include "csv/NewDocumentCommand.h"
#include "platform/Prompts.h"

namespace {

// Carries CSV documents between disk and grid_, keeping path, separator, encoding and line breaks
// in line with the file. Open, a drop and the command line read through readFileIntoGrid, while
// Save and Save as write through SaveCsvTo. A read clears UndoStack and a save marks it clean.
// Close, Open and a drop first call askSaveChanges and stop when it returns false. The filter list
// built here keeps the order of its keys, and the dialogs' 1-based filterIndex is matched against
// that order.
QString csvFilterSpec(const qg::UiTexts& texts, std::initializer_list<const char*> keys) {
    QStringList parts;
    for (const char* key : keys) parts << texts.text(key) + QStringLiteral(" (*.csv)|*.csv");
    return parts.join(QLatin1Char('|'));
}

}  // namespace

void TForm1::readFileIntoGrid(const QString& path, QChar separator) {
    // Everything is read before anything changes, so a failed or cancelled read leaves the
    // document as it was.
    LoadedCsv loaded;
    if (!readCsvWithProgress(path, separator, loaded)) return;
    std::optional<qg::ParsedCsv>& parsed = loaded.parsed;
    DocumentPath = QFileInfo(path).absoluteFilePath();
    // Taken from the result, not from the argument, which is a null QChar for a drop, the command
    // line and Open's first filter.
    CsvSeparator = loaded.separator;
    DocumentEncoding = loaded.encoding;
    DocumentLineBreaks = loaded.lineBreaks;
    if (parsed) {
        grid_.replaceContent(std::move(parsed->cells), std::move(parsed->widths));
        Resized();
    }
    setStatusDocument();
    // A file read in starts a new history.
    UndoStack->clear();
}

void TForm1::LoadCsv(const QString& text) {
    if (!qg::LoadCsv(grid_, text, CsvSeparator)) return;
    Resized();
    UndoStack->clear();  // the old steps no longer fit the cells
}

void TForm1::SaveCsvTo(const QString& path) {
    // writeCsv works on a local copy, stored back only after the commit, so an exception on the
    // way leaves DocumentEncoding alone.
    qg::TextEncoding encoding = DocumentEncoding;
    qg::AtomicFile file(path);
    qg::writeCsv(
        grid_, CsvSeparator, encoding,
        [&file](const char* data, qsizetype size) { file.write(data, size); }, DocumentLineBreaks);
    // The target is replaced only here; a write that ends earlier leaves the existing file in
    // place.
    file.commit();
    DocumentEncoding = encoding;
}

void TForm1::Close1Click() {
    if (!askSaveChanges()) return;
    UndoStack->push(new qg::NewDocumentCommand(*this));
}

void TForm1::Open1Click() {
    if (!askSaveChanges()) return;
    const auto choice = prompts_->openFile(
        this, QString(), csvFilterSpec(texts, {"filter0", "filter4", "filter5"}), LID);
    if (!choice.accepted) return;
    // Follows the order of the keys above: 1 passes a null separator, 2 a comma and anything else,
    // such as 3 for filter5, a semicolon.
    const QChar separator = choice.filterIndex == 1   ? QChar()
                            : choice.filterIndex == 2 ? QLatin1Char(',')
                                                      : QLatin1Char(';');
    readFileIntoGrid(choice.path, separator);
    // A cancelled read returns normally, so the filter is remembered then too; an exception skips
    // this.
    LID = choice.filterIndex;
}

void TForm1::Save1Click() {
    if (DocumentPath.isEmpty()) {
        Saveas1Click();
        return;
    }
    SaveCsvTo(DocumentPath);
    // Reached only if the write did not throw, so a failed save leaves the document modified.
    UndoStack->setClean();
}

void TForm1::Saveas1Click() {
    const auto choice =
        prompts_->saveFile(this, QString(), csvFilterSpec(texts, {"filter4", "filter5"}), SID);
    if (!choice.accepted) return;
    // This list has no null entry, so comma is 1 here but 2 in Open1Click, and SID and LID are not
    // interchangeable. It is set before SaveCsvTo, which writes with CsvSeparator.
    CsvSeparator = choice.filterIndex == 1 ? QLatin1Char(',') : QLatin1Char(';');
    SID = choice.filterIndex;
    const auto target = qg::resolveSaveTarget(*prompts_, this, texts, choice.path,
                                              QStringLiteral(".csv"), texts.text("saveas"));
    if (target) {
        SaveCsvTo(*target);
        DocumentPath = QFileInfo(*target).absoluteFilePath();
        UndoStack->setClean();
    }
    setStatusDocument();
}

void TForm1::openDroppedFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    if (paths.size() >= 2) {
        prompts_->message(this, texts.text("alert_txt"), texts.text("onlyone"),
                          qg::Prompts::Icon::Warning);
        return;
    }
    const QString& path = paths.first();
    // Compares the last three characters without regard to case: "A.CSV" passes, "a.tsv" does not.
    // Refusals come before askSaveChanges, so a refused drop never asks about saving.
    if (path.right(3).toLower() != QLatin1String("csv")) {
        prompts_->message(this, texts.text("alert_txt"), texts.text("notcsv"),
                          qg::Prompts::Icon::Warning);
        return;
    }
    if (!askSaveChanges()) return;
    readFileIntoGrid(path, QChar());
}

void TForm1::openCommandLineFile(const QString& name) {
    // A missing name or a folder is passed over without a message.
    if (!QFileInfo(name).isFile()) return;
    readFileIntoGrid(name, QChar());
}
