// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "core/Charset.h"
#include "core/Grid.h"
#include "core/TextCodec.h"
#include "core/csv/CsvFile.h"
#include "core/csv/LineBreaks.h"
#include "csv/RowFilter.h"

class QUndoStack;

namespace qg {

class GridStep;
class JobRunner;

// The open document: its cells, the file they came from (path, separator, encoding, line breaks),
// the heading mark and the history of changes. Every change of the cells goes through the history,
// so the document alone knows whether it differs from its file; views and menus follow its signals.
class Document : public QObject {
    Q_OBJECT
  public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    Grid& grid() { return grid_; }
    const Grid& grid() const { return grid_; }

    // The full path of the file, empty while the document has none.
    QString path() const { return path_; }
    // A path of its own ends the document's tie to a file it was read from (below).
    void setPath(const QString& path);
    // The file a document without a file of its own was read from (a spreadsheet), which Save
    // never writes; empty otherwise.
    QString sourcePath() const { return sourcePath_; }
    void setSourcePath(const QString& path);
    // The document's name for titles and questions: its file's, else its source's, else empty.
    QString displayName() const;
    QChar separator() const { return separator_; }
    void setSeparator(QChar separator);
    // The encoding the file was read in and is written back in.
    TextEncoding encoding() const { return encoding_; }
    void setEncoding(TextEncoding encoding) {
        encoding_ = encoding;
        named_.reset();
    }
    // The same as a charset: the system converters' one that was chosen for the file (Save with
    // Encoding), else encoding().
    Charset charset() const { return named_ ? *named_ : Charset(encoding_); }
    void setCharset(const Charset& charset) {
        encoding_ = charset.encoding();
        named_.reset();
        if (!charset.isBuiltin()) named_ = charset;
    }
    // What the user chose the file to be read with; reading it again keeps it.
    const ReadChoice& readChoice() const { return readChoice_; }
    void setReadChoice(const ReadChoice& choice) { readChoice_ = choice; }
    // How the file's lines ended; saving writes them the same way.
    LineBreaks lineBreaks() const { return lineBreaks_; }
    void setLineBreaks(const LineBreaks& breaks) { lineBreaks_ = breaks; }
    // The first row is shown as a heading (the Label switch).
    bool headingMark() const { return headingMark_; }
    void setHeadingMark(bool on);

    // The rows a filter shows; commands ask it for the rows in scope.
    RowFilter& rowFilter() { return *rowFilter_; }
    const RowFilter& rowFilter() const { return *rowFilter_; }
    bool filtered() const { return rowFilter_->active(); }
    std::vector<int> rowsInScope(RowScope scope) const { return rowFilter_->rowsInScope(scope); }

    QUndoStack& history() { return *history_; }
    // Runs the document's long commands, one at a time, beside the window.
    JobRunner& jobs() { return *jobs_; }
    // Applies a change as one step of the history (none: no change, nothing recorded).
    void pushStep(std::unique_ptr<GridStep> step);
    // New as one step of the history: an empty grid without file or heading mark; undo gives
    // the old document back.
    void pushNewDocument();
    // A file was read into the grid: the old steps no longer fit the cells.
    void startHistory();
    // The document was written to its file.
    void markSaved();
    // The document differs from what was last opened or saved. A fresh document right after New
    // holds nothing to lose.
    bool isModified() const;

  signals:
    void modifiedChanged(bool modified);
    void pathChanged(const QString& path);
    void separatorChanged(QChar separator);
    void headingMarkChanged(bool on);
    // Any cell, count or width changed.
    void cellsChanged();
    // The document and its file agree: it was just read from it or written to it.
    void fileSynced();

  private:
    class StepCommand;
    class NewCommand;
    void setFresh(bool fresh);
    void updateModified();

    Grid grid_;
    QString path_;
    QString sourcePath_;
    QChar separator_ = QLatin1Char(',');
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::optional<Charset> named_;
    LineBreaks lineBreaks_;
    ReadChoice readChoice_;
    bool headingMark_ = false;
    RowFilter* rowFilter_;
    QUndoStack* history_;
    JobRunner* jobs_;
    // The last step done is New.
    bool fresh_ = false;
    bool modified_ = false;
};

}  // namespace qg
