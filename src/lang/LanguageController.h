// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include "lang/QtTranslations.h"

class QAction;
class QMenu;
class QWidget;

namespace qg {

class AppFolders;
class Prompts;
class UiTexts;

// The language in use: loads a language file's texts into the table, marks its Language menu
// entry and adds one entry per language file. Captions follow the textsApplied signal.
class LanguageController : public QObject {
    Q_OBJECT
  public:
    LanguageController(UiTexts& texts, const AppFolders& folders, QMenu& languageMenu,
                       Prompts& prompts, QWidget* owner);

    // Applies the texts of a language file by its name (no file: the English texts), Qt's own
    // texts with them.
    void applyLanguage(const QString& name);
    // At first start (no language stored): the language file that matches the system's language
    // (LC_ALL, LC_MESSAGES, LANG) becomes the language in use, with its menu position.
    void followSystemLanguage();
    // Click handler of every language-file entry of the Language menu.
    void menuitemsclick(QAction* sender);
    // Adds one Language menu entry per language file, in a stable order.
    void buildLanguageMenu();

    QString CurrentLanguage;
    int LanguageIndex = 0;
    // The code of Qt's translation in use ("de"), empty while Qt speaks English.
    QString qtTranslationCode() const { return qtTexts_.installedCode(); }

  signals:
    // The texts of a language were applied: every caption, hint and dialog follows.
    void textsApplied();

  private:
    UiTexts& texts_;
    const AppFolders& folders_;
    QMenu& menu_;
    Prompts& prompts_;
    QWidget* owner_;
    QtTranslations qtTexts_;
};

}  // namespace qg
