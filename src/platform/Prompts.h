// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/Colors.h"

class QWidget;
class QPrinter;
class QDialog;

namespace qg {

// Every dialog and message box of the program goes through this interface, so that tests can
// script the answers and check the exact texts and titles.
class Prompts {
  public:
    enum class Icon { None, Information, Warning, Question, Error };
    enum class Answer { Ok, Yes, No, Cancel };

    struct FileChoice {
        bool accepted = false;
        QString path;
        int filterIndex = 1;  // 1-based, as the dialog reports it
    };

    virtual ~Prompts() = default;

    // filterSpec is "Label (*.csv)|*.csv|Other (*.csv)|*.csv"; filterIndex is 1-based (0 = 1).
    // The dialogs add no extension and ask nothing about existing files themselves. Save
    // starts with fileName (a path or a name) in its field when one is given.
    virtual FileChoice openFile(QWidget* owner, const QString& title, const QString& filterSpec,
                                int filterIndex) = 0;
    virtual FileChoice saveFile(QWidget* owner, const QString& title, const QString& filterSpec,
                                int filterIndex, const QString& fileName = QString()) = 0;

    // A message with an OK button.
    virtual void message(QWidget* owner, const QString& title, const QString& text, Icon icon) = 0;
    // Yes and No (and Cancel when withCancel).
    virtual Answer question(QWidget* owner, const QString& title, const QString& text, Icon icon,
                            bool withCancel = false) = 0;
    // Yes and No under names of their own (what each does); Escape answers No.
    virtual Answer question(QWidget* owner, const QString& title, const QString& text, Icon icon,
                            const QString& yesText, const QString& noText) {
        (void)yesText;
        (void)noText;
        return question(owner, title, text, icon, false);
    }
    // The one-line input box: the edited text on OK, the preset on Cancel.
    virtual QString inputBox(QWidget* owner, const QString& title, const QString& prompt,
                             const QString& preset) = 0;
    // A choice of one item from a list, preset to current; its index, nothing on Cancel.
    virtual std::optional<int> chooseItem(QWidget* owner, const QString& title,
                                          const QString& prompt, const QStringList& items,
                                          int current) = 0;
    // The colour choice, preset to black; nothing on Cancel.
    virtual std::optional<Color> chooseColor(QWidget* owner) = 0;
    // The printer set-up dialog; false on Cancel.
    virtual bool printerSetup(QWidget* owner, QPrinter* printer) = 0;
    // Shows a modal dialog of the program (the search-engine list, the About box).
    virtual int execDialog(QDialog* dialog) = 0;
    // The application's error box: title "Quillgrid", error icon, OK.
    void errorBox(QWidget* owner, const QString& text);
};

}  // namespace qg
