// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "app/Commands.h"
#include "app/DocumentTabs.h"

#include "core/Colors.h"
#include "core/Maker.h"
#include "core/UiTexts.h"
#include "platform/core/AppFolders.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QStatusBar;
class QUndoGroup;

namespace qg {
struct Settings;
class AboutController;
class Document;
class DocumentController;
class DocumentView;
class EditController;
class FileHistory;
class SortController;
class ReshapeController;
class FilterBar;
class FindController;
class ExportController;
class GridLook;
class GridView;
class HeadingController;
class LanguageController;
class PrintController;
class Prompts;
class SearchController;
class SessionController;
class SummaryPanel;
class ProfilePanel;
class Shell;
class UpdateController;
}  // namespace qg

// What the main window needs from outside; tests pass scripted prompts and temporary folders.
struct TForm1Services {
    qg::Prompts* prompts = nullptr;
    qg::Shell* shell = nullptr;
    qg::AppFolders folders{QString(), QStringList(), QString()};
    QStringList arguments;  // the command line, without the program name
};

// The main window: menus, tool bar, the grid and the status bar. It only wires the parts
// together: the document holds the cells, and one controller per subsystem does the work of
// the commands; each handler forwards to one of them.
class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(const TForm1Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up steps run by the program entry (and by tests) in this order.
    void FormCreate();
    void FormShow();
    void FormActivate();

    // The document shown, with its grid, look and controllers.
    qg::DocumentView& view() { return *view_; }
    qg::Document& document() { return *document_; }
    qg::GridView& gridView() { return *StringGrid1; }
    qg::GridLook& look() { return *look_; }
    qg::DocumentController& documents() { return *documents_; }
    qg::EditController& edits() { return *edits_; }
    qg::ReshapeController& reshapes() { return *reshapes_; }
    qg::HeadingController& headings() { return *headings_; }
    qg::SortController& sorts() { return *sorts_; }
    qg::FindController& finds() { return *finds_; }
    qg::ExportController& exports() { return *exports_; }
    qg::PrintController& printing() { return *printing_; }
    qg::LanguageController& languages() { return *languages_; }
    qg::SearchController& searches() { return *searches_; }
    qg::UpdateController& updates() { return *updates_; }
    qg::AboutController& about() { return *about_; }
    qg::SessionController& session() { return *session_; }
    DocumentTabs& tabs() { return *tabs_; }
    qg::FileHistory& fileHistory() { return *history_; }
    qg::UiTexts& texts() { return texts_; }
    qg::MakerAddresses& maker() { return Maker; }
    // File, Exit has ended the message loop.
    bool exitRequested() const { return exiting_; }

    // Tabs (TabCommands.cpp). A new tab with an empty document, shown.
    void newTab();
    // Opens a file (path empty: chosen in the Open dialog) in a tab of its own; the current tab
    // takes it when it holds an untouched new document. A file already open is shown instead.
    // A recent file that is gone leaves the list.
    void openInNewTab(const QString& path = QString(), bool recent = false);
    // Closes a tab after the question about unsaved changes; false when the user kept it. The
    // last tab gives way to an empty new document.
    bool closeTab(int index);
    void showTab(int index);
    // Files dropped on the window: one replaces the current document, as Open does; several
    // open in tabs. Files that hold no delimited text are named in one warning.
    void dropFiles(const QStringList& paths);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Commands, each forwarded to the controller of its subsystem.
    void Close1Click();
    void Open1Click();
    void Save1Click();
    void Saveas1Click();
    void Export1Click();
    void Screenshot1Click();
    void Print1Click();
    void Exit1Click();
    void Copy1Click();
    void Paste1Click();
    void Add1Click();
    void Remove1Click();
    void Add2Click();
    void Remove2Click();
    void DeleteSelected1Click();
    void sortClick();
    void Find1Click();
    void Findnext1Click();
    void Findprev1Click();
    void Replace1Click();
    void Filter1Click();
    void Exportshown1Click();
    void Searchonline1Click();
    void oolbar1Click();
    void Statusbar2Click();
    void aotopClick();
    void RowNumbers1Click();
    void English1Click();
    void Autoresize1Click();
    void Label1Click();
    void Line11Click();
    void Line21Click();
    void Font1Click();
    void Deafult1Click();
    void saveexitClick();
    void SearchEngines1Click();
    void Associatedcsvfiles1Click();
    void About1Click();
    void Homepage1Click();
    void Email1Click();
    void Checkversion1Click();
    void Undo1Click();
    void Redo1Click();
    void Cut1Click();
    void Clear1Click();
    void SelectAll1Click();
    void SelectRow1Click();
    void SelectColumn1Click();
    void InsertRowAbove1Click();
    void InsertRowBelow1Click();
    void DeleteRows1Click();
    void InsertColumnLeft1Click();
    void InsertColumnRight1Click();
    void DeleteColumns1Click();
    void SortAscending1Click();
    void SortDescending1Click();
    void Resized();

    // The table of commands and where they appear (CommandTable.cpp).
    std::vector<qg::Command> commandTable();
    static std::vector<qg::MenuLayout> menuLayouts();
    static QList<const char*> menuBarMenus();
    static std::vector<qg::ToolButtonLayout> toolButtonLayouts();
    // A command's action by its id (its object name).
    QAction* command(const char* id) const;
    QMenu* menu(const char* id) const;

    // Building the window (WindowParts.cpp).
    void buildCommands();
    void buildToolBar();
    void buildStatusBar();
    void buildProfileDock();
    void showProfile(bool on);
    void buildControllers();
    void connectControllers();
    // The window's commands, status bar and menus act on this view's document from now on.
    void showView(qg::DocumentView& view);
    // The status bar, Edit menu and notes follow the view's document and controllers.
    void connectView();
    // While a long command runs: its panel in the status bar, and no command that would change
    // the document shown (or start another long one on it).
    void followJobs(qg::DocumentView& view);
    // Puts the texts of the language in use into every caption and hint (WindowTexts.cpp).
    void applyTexts();
    void setStatusDocument();
    void updateStatusPosition();
    // A status panel's text, also given to screen readers, which hear the panel's name first.
    static void setPanelText(QLabel* panel, const QString& text);
    // "name.csv – Quillgrid", marked while there are unsaved changes; "Quillgrid" without a file.
    void updateTitle();
    void buildNotes();

    // settings.cfg: the window's state as stored, applied, read at start-up, written at close.
    qg::Settings currentSettings() const;
    void applySettings(const qg::Settings& settings);
    void readSettingsFile();
    void writeSettingsFile();
    void keepOnDesktop();
    void applyAlwaysOnTop(bool on);
    bool FormClose();
    // At a start without files: the changes a crashed run left behind.
    void offerRecovery();
    // At a start without files: the tabs open when the window last closed, unless switched off.
    void restoreSession();
    void writeSession();
    // Several files named on the command line, each an existing file: each opens in a tab.
    bool openArgumentsInTabs();
    // A new document's view with its file controller, wired to the window.
    DocumentTabs::Tab makeTab();
    // Closing the window: one question about every modified document. False: the user cancelled.
    bool askAboutAllModified();
    // Every document's view, in tab order.
    QList<qg::DocumentView*> views() const;
    // A new view looks like the others: row numbers, autoresize, font and heading row.
    void lookLikeTheOthers(qg::DocumentView& view);
    // Runs a handler inside the error guard: an error abandons the handler and is shown in the
    // application's error box.
    bool guarded(const std::function<void()>& handler);
    // True for the shortcuts that an open cell editor keeps for its own text.
    bool editorKeepsShortcut(QAction* action) const;

    qg::Prompts* prompts_;
    qg::Shell* shell_;
    qg::AppFolders folders_;
    QStringList arguments_;
    bool activated_ = false;
    bool exiting_ = false;
    bool closeAfterJob_ = false;
    qg::UiTexts texts_;
    qg::MakerAddresses Maker;
    qg::GridColors colors_;

    // The open documents, one tab each, and what the window remembers of files.
    DocumentTabs* tabs_ = nullptr;
    qg::FileHistory* history_ = nullptr;
    // The view shown, and its parts: the document, its grid's look and its controllers.
    qg::DocumentView* view_ = nullptr;
    // The window's links to the view shown, cut when another is shown.
    QList<QMetaObject::Connection> viewLinks_;
    // The heading row switch of the settings, for documents opened later.
    bool headingDefault_ = false;
    QString gridFont_;
    qg::Document* document_ = nullptr;
    qg::GridLook* look_ = nullptr;
    qg::EditController* edits_ = nullptr;
    qg::ReshapeController* reshapes_ = nullptr;
    qg::HeadingController* headings_ = nullptr;
    qg::SortController* sorts_ = nullptr;
    qg::FindController* finds_ = nullptr;
    // The file controller of the document shown (each document has its own).
    qg::DocumentController* documents_ = nullptr;
    // Controllers of the window, pointed at the document shown.
    qg::ExportController* exports_ = nullptr;
    qg::PrintController* printing_ = nullptr;
    qg::LanguageController* languages_ = nullptr;
    qg::SearchController* searches_ = nullptr;
    qg::UpdateController* updates_ = nullptr;
    qg::AboutController* about_ = nullptr;
    qg::SessionController* session_ = nullptr;

    // Components, under their design names (the grid and the filter bar are the view's).
    qg::GridView* StringGrid1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* statusPanels[3] = {nullptr, nullptr, nullptr};
    // The search's note (came round the end) and the filter's "n of m rows".
    QLabel* StatusSearch = nullptr;
    QLabel* StatusRows = nullptr;
    // What the last row or column command did, and the offer of the heading row.
    QLabel* StatusNote = nullptr;
    // The figures of the selection; a click copies them.
    qg::SummaryPanel* StatusSummary = nullptr;
    // The column profile beside the grid (View, Column Profile).
    QDockWidget* ProfileDock1 = nullptr;
    qg::ProfilePanel* ProfilePanel1 = nullptr;
    QWidget* HeadingOffer1 = nullptr;
    QLabel* HeadingOfferText = nullptr;
    QToolButton* UseHeading1 = nullptr;
    qg::FilterBar* FilterBar1 = nullptr;
    // The commands as actions, with the menus and tool buttons that offer them.
    std::unique_ptr<qg::CommandSet> commands_;
    // The histories of the open documents; the active one drives Undo and Redo.
    QUndoGroup* undoGroup_ = nullptr;
};
