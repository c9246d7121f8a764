// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "platform/Prompts.h"

namespace qgtest {

// Prompts whose answers a test scripts in advance; every dialog shown is recorded with its
// title and text, so tests can check them exactly. An unscripted dialog is a test failure.
class ScriptedPrompts : public qg::Prompts {
  public:
    struct Shown {
        // "open", "save", "message", "question", "input", "color", "printer", "dialog", "item"
        QString kind;
        QString title;
        QString text;  // message text, question text, filter list of a file dialog, input prompt
        Icon icon = Icon::None;
        int filterIndex = 0;
        bool withCancel = false;
        QStringList items;  // the list of a choice
    };

    std::deque<FileChoice> fileAnswers;
    std::deque<Answer> questionAnswers;
    std::deque<QString> inputAnswers;
    // The index taken from a list (nothing: Cancel).
    std::deque<std::optional<int>> itemAnswers;
    std::deque<std::optional<qg::Color>> colorAnswers;
    std::deque<bool> printerAnswers;
    std::deque<int> dialogAnswers;  // result of a dialog run (it is closed at once)
    // Steps that act on a dialog while it is up (the next one is used before dialogAnswers);
    // the dialog's own result is returned.
    std::deque<std::function<void(QDialog*)>> dialogSteps;
    std::vector<Shown> shown;
    // The name each save dialog started with, in the order shown.
    QStringList saveNames;
    QStringList unexpected;

    FileChoice openFile(QWidget*, const QString& title, const QString& filterSpec,
                        int filterIndex) override;
    FileChoice saveFile(QWidget*, const QString& title, const QString& filterSpec, int filterIndex,
                        const QString& fileName) override;
    void message(QWidget*, const QString& title, const QString& text, Icon icon) override;
    using Prompts::question;
    Answer question(QWidget*, const QString& title, const QString& text, Icon icon,
                    bool withCancel) override;
    std::optional<int> chooseItem(QWidget*, const QString& title, const QString& prompt,
                                  const QStringList& items, int current) override;
    QString inputBox(QWidget*, const QString& title, const QString& prompt,
                     const QString& preset) override;
    std::optional<qg::Color> chooseColor(QWidget*) override;
    bool printerSetup(QWidget*, QPrinter*) override;
    int execDialog(QDialog* dialog) override;

    // Helpers for tests.
    static FileChoice choose(const QString& path, int filterIndex) {
        return {true, path, filterIndex};
    }
    static FileChoice cancel() { return {}; }
    const Shown& last() const { return shown.back(); }
};

}  // namespace qgtest
