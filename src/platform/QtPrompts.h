// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Prompts.h"

namespace qg {

// The real dialogs and message boxes, built on Qt's.
class QtPrompts : public Prompts {
  public:
    FileChoice openFile(QWidget* owner, const QString& title, const QString& filterSpec,
                        int filterIndex) override;
    // The default for fileName is declared only in Prompts: a call through a QtPrompts object must
    // pass it, one through the base may leave it out.
    FileChoice saveFile(QWidget* owner, const QString& title, const QString& filterSpec,
                        int filterIndex, const QString& fileName) override;
    void message(QWidget* owner, const QString& title, const QString& text, Icon icon) override;
    // Both forms of question are overridden here, since declaring just one would hide the other
    // from calls through QtPrompts. withCancel has no default at this level.
    Answer question(QWidget* owner, const QString& title, const QString& text, Icon icon,
                    bool withCancel) override;
    // Replaces the base version, which ignores the two names and asks a plain Yes or No.
    Answer question(QWidget* owner, const QString& title, const QString& text, Icon icon,
                    const QString& yesText, const QString& noText) override;
    // The index counts in the items passed in, so it holds only while that list keeps its order.
    std::optional<int> chooseItem(QWidget* owner, const QString& title, const QString& prompt,
                                  const QStringList& items, int current) override;
    QString inputBox(QWidget* owner, const QString& title, const QString& prompt,
                     const QString& preset) override;
    std::optional<Color> chooseColor(QWidget* owner) override;
    bool printerSetup(QWidget* owner, QPrinter* printer) override;
    int execDialog(QDialog* dialog) override;
};

// "Label (*.csv)|*.csv|Other (*.xml)|*.xml" as the dialog's name filters.
QStringList nameFiltersFromSpec(const QString& filterSpec);

}  // namespace qg
