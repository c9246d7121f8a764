// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

#include "core/TextCodec.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qg {
class Prompts;
class UiTexts;
}  // namespace qg

// The dialog in which the user edits the search-engine list as plain text. It lives for the
// whole run: its text is loaded once, so edits left unsaved after Cancel are still there the
// next time it is shown.
class TForm2 : public QDialog {
    Q_OBJECT
  public:
    TForm2(qg::Prompts& prompts, QString enginesFile, QWidget* owner);

    // Loads the list file into the edit box; without one the default list stays.
    void FormCreate();
    // Save: writes the edit box to the list file and closes; on failure stays open.
    void Button1Click();
    // Cancel: closes and writes nothing.
    void Button2Click();
    // searchEnginesCaption is the menu caption the title is made from.
    void applyTexts(const qg::UiTexts& texts, const QString& searchEnginesCaption);

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

  private:
    void setMemoText(const QString& text);

    qg::Prompts& prompts_;
    QString enginesFile_;
    qg::TextEncoding encoding_ = qg::TextEncoding::Utf8;
};
