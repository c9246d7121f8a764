// The undo history of the document: the Undo and Redo commands and the modified state.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QUndoStack>

#include "app/TForm1.h"
#include "csv/NewDocumentCommand.h"
#include "grid/GridCommand.h"
#include "grid/GridView.h"

// Routes edits and the Undo and Redo commands through one QUndoStack. Steps enter it through
// pushStep, each wrapped in a GridCommand; the stack's signals enable the two actions, and their
// clicks go to the open cell editor first and to the stack otherwise. isModified reads the same
// stack. buildHistory creates the stack, so it has to run before the other methods, and after
// Edit1 exists.
void TForm1::buildHistory() {
    UndoStack = new QUndoStack(this);
    auto make = [this](QAction*& action, const char* name, const char* key,
                       const QList<QKeySequence>& shortcuts) {
        action = new QAction(texts.text(key), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(shortcuts);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false);
        addAction(action);
    };
    make(Undo1, "Undo1", "undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    make(Redo1, "Redo1", "redo",
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // For an empty menu this is null, and Qt then appends the actions and the separator instead of
    // inserting them.
    QAction* first = Edit1->actions().value(0);
    Edit1->insertActions(first, {Undo1, Redo1});
    Edit1->insertSeparator(first);

    connect(UndoStack, &QUndoStack::canUndoChanged, Undo1, &QAction::setEnabled);
    connect(UndoStack, &QUndoStack::canRedoChanged, Redo1, &QAction::setEnabled);
    connect(Undo1, &QAction::triggered, this, [this] { guarded([this] { Undo1Click(); }); });
    connect(Redo1, &QAction::triggered, this, [this] { guarded([this] { Redo1Click(); }); });
    connect(this, &TForm1::textsApplied, this, [this] {
        Undo1->setText(texts.text("undo"));
        Redo1->setText(texts.text("redo"));
    });
}

namespace {

// While a cell editor is open, Undo and Redo belong to the text being typed.
QLineEdit* openEditor(const qg::GridView* view) {
    if (!view->isEditing()) return nullptr;
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

}  // namespace

void TForm1::Undo1Click() {
    // This returns even when no line edit has the focus, so the grid's history does not move under
    // an open editor.
    if (StringGrid1->isEditing()) {
        if (QLineEdit* editor = openEditor(StringGrid1)) editor->undo();
        return;
    }
    UndoStack->undo();
}

void TForm1::Redo1Click() {
    if (StringGrid1->isEditing()) {
        if (QLineEdit* editor = openEditor(StringGrid1)) editor->redo();
        return;
    }
    UndoStack->redo();
}

void TForm1::pushStep(std::unique_ptr<qg::GridStep> step) {
    // QUndoStack::push takes ownership, drops the undone commands and runs the command's redo at
    // once. A null step is ignored and leaves no entry in the history.
    if (step) UndoStack->push(new qg::GridCommand(grid_, std::move(step)));
}

bool TForm1::isModified() const {
    if (UndoStack->isClean()) return false;
    // Right after New the document is a fresh empty one: nothing there to lose.
    const int index = UndoStack->index();
    // The index counts the applied commands, so the last one applied is at index - 1: with index 3
    // it is command 2.
    return !(index > 0 &&
             dynamic_cast<const qg::NewDocumentCommand*>(UndoStack->command(index - 1)) != nullptr);
}
