// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoGroup>
#include <QUndoStack>

#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/FileHistory.h"
#include "csv/JobRunner.h"
#include "export/ExportController.h"
#include "export/PrintController.h"
#include "grid/DocumentView.h"
#include "grid/EditController.h"
#include "grid/FindController.h"
#include "grid/GridLook.h"
#include "grid/GridView.h"
#include "grid/HeadingController.h"
#include "grid/ProfilePanel.h"
#include "grid/ReshapeController.h"
#include "grid/SearchWidgets.h"
#include "grid/SortController.h"
#include "grid/SummaryPanel.h"
#include "lang/LanguageController.h"
#include "online/AboutController.h"
#include "online/SearchController.h"
#include "online/UpdateController.h"
#include "platform/ErrorGuard.h"
#include "session/DiskWatcher.h"
#include "session/SessionController.h"

// Builds the main window and keeps it pointed at one document at a time. The constructor creates
// the commands and bars first, then the controllers and their connections, and adds the first tab
// last, because each step uses what came before. showView stores pointers to the parts of the view
// shown, hands its document to the window-wide controllers and lets connectView renew the links
// kept in viewLinks_. The command handlers work mostly through those stored pointers, so they act
// on whichever document showView saw last. Settings that hold for all documents loop over views()
// instead.
TForm1::TForm1(const TForm1Services& services, QWidget* parent)
    : QMainWindow(parent),
      prompts_(services.prompts),
      shell_(services.shell),
      folders_(services.folders),
      arguments_(services.arguments) {
    // Registers the resources by hand, which Qt needs when they come from a static library. It has
    // to precede the window icon, whose path lies inside them.
    Q_INIT_RESOURCE(resources);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillgrid"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setMinimumSize(650, 350);
    setGeometry(480, 207, 650, 485);

    history_ = new qg::FileHistory(this);
    undoGroup_ = new QUndoGroup(this);
    tabs_ = new DocumentTabs(texts_, this);
    setCentralWidget(tabs_);

    buildCommands();
    buildToolBar();
    buildStatusBar();
    buildProfileDock();
    buildNotes();
    buildControllers();
    connectControllers();
    // makeTab reads check marks of the commands and uses history_ and session_, so the first
    // document can be made only after buildCommands and buildControllers.
    tabs_->addDocument(makeTab());
    // Sets view_ and the other stored pointers, which are null until a view has been shown. If the
    // tab widget's signal has shown the tab already, showTab finds the same view and does nothing.
    showTab(0);
    // Installed last, so eventFilter gets no application events from here while the members are
    // still being filled.
    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    // Tearing the widgets down can still commit an open cell editor: the document then changes
    // after this window has stopped being one, so nothing it sends may reach this window's slots.
    for (qg::DocumentView* view : views()) {
        disconnect(&view->document(), nullptr, this, nullptr);
        disconnect(&view->document().grid(), nullptr, this, nullptr);
        disconnect(&view->document().jobs(), nullptr, this, nullptr);
        disconnect(&view->document(), nullptr, tabs_, nullptr);  // the tab titles
    }
    // These links partly end in labels, actions and menus rather than in this window, so the calls
    // above, which name the window as receiver, do not cut them all. Some of their lambdas still
    // use the window.
    for (const QMetaObject::Connection& link : std::as_const(viewLinks_)) disconnect(link);
}

void TForm1::buildControllers() {
    qg::Prompts& prompts = *prompts_;
    history_->setRecentMenu(menu("File1"), command(qg::CommandSet::kRecentFiles));
    // Until the first tab is shown they look at a document of their own.
    auto* none = new qg::Document(this);
    // Exports, printing and searches each take a document by reference, so one must exist before
    // they do. showView later gives them the real one through setDocument; this one stays a child
    // of the window.
    exports_ = new qg::ExportController(*none, prompts, texts_, this, colors_, Maker);
    printing_ = new qg::PrintController(*none, prompts, this, texts_);
    languages_ = new qg::LanguageController(texts_, folders_, *menu("Language1"), prompts, this);
    searches_ = new qg::SearchController(*none, prompts, texts_, *shell_, folders_,
                                         *menu("PopupMenu1"), this);
    searches_->setEnginesCaption(command("SearchEngines1")->text());
    updates_ = new qg::UpdateController(prompts, texts_, *shell_, folders_, Maker, this);
    about_ = new qg::AboutController(prompts, texts_, *shell_, Maker, this);
    session_ = new qg::SessionController(prompts, texts_, folders_.recoveryDir(), this);
}

bool TForm1::guarded(const std::function<void()>& handler) {
    // The result matters to callers: askAboutAllModified takes false as a save that did not finish
    // and keeps the window open.
    return qg::runGuarded(*prompts_, this, handler);
}

// Makes the connections that last as long as the window. Those that depend on the document shown
// belong in connectView, where they are cut at the next switch.
void TForm1::connectControllers() {
    connect(languages_, &qg::LanguageController::textsApplied, this, &TForm1::applyTexts);
    connect(updates_, &qg::UpdateController::titleReleased, this, &TForm1::updateTitle);
    // A file changed by another program is read again where its view stands.
    connect(session_, &qg::SessionController::changedOnDisk, this,
            [this](qg::Document* doc, bool gone) {
                // The changed document may sit in a background tab, so its own file controller is
                // looked up by comparing addresses; documents_ would be the one of the tab shown.
                // The guard runs inside keepingScroll, so an error is handled before it could pass
                // through that call.
                for (int i = 0; i < tabs_->count(); ++i) {
                    const DocumentTabs::Tab tab = tabs_->tab(i);
                    if (&tab.view->document() != doc) continue;
                    tab.view->keepingScroll(
                        [&] { guarded([&] { tab.documents->fileChangedOnDisk(gone); }); });
                }
            });
    connect(tabs_, &QTabWidget::currentChanged, this, &TForm1::showTab);
    // A recent file opens in a tab of its own, or is shown where it is open already.
    connect(history_, &qg::FileHistory::chosen, this,
            [this](const QString& path) { openInNewTab(path, true); });
    // The answer of closeTab is dropped: a tab the user keeps simply stays, and one with a running
    // job closes later.
    connect(tabs_, &DocumentTabs::closeWanted, this, [this](int index) { closeTab(index); });
    // The Edit menu follows the history of the document shown.
    connect(undoGroup_, &QUndoGroup::canUndoChanged, command("Undo1"), &QAction::setEnabled);
    connect(undoGroup_, &QUndoGroup::canRedoChanged, command("Redo1"), &QAction::setEnabled);
}

void TForm1::showView(qg::DocumentView& view) {
    // The links to the former view go first. Otherwise its changes would still reach the title,
    // the status bar and the check marks after another document is shown.
    for (const QMetaObject::Connection& link : std::as_const(viewLinks_)) disconnect(link);
    viewLinks_.clear();
    view_ = &view;
    documents_ = tabs_->tab(tabs_->indexOf(&view)).documents;
    document_ = &view.document();
    StringGrid1 = &view.gridView();
    FilterBar1 = &view.filterBar();
    look_ = &view.look();
    edits_ = &view.edits();
    headings_ = &view.headings();
    sorts_ = &view.sorts();
    finds_ = &view.finds();
    reshapes_ = &view.reshapes();
    StatusSummary->follow(view.summaries());
    ProfilePanel1->follow(view.profiles());
    exports_->setDocument(*document_);
    printing_->setDocument(*document_);
    searches_->setDocument(*document_);
    // A document shown for the second time has its history in the group already. A stack that is
    // destroyed leaves the group by itself.
    if (!undoGroup_->stacks().contains(&document_->history()))
        undoGroup_->addStack(&document_->history());
    undoGroup_->setActiveStack(&document_->history());
    // Comes after the assignments above, since connectView reads document_, finds_, edits_ and the
    // other stored pointers.
    connectView();
    // The window's parts show this document now.
    const bool busy = document_->jobs().busy();
    commands_->holdWhileBusy(busy);
    // An exception to the hold just applied, so it must follow it: while the running job is a file
    // being opened, Open stays available, just as dropFiles then accepts another file.
    if (busy && documents_->loading()) command("Open1")->setEnabled(true);
    command("Label1")->setChecked(document_->headingMark());
    command("Exportshown1")->setEnabled(document_->filtered());
    setStatusDocument();
    updateStatusPosition();
    updateTitle();
    // A note speaks of the last command in the document left behind, so it does not carry over.
    setPanelText(StatusNote, QString());
    StatusSearch->setText(finds_->searchStatus());
    const QString rows = finds_->rowsStatus();
    setPanelText(StatusRows, rows);
    StatusRows->setVisible(!rows.isEmpty());
    HeadingOffer1->setVisible(headings_->offered());
    // The keyboard goes to the grid shown (once the window is active, when it is not yet).
    StringGrid1->setFocus(Qt::OtherFocusReason);
}

// The status bar, the heading mark and the filter's commands follow the document shown.
void TForm1::connectView() {
    qg::Document& doc = *document_;
    // Each connection made here has to be added to this list. One left out would survive the
    // switch to another tab, and a second copy would be added when the view is shown again.
    QList<QMetaObject::Connection>& links = viewLinks_;
    QMenu* cellMenu = menu("CellMenu1");
    links << connect(StringGrid1, &qg::GridView::contextMenuWanted, cellMenu,
                     [cellMenu](const QPoint& pos) { cellMenu->popup(pos); });
    links << connect(&doc, &qg::Document::pathChanged, this, &TForm1::setStatusDocument);
    links << connect(&doc, &qg::Document::separatorChanged, this, &TForm1::setStatusDocument);
    links << connect(&doc, &qg::Document::headingMarkChanged, command("Label1"),
                     &QAction::setChecked);
    links << connect(&doc.grid(), &qg::Grid::currentChanged, this, &TForm1::updateStatusPosition);
    links << connect(&doc.grid(), &qg::Grid::structureChanged, this, &TForm1::updateStatusPosition);
    links << connect(&doc, &qg::Document::pathChanged, this, &TForm1::updateTitle);
    links << connect(&doc, &qg::Document::modifiedChanged, this, &TForm1::updateTitle);
    links << connect(finds_, &qg::FindController::searchStatusChanged, StatusSearch,
                     &QLabel::setText);
    links << connect(finds_, &qg::FindController::rowsStatusChanged, StatusRows,
                     [this](const QString& t) {
                         // An empty text hides the panel and any other text brings it back;
                         // showView applies the same rule when it fills the panel.
                         setPanelText(StatusRows, t);
                         StatusRows->setVisible(!t.isEmpty());
                     });
    links << connect(finds_, &qg::FindController::filterActiveChanged, command("Exportshown1"),
                     &QAction::setEnabled);
    // Notes of the commands, about the place they changed: a move elsewhere ends them.
    const auto note = [this](const QString& text) { setPanelText(StatusNote, text); };
    links << connect(edits_, &qg::EditController::noteChanged, StatusNote, note);
    links << connect(reshapes_, &qg::ReshapeController::noteChanged, StatusNote, note);
    links << connect(documents_, &qg::DocumentController::note, StatusNote, note);
    links << connect(&doc.grid(), &qg::Grid::clicked, StatusNote,
                     [this] { setPanelText(StatusNote, QString()); });
    links << connect(headings_, &qg::HeadingController::offerChanged, HeadingOffer1,
                     &QWidget::setVisible);
}

void TForm1::setPanelText(QLabel* panel, const QString& text) {
    panel->setText(text);
    panel->setAccessibleDescription(text);
}

void TForm1::setStatusDocument() {
    setPanelText(statusPanels[1], qg::DocumentController::separatorName(document_->separator()));
    setPanelText(statusPanels[2], document_->path());
}

void TForm1::updateStatusPosition() {
    const qg::Grid& grid = document_->grid();
    // The grid counts from 0 and the panel from 1, and X stands for the row: row 0, column 2 reads
    // "X:1  Y:3".
    setPanelText(statusPanels[0],
                 QStringLiteral("X:%1  Y:%2").arg(grid.row() + 1).arg(grid.col() + 1));
}

void TForm1::updateTitle() {
    // The download's progress has the title for now; it hands it back when done.
    if (updates_->showsProgressTitle()) return;
    const QString name = document_->displayName();
    QString title =
        name.isEmpty() ? QStringLiteral("Quillgrid") : name + QStringLiteral(" \u2013 Quillgrid");
    // The star goes in front of whichever title was chosen: "data.csv" with unsaved changes gives
    // "*data.csv – Quillgrid", and a document without a name gives "*Quillgrid".
    if (document_->isModified()) title.prepend(QLatin1Char('*'));
    setWindowTitle(title);
}

// The check marks of the switches turn over when they are triggered; each handler applies them.
void TForm1::Close1Click() {
    // Goes to the controller of the current tab, so the tab itself stays. Removing a tab is the
    // work of closeTab.
    documents_->newDocument();
}
void TForm1::Open1Click() {
    documents_->open();
}
void TForm1::Save1Click() {
    documents_->save();
}
void TForm1::Saveas1Click() {
    documents_->saveAs();
}
void TForm1::Export1Click() {
    exports_->exportFile();
}
void TForm1::Screenshot1Click() {
    exports_->screenshot();
}
void TForm1::Print1Click() {
    printing_->print();
}
void TForm1::Copy1Click() {
    edits_->copy();
}
void TForm1::Paste1Click() {
    edits_->paste();
}
void TForm1::Add1Click() {
    // The handlers ending in 1 here, Add1 and Remove1, go to the column calls; Add2 and Remove2 go
    // to the row calls.
    edits_->addColumn();
}
void TForm1::Remove1Click() {
    edits_->removeLastColumn();
}
void TForm1::Add2Click() {
    edits_->addRow();
}
void TForm1::Remove2Click() {
    edits_->removeLastRow();
}
void TForm1::DeleteSelected1Click() {
    // Works from the current row, whereas DeleteRows1Click calls the variant for the selected
    // rows.
    edits_->deleteCurrentRow();
}
void TForm1::sortClick() {
    edits_->sortByColumn();
}
void TForm1::Find1Click() {
    finds_->find();
}
void TForm1::Findnext1Click() {
    finds_->findNext();
}
void TForm1::Findprev1Click() {
    finds_->findPrevious();
}
void TForm1::Replace1Click() {
    finds_->replace();
}
void TForm1::Filter1Click() {
    finds_->showFilter();
}
void TForm1::Exportshown1Click() {
    exports_->exportShownRows();
}
void TForm1::Undo1Click() {
    edits_->undo();
}
void TForm1::Redo1Click() {
    edits_->redo();
}
void TForm1::Cut1Click() {
    edits_->cut();
}
void TForm1::Clear1Click() {
    edits_->clearCells();
}
void TForm1::SelectAll1Click() {
    edits_->selectAll();
}
void TForm1::SelectRow1Click() {
    edits_->selectRows();
}
void TForm1::SelectColumn1Click() {
    edits_->selectColumns();
}
void TForm1::InsertRowAbove1Click() {
    edits_->insertRowAbove();
}
void TForm1::InsertRowBelow1Click() {
    edits_->insertRowBelow();
}
void TForm1::DeleteRows1Click() {
    edits_->deleteSelectedRows();
}
void TForm1::InsertColumnLeft1Click() {
    edits_->insertColumnLeft();
}
void TForm1::InsertColumnRight1Click() {
    edits_->insertColumnRight();
}
void TForm1::DeleteColumns1Click() {
    edits_->deleteSelectedColumns();
}
void TForm1::SortAscending1Click() {
    // Both sort directions go through the sort controller, while sortClick takes a separate path
    // through the edit controller.
    sorts_->sortAutomatic(qg::SortDirection::Ascending);
}
void TForm1::SortDescending1Click() {
    sorts_->sortAutomatic(qg::SortDirection::Descending);
}
void TForm1::Resized() {
    // Fits the view shown only; look_ never refers to a background tab.
    look_->fitColumns();
}
void TForm1::Autoresize1Click() {
    // Applies to every open tab, not just the one shown. Tabs made later read the same check mark
    // in lookLikeTheOthers.
    for (qg::DocumentView* view : views())
        view->look().applyAutoResize(command("Autoresize1")->isChecked());
}
void TForm1::Label1Click() {
    // The check mark has already turned over when this runs, and setHeadingMark answers with the
    // state to display. If the user ticks it and the answer is false, the tick is taken back.
    // setChecked does not trigger the action, so the handler is not entered again.
    command("Label1")->setChecked(edits_->setHeadingMark(command("Label1")->isChecked()));
}
void TForm1::Line11Click() {
    look_->chooseLine1Color();
}
void TForm1::Line21Click() {
    look_->chooseLine2Color();
}
void TForm1::Font1Click() {
    look_->chooseFontColor();
}
void TForm1::Deafult1Click() {
    look_->defaultColors();
}
void TForm1::Searchonline1Click() {
    searches_->searchOnline();
}
void TForm1::SearchEngines1Click() {
    searches_->editEngines();
}
void TForm1::English1Click() {
    languages_->applyLanguage(QStringLiteral("English"));
}
void TForm1::Associatedcsvfiles1Click() {
    about_->associateCsvFiles();
}
void TForm1::About1Click() {
    // Passing the command's own text keeps the wording the same as in the menu after a change of
    // language.
    about_->showAbout(command("About1")->text());
}
void TForm1::Homepage1Click() {
    about_->openHomepage();
}
void TForm1::Email1Click() {
    about_->writeEmail();
}
void TForm1::Checkversion1Click() {
    updates_->checkVersion();
}
void TForm1::oolbar1Click() {
    ToolBar1->setVisible(command("oolbar1")->isChecked());
}
void TForm1::Statusbar2Click() {
    StatusBar1->setVisible(command("Statusbar2")->isChecked());
}
void TForm1::aotopClick() {
    applyAlwaysOnTop(command("aotop")->isChecked());
}
void TForm1::RowNumbers1Click() {
    // Like Autoresize1Click, this reaches all open tabs, so they cannot differ from the single
    // check mark they share.
    for (qg::DocumentView* view : views())
        view->look().setRowNumbers(command("RowNumbers1")->isChecked());
}
void TForm1::saveexitClick() { /* the check mark turns over by itself */
}
