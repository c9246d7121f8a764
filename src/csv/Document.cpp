// SPDX-License-Identifier: GPL-3.0-or-later
#include "csv/Document.h"

#include <QFileInfo>
#include <QUndoStack>

#include "core/EditSteps.h"
#include "csv/JobRunner.h"

namespace qg {

// A change of the cells. It remembers whether the document was fresh before it, so that undoing
// it back to a New leaves the document fresh again.
class Document::StepCommand : public QUndoCommand {
  public:
    StepCommand(Document& doc, std::unique_ptr<GridStep> step)
        : doc_(doc), step_(std::move(step)) {}
    // QUndoStack::push calls this for the first time, and each later redo calls it again, so the
    // freshness to return to is read here and not in the constructor.
    void redo() override {
        freshBefore_ = doc_.fresh_;
        step_->redo(doc_.grid_);
        doc_.setFresh(false);
    }
    void undo() override {
        step_->undo(doc_.grid_);
        doc_.setFresh(freshBefore_);
    }

  private:
    Document& doc_;
    std::unique_ptr<GridStep> step_;
    bool freshBefore_ = false;
};

// New: besides the cells it takes the file (path, encoding, read choice and line breaks) and the
// heading mark away, and undo gives them back.
class Document::NewCommand : public QUndoCommand {
  public:
    // Copies the file's state before push runs redo, which clears it. The separator is not among
    // the copies, because New leaves it as it is.
    explicit NewCommand(Document& doc)
        : doc_(doc),
          step_(newDocumentStep(doc.grid_)),
          path_(doc.path_),
          sourcePath_(doc.sourcePath_),
          charset_(doc.charset()),
          readChoice_(doc.readChoice_),
          lineBreaks_(doc.lineBreaks_),
          headingMark_(doc.headingMark_) {}
    void redo() override {
        freshBefore_ = doc_.fresh_;
        doc_.setPath(QString());
        doc_.setSourcePath(QString());
        doc_.setEncoding(TextEncoding::Utf8);
        doc_.setReadChoice(ReadChoice());
        doc_.setLineBreaks(LineBreaks());
        step_->redo(doc_.grid_);
        doc_.setHeadingMark(false);
        doc_.setFresh(true);
    }
    void undo() override {
        step_->undo(doc_.grid_);
        // The path goes before the source path: setPath clears sourcePath_ when given a path, so
        // the other order could lose the source just restored.
        doc_.setPath(path_);
        doc_.setSourcePath(sourcePath_);
        // Goes through setCharset, not setEncoding, so that a charset of the system's converters
        // comes back too.
        doc_.setCharset(charset_);
        doc_.setReadChoice(readChoice_);
        doc_.setLineBreaks(lineBreaks_);
        doc_.setHeadingMark(headingMark_);
        doc_.setFresh(freshBefore_);
    }

  private:
    Document& doc_;
    std::unique_ptr<GridStep> step_;
    QString path_;
    QString sourcePath_;
    Charset charset_;
    ReadChoice readChoice_;
    LineBreaks lineBreaks_;
    bool headingMark_;
    bool freshBefore_ = false;
};

Document::Document(QObject* parent)
    : QObject(parent),
      rowFilter_(new RowFilter(grid_, this)),
      history_(new QUndoStack(this)),
      jobs_(new JobRunner(this)) {
    // One push can fire both signals; updateModified compares with the last announced state, so
    // the second call emits nothing more.
    connect(history_, &QUndoStack::cleanChanged, this, &Document::updateModified);
    connect(history_, &QUndoStack::indexChanged, this, &Document::updateModified);
    connect(&grid_, &Grid::structureChanged, this, &Document::cellsChanged);
    connect(&grid_, &Grid::cellChanged, this, &Document::cellsChanged);
    connect(&grid_, &Grid::widthsChanged, this, &Document::cellsChanged);
}

Document::~Document() = default;

void Document::setPath(const QString& path) {
    if (path == path_) return;
    path_ = path;
    if (!path_.isEmpty()) sourcePath_.clear();
    emit pathChanged(path_);
}

void Document::setSourcePath(const QString& path) {
    if (path == sourcePath_) return;
    sourcePath_ = path;
    // displayName falls back to the source, so listeners of pathChanged hear of it although path_
    // itself is the same.
    emit pathChanged(path_);
}

QString Document::displayName() const {
    return QFileInfo(path_.isEmpty() ? sourcePath_ : path_).fileName();
}

void Document::setSeparator(QChar separator) {
    if (separator == separator_) return;
    separator_ = separator;
    emit separatorChanged(separator_);
}

void Document::setHeadingMark(bool on) {
    if (on == headingMark_) return;
    headingMark_ = on;
    emit headingMarkChanged(on);
}

void Document::pushStep(std::unique_ptr<GridStep> step) {
    // The stack takes ownership of the command, runs its redo at once and drops any undone steps
    // above it.
    if (step) history_->push(new StepCommand(*this, std::move(step)));
}

void Document::pushNewDocument() {
    history_->push(new NewCommand(*this));
}

void Document::startHistory() {
    // An emptied stack counts as clean, so the document is unmodified from here on. Call this
    // after the new cells are in the grid, since a replaced grid no longer matches the old steps.
    history_->clear();
    setFresh(false);
    emit fileSynced();
}

void Document::markSaved() {
    history_->setClean();
    updateModified();
    emit fileSynced();
}

bool Document::isModified() const {
    // Example: after opening a file, New puts the stack one step past its clean point, but fresh_
    // is true, so nothing counts as modified. Typing a cell clears fresh_ and gives true; undoing
    // that step sets fresh_ again and gives false.
    return !history_->isClean() && !fresh_;
}

void Document::setFresh(bool fresh) {
    fresh_ = fresh;
    // fresh_ can change while the stack is still inside a push or undo, before its own signals
    // arrive.
    updateModified();
}

void Document::updateModified() {
    const bool modified = isModified();
    // modified_ holds the state last announced, so modifiedChanged is emitted only when the answer
    // flips.
    if (modified == modified_) return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

}  // namespace qg
