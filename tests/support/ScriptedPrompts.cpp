// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScriptedPrompts.h"

#include <QDialog>

namespace qgtest {
namespace {

// Answers leave the queue in the order the test added them. With none left, the prompt is noted in
// unexpected and the fallback returned, so the program runs on and the fixture reports it at the
// end.
template <typename T>
T next(std::deque<T>& queue, QStringList& unexpected, const QString& what, T fallback) {
    if (queue.empty()) {
        unexpected << what;
        return fallback;
    }
    T value = queue.front();
    queue.pop_front();
    return value;
}

}  // namespace

qg::Prompts::FileChoice ScriptedPrompts::openFile(QWidget*, const QString& title,
                                                  const QString& filterSpec, int filterIndex) {
    // Recorded before an answer is sought, so an unscripted prompt appears in shown as well. The
    // filter takes the place of the text.
    shown.push_back({"open", title, filterSpec, Icon::None, filterIndex, false, {}});
    return next(fileAnswers, unexpected, "open dialog", FileChoice{});
}

qg::Prompts::FileChoice ScriptedPrompts::saveFile(QWidget*, const QString& title,
                                                  const QString& filterSpec, int filterIndex,
                                                  const QString& fileName) {
    shown.push_back({"save", title, filterSpec, Icon::None, filterIndex, false, {}});
    // The proposed name has no place in the record above, so it is kept in its own list, one entry
    // per save dialog.
    saveNames << fileName;
    // Open and save dialogs draw on the same queue, so a test must queue their answers in the
    // order the dialogs appear.
    return next(fileAnswers, unexpected, "save dialog", FileChoice{});
}

// A message needs no answer, so it is recorded but never counted as unexpected.
void ScriptedPrompts::message(QWidget*, const QString& title, const QString& text, Icon icon) {
    shown.push_back({"message", title, text, icon, 0, false, {}});
}

qg::Prompts::Answer ScriptedPrompts::question(QWidget*, const QString& title, const QString& text,
                                              Icon icon, bool withCancel) {
    shown.push_back({"question", title, text, icon, 0, withCancel, {}});
    return next(questionAnswers, unexpected, "question: " + text, Answer::No);
}

QString ScriptedPrompts::inputBox(QWidget*, const QString& title, const QString& prompt,
                                  const QString& preset) {
    shown.push_back({"input", title, prompt, Icon::None, 0, false, {}});
    // Without a scripted answer the preset comes back, as if the user had accepted it unchanged.
    return next(inputAnswers, unexpected, "input box", preset);
}

std::optional<int> ScriptedPrompts::chooseItem(QWidget*, const QString& title,
                                               const QString& prompt, const QStringList& items,
                                               int current) {
    shown.push_back({"item", title, prompt, Icon::None, current, false, items});
    // The fallback is spelled out as an optional because T is deduced from both queue and
    // fallback, and std::nullopt would not match.
    return next(itemAnswers, unexpected, "list choice", std::optional<int>());
}

std::optional<qg::Color> ScriptedPrompts::chooseColor(QWidget*) {
    shown.push_back({"color", {}, {}, Icon::None, 0, false, {}});
    return next(colorAnswers, unexpected, "colour dialog", std::optional<qg::Color>());
}

bool ScriptedPrompts::printerSetup(QWidget*, QPrinter*) {
    shown.push_back({"printer", {}, {}, Icon::None, 0, false, {}});
    return next(printerAnswers, unexpected, "printer dialog", false);
}

// The dialog is never really executed. A queued step acts on the live dialog and its result is
// returned; only when no step is left does a plain number from dialogAnswers serve.
int ScriptedPrompts::execDialog(QDialog* dialog) {
    shown.push_back({"dialog", dialog->windowTitle(), {}, Icon::None, 0, false, {}});
    if (!dialogSteps.empty()) {
        // Copied and removed before it runs, so that a step which opens another dialog gets the
        // next step rather than itself again.
        const auto step = dialogSteps.front();
        dialogSteps.pop_front();
        // This is the result if the step neither accepts nor rejects the dialog.
        dialog->setResult(QDialog::Rejected);
        step(dialog);
        return dialog->result();
    }
    // The fallback 0 equals QDialog::Rejected, so an unscripted dialog counts as cancelled.
    return next(dialogAnswers, unexpected, "dialog " + dialog->windowTitle(), 0);
}

}  // namespace qgtest
