// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/csv/CsvFile.h"

class QAction;
class QMenu;
class QWidget;

namespace qg {

enum class SheetFormat;
struct OpenCsvOptions;
struct OpenedCsv;
class Document;
class FileHistory;
class Prompts;
class UiTexts;

// New, Open, Save, Save as, a dropped file, a file named on the command line, and the question
// about unsaved changes before a command throws the document away.
class DocumentController : public QObject {
    Q_OBJECT
  public:
    // owner is the window its dialogs belong to; parent (default: owner) ends the controller.
    DocumentController(Document& doc, FileHistory& history, Prompts& prompts, const UiTexts& texts,
                       QWidget* owner, QObject* parent = nullptr);
    Document& document() const { return *doc_; }

    void newDocument();
    void open();
    void save();
    void saveAs();
    // Save as, in an encoding chosen from a list (UTF-8 with or without its byte-order mark,
    // UTF-16, Windows and ISO code pages). A cell holding a character the encoding cannot hold
    // is named in a message, before any dialog for the file, and nothing is written.
    void saveWithEncoding();
    // Reads the document's file again in an encoding chosen from every one the system's
    // converters offer (unsaved changes are offered to be saved first); Save then writes that
    // encoding, each row the user did not change as its own bytes.
    void reopenWithEncoding();
    // Reads the document's file again with a separator chosen from comma, semicolon, tab, pipe
    // or one character typed in; its encoding stays as it was read. Save keeps the separator.
    void reopenWithSeparator();
    // A file dropped on the window: read when it holds delimited text, after the question about
    // unsaved changes.
    void openDroppedFile(const QString& path);
    void openCommandLineFile(const QString& name);
    // Reads the file at path into the document, after the question about unsaved changes.
    void openPath(const QString& path);
    // Before a command discards the document: offers to save unsaved changes. False when the
    // user cancels (or saving did not happen): the command must leave everything as it is.
    bool askSaveChanges();
    // Writes the document's cells to a file in its separator and encoding, beside the window;
    // false when the user cancelled (the file is then as it was).
    bool saveTo(const QString& path);

    // Opens a recent document; one that is gone leaves the list, and the read error is raised.
    void openRecent(const QString& path);
    // The document's file was changed by another program: a document without unsaved changes
    // is read again, keeping its current cell where the rows still exist; one with changes
    // asks first. A file that went is left to Save, which asks.
    void fileChangedOnDisk(bool gone);
    // How the document's file stands on disk against the one last read or written: 0 as it was,
    // 1 changed, 2 removed. Save asks before it writes over a changed or removed file.
    std::function<int()> fileOnDisk;
    // Before a file is read: true when another open document holds it (given as an absolute
    // path) and was shown instead, so this one stays as it is.
    std::function<bool(const QString& path)> shownElsewhere;

    // The separator as the status bar shows it.
    static QString separatorName(QChar separator);

    // Files from this size on are opened progressively: their first lines show at once,
    // read-only, and the rest is read beside the window as a job, its rows joining the grid as
    // they come. The document changes only when the whole file has been read.
    qint64 progressiveBytes = qint64(16) << 20;
    // How much of the file's head the first lines are read from.
    qsizetype previewBytes = qsizetype(256) << 10;
    // A file is being opened progressively. Opening another one then cancels it.
    bool loading() const { return loading_; }

  signals:
    // A file's cells replaced the grid.
    void contentReplaced();
    // A note for the status bar.
    void note(const QString& text);

  private:
    // Reads a file into the grid with what the command chose (separator, encoding); what it did
    // not choose is recognised.
    void readFileIntoGrid(const QString& path, const ReadChoice& choice);
    void readOneFile(const QString& path, const ReadChoice& choice);
    // A command that reads the document's file again: false when it has none (the user is told)
    // or the user kept unsaved changes.
    bool mayReopen(const QString& title);
    // A spreadsheet's sheet (asked for when there are several) as a new document.
    void readSpreadsheetFile(const QString& path, SheetFormat format);
    // Puts what was read into the document: its cells and how its file is written.
    void takeOpened(OpenedCsv& opened);
    // A big file's first lines show at once while the rest is read as a job. False when the
    // open was cancelled.
    bool readProgressively(const QString& path, OpenCsvOptions options, OpenedCsv& opened);
    // A file that did not look like text is replaced only after a question.
    bool mayReplaceBinary(const QString& target);
    // Save as's dialog and write; true when the document was written to the file chosen.
    bool saveAsChosen();

    Document* doc_;
    Prompts& prompts_;
    const UiTexts& texts_;
    QWidget* owner_;
    FileHistory& history_;
    bool loading_ = false;
    // The file of the document when it did not look like text and was opened anyway.
    QString binaryFile_;
    // A file asked for while another was being opened: it is opened next.
    struct PendingOpen {
        QString path;
        ReadChoice choice;
    };
    std::optional<PendingOpen> pending_;
};

}  // namespace qg
