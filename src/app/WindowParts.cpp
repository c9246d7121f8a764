// SPDX-License-Identifier: GPL-3.0-or-later
// The window's components: actions, menus, tool bar and status bar, under their design names.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/TForm1.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/JobRunner.h"
#include "grid/GridView.h"

namespace {

QIcon commandIcon(int index) {
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(index, 2, 10, QLatin1Char('0')));
}

}  // namespace

void TForm1::buildActions() {
    auto make = [this](QAction*& action, const char* name, const char* key, int icon,
                       const QKeySequence& shortcut = QKeySequence()) {
        action = new QAction(texts_.text(key), this);
        action->setObjectName(QString::fromLatin1(name));
        if (icon >= 0) action->setIcon(commandIcon(icon));
        if (!shortcut.isEmpty()) action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);  // shortcuts work while the menu bar or tool bar is hidden
    };
    make(New1, "New1", "new", 0, QKeySequence(Qt::CTRL | Qt::Key_N));
    make(Open1, "Open1", "open", 1, QKeySequence(Qt::CTRL | Qt::Key_O));
    make(Save1, "Save1", "save", 2, QKeySequence(Qt::CTRL | Qt::Key_S));
    make(Saveas1, "Saveas1", "saveas", 16);
    make(Export1, "Export1", "export", 4, QKeySequence(Qt::CTRL | Qt::Key_E));
    make(Screenshot1, "Screenshot1", "screenshot", 9, QKeySequence(Qt::Key_F9));
    make(Print1, "Print1", "print", 3, QKeySequence(Qt::CTRL | Qt::Key_P));
    make(Exit1, "Exit1", "exit", -1);
    make(Copy1, "Copy1", "copy", 5, QKeySequence(Qt::CTRL | Qt::Key_C));
    make(Paste1, "Paste1", "paste", 6, QKeySequence(Qt::CTRL | Qt::Key_V));
    make(Add1, "Add1", "add", 17, QKeySequence(Qt::CTRL | Qt::Key_Insert));
    make(Remove1, "Remove1", "remove", 18, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    make(Add2, "Add2", "add", 17, QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    make(Remove2, "Remove2", "remove", 18, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    make(DeleteSelected1, "DeleteSelected1", "deleteselected", 10);
    make(sort, "sort", "sort", 15);
    make(Find1, "Find1", "find", 7, QKeySequence(Qt::CTRL | Qt::Key_F));
    make(Findnext1, "Findnext1", "findnext", -1, QKeySequence(Qt::Key_F3));
    make(Findprev1, "Findprev1", "findprev", -1, QKeySequence(Qt::SHIFT | Qt::Key_F3));
    make(Replace1, "Replace1", "replace", -1, QKeySequence(Qt::CTRL | Qt::Key_H));
    make(Filter1, "Filter1", "filter", -1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    make(Exportshown1, "Exportshown1", "exportshown", -1);
    Exportshown1->setEnabled(false);  // until a filter hides rows
    make(Searchonline1, "Searchonline1", "searchonline", 8, QKeySequence(Qt::CTRL | Qt::Key_I));
    make(oolbar1, "oolbar1", "toolbar", -1, QKeySequence(Qt::Key_F4));
    make(Statusbar2, "Statusbar2", "statusbar", -1, QKeySequence(Qt::Key_F5));
    make(aotop, "aotop", "aotop", -1, QKeySequence(Qt::CTRL | Qt::Key_A));
    make(RowNumbers1, "RowNumbers1", "rownumbers", -1);
    English1 = new QAction(QStringLiteral("English"), this);
    English1->setObjectName(QStringLiteral("English1"));
    make(Autoresize1, "Autoresize1", "autoresize", -1, QKeySequence(Qt::Key_F6));
    make(Label1, "Label1", "label", -1, QKeySequence(Qt::Key_F7));
    make(Line11, "Line11", "line1", -1);
    make(Line21, "Line21", "line2", -1);
    make(Font1, "Font1", "font", -1);
    make(Deafult1, "Deafult1", "default", -1);
    Deafult1->setText(QStringLiteral("Deafult"));  // replaced when the language is applied
    make(saveexit, "saveexit", "saveexit", -1);
    make(SearchEngines1, "SearchEngines1", "searchengines", -1);
    make(Associatedcsvfiles1, "Associatedcsvfiles1", "associated", -1);
    make(About1, "About1", "about", 11);
    make(Homepage1, "Homepage1", "homepage", 12);
    make(Email1, "Email1", "email", 13);
    make(Checkversion1, "Checkversion1", "checkversion", 14);
    make(Undo1, "Undo1", "undo", -1, QKeySequence(Qt::CTRL | Qt::Key_Z));
    make(Redo1, "Redo1", "redo", -1, QKeySequence(Qt::CTRL | Qt::Key_Y));
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Nothing to take back yet: the history switches them on.
    Undo1->setEnabled(false);
    Redo1->setEnabled(false);

    buildRangeActions();

    for (QAction* a :
         {oolbar1, Statusbar2, aotop, RowNumbers1, English1, Autoresize1, Label1, saveexit})
        a->setCheckable(true);
    oolbar1->setChecked(true);
    RowNumbers1->setChecked(true);
    Statusbar2->setChecked(true);
    English1->setChecked(true);
    saveexit->setChecked(true);
}

void TForm1::buildRangeActions() {
    auto make = [this](QAction*& action, const char* name, const char* key,
                       const QKeySequence& shortcut = QKeySequence()) {
        action = new QAction(texts_.text(key), this);
        action->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty()) action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    };
    make(Cut1, "Cut1", "cut", QKeySequence(Qt::CTRL | Qt::Key_X));
    make(Clear1, "Clear1", "clear", QKeySequence(Qt::Key_Delete));
    make(SelectAll1, "SelectAll1", "selectall", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    make(SelectRow1, "SelectRow1", "selectrow", QKeySequence(Qt::SHIFT | Qt::Key_Space));
    make(SelectColumn1, "SelectColumn1", "selectcolumn", QKeySequence(Qt::CTRL | Qt::Key_Space));
    make(InsertRowAbove1, "InsertRowAbove1", "insrowabove");
    make(InsertRowBelow1, "InsertRowBelow1", "insrowbelow");
    make(DeleteRows1, "DeleteRows1", "delrows");
    make(InsertColumnLeft1, "InsertColumnLeft1", "inscolleft");
    make(InsertColumnRight1, "InsertColumnRight1", "inscolright");
    make(DeleteColumns1, "DeleteColumns1", "delcols");
    make(SortAscending1, "SortAscending1", "sortasc");
    make(SortDescending1, "SortDescending1", "sortdesc");
}

void TForm1::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [this](QMenu*& m, QWidget* parent, const char* name, const char* key) {
        m = new QMenu(texts_.text(key), parent);
        m->setObjectName(QString::fromLatin1(name));
    };
    menu(File1, bar, "File1", "file");
    File1->addActions({New1, Open1});
    File1->addSeparator();
    File1->addActions({Save1, Saveas1, Export1, Exportshown1, Screenshot1});
    File1->addSeparator();
    File1->addAction(Print1);
    // The recent documents go between Print and Exit, behind a separator of their own.
    RecentFiles1 = File1->addSeparator();
    RecentFiles1->setObjectName(QStringLiteral("RecentFiles1"));
    File1->addSeparator();
    File1->addAction(Exit1);

    menu(Edit1, bar, "Edit1", "edit");
    Edit1->addActions({Undo1, Redo1});
    Edit1->addSeparator();
    // Copy and Paste keep their old place; the range commands follow them.
    Edit1->addActions({Copy1, Paste1, Cut1, Clear1});
    Edit1->addSeparator();
    Edit1->addActions({SelectAll1, SelectRow1, SelectColumn1});
    Edit1->addSeparator();
    menu(Rows1, Edit1, "Rows1", "rows");
    Rows1->addActions({Add1, Remove1});
    Edit1->addMenu(Rows1);
    menu(cols1, Edit1, "cols1", "cols");
    cols1->addActions({Add2, Remove2});
    Edit1->addMenu(cols1);
    Edit1->addAction(DeleteSelected1);
    menu(Cells1, Edit1, "Cells1", "insertdelete");
    Cells1->addActions({InsertRowAbove1, InsertRowBelow1, DeleteRows1, InsertColumnLeft1,
                        InsertColumnRight1, DeleteColumns1});
    Edit1->addMenu(Cells1);
    Edit1->addSeparator();
    Edit1->addActions({sort, SortDescending1});

    menu(Search1, bar, "Search1", "search");
    Search1->addActions({Find1, Findnext1, Findprev1, Replace1, Filter1});
    Search1->addSeparator();
    Search1->addAction(Searchonline1);

    menu(View1, bar, "View1", "view");
    View1->addActions({oolbar1, Statusbar2, aotop, RowNumbers1});

    menu(Language1, bar, "Language1", "Language");
    Language1->addAction(English1);

    menu(Settings1, bar, "Settings1", "settings");
    Settings1->addActions({Autoresize1, Label1});
    menu(Colors1, Settings1, "Colors1", "colors");
    Colors1->addActions({Line11, Line21, Font1});
    Colors1->addSeparator();
    Colors1->addAction(Deafult1);
    Settings1->addMenu(Colors1);
    Settings1->addActions({saveexit, SearchEngines1});
    Settings1->addSeparator();
    Settings1->addAction(Associatedcsvfiles1);

    menu(Help1, bar, "Help1", "help");
    Help1->addAction(About1);
    Help1->addSeparator();
    Help1->addActions({Homepage1, Email1});
    Help1->addSeparator();
    Help1->addAction(Checkversion1);

    for (QMenu* m : {File1, Edit1, Search1, View1, Language1, Settings1, Help1}) bar->addMenu(m);

    // F10 opens the first menu, as in other desktop programs; Alt+letter needs no help.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("MenuBarKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, bar,
            [bar, this] { bar->setActiveAction(File1->menuAction()); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    // The context menu of the cells and headings.
    CellMenu1 = new QMenu(this);
    CellMenu1->setObjectName(QStringLiteral("CellMenu1"));
    CellMenu1->addActions({Cut1, Copy1, Paste1, Clear1});
    CellMenu1->addSeparator();
    CellMenu1->addActions({InsertRowAbove1, InsertRowBelow1, DeleteRows1});
    CellMenu1->addSeparator();
    CellMenu1->addActions({InsertColumnLeft1, InsertColumnRight1, DeleteColumns1});
    CellMenu1->addSeparator();
    CellMenu1->addActions({SortAscending1, SortDescending1});
    connect(StringGrid1, &qg::GridView::contextMenuWanted, CellMenu1,
            [this](const QPoint& pos) { CellMenu1->popup(pos); });
}

void TForm1::buildToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    auto button = [this](QToolButton*& b, const char* name, int icon, const char* hintKey,
                         QAction* command) {
        b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(commandIcon(icon));
        b->setAutoRaise(true);
        b->setToolTip(texts_.plain(hintKey));
        b->setAccessibleName(texts_.plain(hintKey));
        connect(b, &QToolButton::clicked, command, &QAction::trigger);
        // A disabled command disables its button too.
        connect(command, &QAction::changed, b,
                [b, command] { b->setEnabled(command->isEnabled()); });
        ToolBar1->addWidget(b);
    };
    auto gap = [this](int width) {
        auto* spacer = new QWidget(ToolBar1);
        spacer->setFixedWidth(width);
        ToolBar1->addWidget(spacer);
    };
    button(ToolButton1, "ToolButton1", 0, "new", New1);
    button(ToolButton2, "ToolButton2", 1, "open", Open1);
    button(ToolButton3, "ToolButton3", 2, "save", Save1);
    button(ToolButton16, "ToolButton16", 16, "saveas", Saveas1);
    gap(8);
    button(ToolButton4, "ToolButton4", 3, "print", Print1);
    button(ToolButton5, "ToolButton5", 4, "export", Export1);
    gap(8);
    button(ToolButton6, "ToolButton6", 5, "copy", Copy1);
    button(ToolButton7, "ToolButton7", 6, "paste", Paste1);
    gap(8);
    button(ToolButton15, "ToolButton15", 10, "deleteselected", DeleteSelected1);
    button(ToolButton9, "ToolButton9", 7, "search", Find1);
    gap(25);
    button(ToolButton14, "ToolButton14", 8, "searchonline", Searchonline1);
    ToolButton14->setPopupMode(QToolButton::MenuButtonPopup);
    ToolButton14->setMenu(PopupMenu1);
}

void TForm1::buildStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    const int widths[3] = {80, 25, 50};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(widths[i]);
        if (i < 2) panel->setFixedWidth(widths[i]);
        panel->setAlignment(i == 1 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        statusPanels[i] = panel;
        StatusBar1->addWidget(panel, i == 2 ? 1 : 0);
    }
    StatusRows = new QLabel(StatusBar1);
    StatusRows->setObjectName(QStringLiteral("StatusRows"));
    StatusRows->setFrameShape(QFrame::StyledPanel);
    StatusRows->hide();
    StatusBar1->addWidget(StatusRows);
    StatusSearch = new QLabel(StatusBar1);
    StatusSearch->setObjectName(QStringLiteral("StatusSearch"));
    StatusBar1->addWidget(StatusSearch);
}

namespace {
// An action's own enabled state, kept while a job holds it disabled.
const char* const kEnabledBeforeJob = "qgEnabledBeforeJob";
}  // namespace

void TForm1::followJobs() {
    qg::JobRunner& jobs = document_->jobs();
    jobs.attach(StatusBar1, this, texts_);
    const QList<QAction*> held = {New1,
                                  Open1,
                                  Save1,
                                  Saveas1,
                                  Export1,
                                  Exportshown1,
                                  Screenshot1,
                                  Print1,
                                  Exit1,
                                  Copy1,
                                  Paste1,
                                  Cut1,
                                  Clear1,
                                  Add1,
                                  Remove1,
                                  Add2,
                                  Remove2,
                                  DeleteSelected1,
                                  sort,
                                  SortAscending1,
                                  SortDescending1,
                                  Undo1,
                                  Redo1,
                                  Find1,
                                  Findnext1,
                                  Findprev1,
                                  Replace1,
                                  Label1,
                                  InsertRowAbove1,
                                  InsertRowBelow1,
                                  DeleteRows1,
                                  InsertColumnLeft1,
                                  InsertColumnRight1,
                                  DeleteColumns1};
    connect(&jobs, &qg::JobRunner::busyChanged, this, [this, held](bool busy) {
        for (QAction* action : held) {
            if (busy) {
                action->setProperty(kEnabledBeforeJob, action->isEnabled());
                action->setEnabled(false);
            } else {
                action->setEnabled(action->property(kEnabledBeforeJob).toBool());
            }
        }
        // Opening another file stops the one being opened.
        if (busy && documents_ && documents_->loading()) Open1->setEnabled(true);
        StringGrid1->setReadOnly(busy);
        if (!busy && closeAfterJob_) {
            closeAfterJob_ = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });
}
