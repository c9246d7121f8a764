#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/Colors.h"
#include "core/Grid.h"
#include "core/Maker.h"
#include "core/TextCodec.h"
#include "core/UiTexts.h"
#include "core/csv/CsvReader.h"
#include "platform/core/AppFolders.h"

class QAction;
class QPrinter;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QProgressDialog;
class QStatusBar;
class QUndoStack;
class TForm2;

namespace qg {
struct Settings;
class Prompts;
class Shell;
class GridView;
class GridStep;
class HttpClient;
}  // namespace qg

// What the main window needs from outside; tests pass scripted prompts and temporary folders.
struct TForm1Services {
    qg::Prompts* prompts = nullptr;
    qg::Shell* shell = nullptr;
    qg::AppFolders folders{QString(), QStringList(), QString()};
    QStringList arguments;  // the command line, without the program name
};

// The main window: menus, tool bar, the grid and the status bar, and one handler per command.
// The handlers live in the folder of their subsystem (app, csv, grid, export, lang, online).
class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(const TForm1Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up steps run by the program entry (and by tests) in this order.
    void FormCreate();
    void FormShow();
    void FormActivate();

    qg::Grid& grid() { return grid_; }
    qg::GridView* StringGrid1 = nullptr;

    // Program-wide state.
    QChar CsvSeparator = QLatin1Char(',');
    QString DocumentPath;
    qg::TextEncoding DocumentEncoding = qg::TextEncoding::Utf8;
    qg::LineBreaks DocumentLineBreaks;
    qg::Color Line1Color = qg::DefaultLine1Color;
    qg::Color Line2Color = qg::DefaultLine2Color;
    qg::Color FontColor = qg::DefaultFontColor;
    int LID = 0, SID = 0, EID = 0;
    int EngineIndex = 0;
    int LanguageIndex = 0;
    QString CurrentLanguage;
    bool FindHighlight = false;
    QPoint LastHintCell{0, 0};
    qg::UiTexts texts;
    qg::MakerAddresses Maker;

    // Search engines: the list as last loaded, the chosen engine's address, the list dialog.
    QStringList EngineList;
    QString EngineAddress;
    TForm2* Form2 = nullptr;
    void createForm2();
    void startSearchEngines();
    void netsearch();
    void SearchItemsclick(QAction* entry);
    void applyStoredEngine();

    // Commands.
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
    void Searchonline1Click();
    void oolbar1Click();
    void Statusbar2Click();
    void aotopClick();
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

    // Update check and download.
    qg::HttpClient* HTTPGet1 = nullptr;  // the version check, as text
    qg::HttpClient* HTTPGet2 = nullptr;  // the download, into a file
    QString NewVersionLabel;
    void HTTPGet1DoneString(const QByteArray& result);
    void HTTPGet1Error();
    void HTTPGet2Progress(qint64 totalSize, qint64 readed);
    void HTTPGet2DoneFile(const QString& fileName, qint64 fileSize);
    void HTTPGet2Error();

    // Shared work.
    void Resized();
    void LoadCsv(const QString& text);
    void SaveCsvTo(const QString& path);
    void openDroppedFiles(const QStringList& paths);
    void langtolang(const QString& name);
    // Click handler of every language-file entry of the Language menu.
    void menuitemsclick(QAction* sender);
    // Adds one Language menu entry per language file, in a stable order.
    void buildLanguageMenu();
    // "Quillgrid - " and the Search Engines caption without "&": the search-engine dialog's title.
    QString searchEnginesTitle() const;
    // settings.cfg: the window's state as stored, applied, read at start-up, written at close.
    qg::Settings currentSettings() const;
    void applySettings(const qg::Settings& settings);
    void readSettingsFile();
    void writeSettingsFile();
    // Puts the texts of the language in use into every caption and hint.
    void applyTexts();
    void StringGrid1Click();
    void setFindHighlight(bool on);
    void openCommandLineFile(const QString& name);
    void ShowCellHint(int x, int y);
    void updateStatusPosition();
    // Prints the whole grid on the program's printer.
    void PrintGrid(qg::Grid& grid);
    // The program's printer: the set-up dialog's choice stays in force for the rest of the run.
    QPrinter& printer();
    // Runs a handler inside the error guard: an error abandons the handler and is shown in the
    // application's error box.
    bool guarded(const std::function<void()>& handler);
    // Every change of the document goes through the history as one step (none: no change).
    void pushStep(std::unique_ptr<qg::GridStep> step);
    // The document differs from what was last opened or saved.
    bool isModified() const;
    // Before a command discards the document: offers to save unsaved changes. False when the
    // user cancels (or saving did not happen): the command must leave everything as it is.
    bool askSaveChanges();
    QUndoStack* UndoStack = nullptr;
    // File, Exit has ended the message loop.
    bool exitRequested() const { return exiting_; }

    // Components, under their design names.
    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* statusPanels[3] = {nullptr, nullptr, nullptr};
    QMenu *File1 = nullptr, *Edit1 = nullptr, *Search1 = nullptr, *View1 = nullptr,
          *Language1 = nullptr, *Settings1 = nullptr, *Help1 = nullptr, *Rows1 = nullptr,
          *cols1 = nullptr, *Colors1 = nullptr, *PopupMenu1 = nullptr;
    QAction *New1 = nullptr, *Open1 = nullptr, *Save1 = nullptr, *Saveas1 = nullptr,
            *Export1 = nullptr, *Screenshot1 = nullptr, *Print1 = nullptr, *Exit1 = nullptr,
            *Copy1 = nullptr, *Paste1 = nullptr, *Add1 = nullptr, *Remove1 = nullptr,
            *Add2 = nullptr, *Remove2 = nullptr, *DeleteSelected1 = nullptr, *sort = nullptr,
            *Find1 = nullptr, *Searchonline1 = nullptr, *oolbar1 = nullptr, *Statusbar2 = nullptr,
            *aotop = nullptr, *English1 = nullptr, *Autoresize1 = nullptr, *Label1 = nullptr,
            *Line11 = nullptr, *Line21 = nullptr, *Font1 = nullptr, *Deafult1 = nullptr,
            *saveexit = nullptr, *SearchEngines1 = nullptr, *Associatedcsvfiles1 = nullptr,
            *About1 = nullptr, *Homepage1 = nullptr, *Email1 = nullptr, *Checkversion1 = nullptr,
            *Undo1 = nullptr, *Redo1 = nullptr;
    QToolButton *ToolButton1 = nullptr, *ToolButton2 = nullptr, *ToolButton3 = nullptr,
                *ToolButton16 = nullptr, *ToolButton4 = nullptr, *ToolButton5 = nullptr,
                *ToolButton6 = nullptr, *ToolButton7 = nullptr, *ToolButton15 = nullptr,
                *ToolButton9 = nullptr, *ToolButton14 = nullptr;

    qg::Prompts& prompts() { return *prompts_; }
    qg::Shell& shell() { return *shell_; }
    const qg::AppFolders& folders() const { return folders_; }

  signals:
    // The texts of a language were applied (dialogs that show texts follow it).
    void textsApplied();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void connectCommands();
    void buildHistory();
    void buildUpdateClients();
    void setStatusDocument();
    bool FormClose();
    // Reads a file into the grid with the separator the command chose (null: detect it).
    void readFileIntoGrid(const QString& path, QChar separator);
    // A file's cells as read, with the separator (detected when none was given) and encoding.
    struct LoadedCsv {
        QChar separator;
        qg::TextEncoding encoding = qg::TextEncoding::Utf8;
        qg::LineBreaks lineBreaks;
        std::optional<qg::ParsedCsv> parsed;  // nothing for an empty file
    };
    // Reads a file, on a worker thread with a progress dialog for big files; false when the
    // user cancelled. Read errors are thrown as for any command.
    bool readCsvWithProgress(const QString& path, QChar separator, LoadedCsv& out);

  public:
    // Files from this size on are read with the progress dialog; tests lower it and watch the
    // dialog through the hook.
    qint64 progressDialogBytes = qint64(16) << 20;
    std::function<void(QProgressDialog&)> progressDialogShown;

  private:
    void applyLabelMark();
    // True for the shortcuts that an open cell editor keeps for its own text.
    bool editorKeepsShortcut(QAction* action) const;
    void applyAlwaysOnTop(bool on);
    void keepOnDesktop();

    qg::Grid grid_;
    qg::Prompts* prompts_;
    qg::Shell* shell_;
    qg::AppFolders folders_;
    QStringList arguments_;
    bool activated_ = false;
    bool exiting_ = false;
    std::shared_ptr<QPrinter> printer_;
};
