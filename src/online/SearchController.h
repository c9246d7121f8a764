// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;
class TForm2;

namespace qg {

class AppFolders;
class Document;
class Prompts;
class Shell;
class UiTexts;

// Web search for the current cell's text with an engine from the user's list, the engine menu
// and the dialog that edits the list.
class SearchController : public QObject {
    Q_OBJECT
  public:
    SearchController(Document& doc, Prompts& prompts, const UiTexts& texts, Shell& shell,
                     const AppFolders& folders, QMenu& engineMenu, QWidget* owner);
    // Points the controller at another open document.
    void setDocument(Document& doc) { doc_ = &doc; }

    void createForm2();
    // Builds the engine menu and selects the stored engine.
    void startSearchEngines();
    // Adds one menu entry per engine of the list file, or of the default list without one.
    void netsearch();
    void SearchItemsclick(QAction* entry);
    void applyStoredEngine();
    // Hands the chosen engine's address with the current cell's text to the shell.
    void searchOnline();
    // The list dialog; the menu is built again afterwards.
    void editEngines();
    // The Search Engines menu caption, which titles the dialog.
    void setEnginesCaption(const QString& caption);
    // "Quillgrid - " and the Search Engines caption without "&": the dialog's title.
    QString searchEnginesTitle() const;

    QStringList EngineList;
    QString EngineAddress;
    int EngineIndex = 0;
    TForm2* Form2 = nullptr;

  private:
    Document* doc_;
    Prompts& prompts_;
    const UiTexts& texts_;
    Shell& shell_;
    const AppFolders& folders_;
    QMenu& menu_;
    QWidget* owner_;
    QString enginesCaption_ = QStringLiteral("Search Engines");
};

}  // namespace qg
