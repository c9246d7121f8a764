// SPDX-License-Identifier: GPL-3.0-or-later
// The window's components: actions, menus, tool bar and status bar, under their design names.
#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "app/TForm1.h"
#include "csv/Document.h"
#include "csv/DocumentController.h"
#include "csv/JobRunner.h"
#include "grid/DocumentView.h"
#include "grid/EditController.h"
#include "grid/GridView.h"
#include "grid/HeadingController.h"
#include "grid/ProfilePanel.h"
#include "grid/ReshapeController.h"
#include "grid/SummaryPanel.h"

// Builds the main window's widgets in separate steps and wires them to one shared command set.
// buildCommands creates that set, and the tool bar, the profile switch and the job handling look
// actions and menus up in it through command() and menu(), so it has to run before they do.
// buildStatusBar likewise has to precede buildNotes and followJobs, which use StatusBar1 as a
// parent or pass it on. followJobs is called with a view and ties that view's background jobs to
// its grid, to the commands and to a postponed close of the window.
void TForm1::buildCommands() {
    commands_ = std::make_unique<qg::CommandSet>(*this, texts_);
    // The table's run functions are called through guarded(), so whatever it does around a call
    // holds for each command added here.
    commands_->addCommands(commandTable(),
                           [this](const std::function<void()>& run) { guarded(run); });
    // Captions of their own until the language is applied.
    command("Deafult1")->setText(QStringLiteral("Deafult"));
    command("English1")->setText(QStringLiteral("English"));

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    commands_->buildMenus(menuLayouts(), bar, menuBarMenus());

    // F10 opens the first menu, as in other desktop programs; Alt+letter needs no help.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("MenuBarKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only while its action belongs to a widget. This one is in no menu, so
    // without this call F10 would do nothing.
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, bar,
            [bar, this] { bar->setActiveAction(menu("File1")->menuAction()); });
}

QAction* TForm1::command(const char* id) const {
    return commands_->action(id);
}

QMenu* TForm1::menu(const char* id) const {
    return commands_->menu(id);
}

void TForm1::buildToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    // The tool bar's own toggle action and the window's context menu would both let the user hide
    // the bar, so both are shut off.
    ToolBar1->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    commands_->buildToolBar(*ToolBar1, toolButtonLayouts());
    // The button can be looked up only after buildToolBar() above has made it. MenuButtonPopup
    // keeps its plain click and adds an arrow that opens PopupMenu1.
    QToolButton* engines = commands_->toolButton("ToolButton14");
    engines->setPopupMode(QToolButton::MenuButtonPopup);
    engines->setMenu(menu("PopupMenu1"));
}

void TForm1::buildStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(true);
    // Panels 0 and 1 are fixed at these widths. Panel 2 has stretch 1 and takes the free space, so
    // 50 is only its lower limit.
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
    // The position fits the widest the grid can ask for: eight-digit rows, four-digit columns.
    statusPanels[0]->setText(QStringLiteral("X:99999999  Y:9999"));
    // The sample text is there only to be measured in the current font. A hint of 130 pixels makes
    // the panel 130 wide, while a hint of 70 leaves it at 80.
    statusPanels[0]->setFixedWidth(std::max(widths[0], statusPanels[0]->sizeHint().width()));
    statusPanels[0]->clear();
    StatusRows = new QLabel(StatusBar1);
    StatusRows->setObjectName(QStringLiteral("StatusRows"));
    StatusRows->setFrameShape(QFrame::StyledPanel);
    StatusRows->hide();
    StatusBar1->addWidget(StatusRows);
    StatusSearch = new QLabel(StatusBar1);
    StatusSearch->setObjectName(QStringLiteral("StatusSearch"));
    StatusBar1->addWidget(StatusSearch);
    StatusSummary = new qg::SummaryPanel(texts_, StatusBar1);
    // Permanent widgets stay visible while a temporary message covers those added with
    // addWidget().
    StatusBar1->addPermanentWidget(StatusSummary);
}

void TForm1::buildProfileDock() {
    ProfileDock1 = new QDockWidget(this);
    ProfileDock1->setObjectName(QStringLiteral("ProfileDock1"));
    ProfilePanel1 = new qg::ProfilePanel(texts_, ProfileDock1);
    ProfileDock1->setWidget(ProfilePanel1);
    addDockWidget(Qt::RightDockWidgetArea, ProfileDock1);
    // Hidden before the signal is connected, so that this first hide does not run showProfile().
    ProfileDock1->hide();
    // Closed by its own button, the menu's check mark follows.
    connect(ProfileDock1, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // The signal also reports false when the dock is merely tabbed behind another one;
        // isHidden() is true only after an explicit hide or close.
        if (!visible && ProfileDock1->isHidden()) showProfile(false);
    });
}

// Sets the check mark, the dock and the panel together, so they agree whichever way the profile
// was switched.
void TForm1::showProfile(bool on) {
    command("ColumnProfile1")->setChecked(on);
    ProfileDock1->setVisible(on);
    ProfilePanel1->setShown(on);
}

void TForm1::buildNotes() {
    StatusNote = new QLabel(StatusBar1);
    StatusNote->setObjectName(QStringLiteral("StatusNote"));
    StatusBar1->addWidget(StatusNote);

    // Text and button share one container, so a single hide() or show() covers both. Their
    // captions come from applyTexts().
    HeadingOffer1 = new QWidget(StatusBar1);
    HeadingOffer1->setObjectName(QStringLiteral("HeadingOffer1"));
    auto* row = new QHBoxLayout(HeadingOffer1);
    row->setContentsMargins(0, 0, 0, 0);
    HeadingOfferText = new QLabel(HeadingOffer1);
    HeadingOfferText->setObjectName(QStringLiteral("HeadingOfferText"));
    UseHeading1 = new QToolButton(HeadingOffer1);
    UseHeading1->setObjectName(QStringLiteral("UseHeading1"));
    UseHeading1->setAutoRaise(true);
    row->addWidget(HeadingOfferText);
    row->addWidget(UseHeading1);
    StatusBar1->addWidget(HeadingOffer1);
    HeadingOffer1->hide();
    // One click turns the heading row switch on, as the menu does.
    connect(UseHeading1, &QToolButton::clicked, this, [this] {
        QAction* label = command("Label1");
        // trigger() flips a checkable action, so without the test a click while Label1 is checked
        // would switch the heading row off.
        if (!label->isChecked() && label->isEnabled()) label->trigger();
    });
}

// The handler keeps a reference to the view, so the view has to live for as long as its job runner
// can emit busyChanged.
void TForm1::followJobs(qg::DocumentView& view) {
    qg::JobRunner& jobs = view.document().jobs();
    jobs.attach(StatusBar1, this, texts_);
    connect(&jobs, &qg::JobRunner::busyChanged, this, [this, &view](bool busy) {
        view.gridView().setReadOnly(busy);
        // Work in another tab goes on; the commands follow the document shown.
        if (&view == view_) {
            // Has to come before Open1 is enabled below, or the hold could undo that exception.
            commands_->holdWhileBusy(busy);
            // Opening another file stops the one being opened.
            if (busy && documents_ && documents_->loading()) command("Open1")->setEnabled(true);
        }
        // A postponed close waits for all tabs. With two of three busy, the first to finish leaves
        // the flag set and the second closes the window.
        if (!busy && closeAfterJob_) {
            const QList<qg::DocumentView*> all = views();
            const bool idle = std::none_of(all.begin(), all.end(), [](qg::DocumentView* v) {
                return v->document().jobs().busy();
            });
            if (idle) {
                closeAfterJob_ = false;
                // The close runs from the event loop, after the handlers of this signal have
                // returned, not in the middle of them.
                QTimer::singleShot(0, this, &QWidget::close);
            }
        }
    });
}
