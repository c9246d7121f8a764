// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption and hint of the window in the language in use.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <QTabBar>
#include "app/TForm1.h"

#include "grid/DocumentView.h"
#include "grid/FindController.h"
#include "grid/GridView.h"
#include "grid/ProfilePanel.h"
#include "grid/SummaryPanel.h"
#include "online/SearchController.h"

// Puts captions and accessible names into the current language by reading them from texts_ and
// handing them to the commands, the open views, the tabs and the status and profile widgets. Those
// widgets have to exist before the first call; after that it can be repeated whenever the language
// changes.
void TForm1::applyTexts() {
    commands_->applyTexts();
    // The caption is read back from the action, so the commands need their new texts first.
    searches_->setEnginesCaption(command("SearchEngines1")->text());
    for (qg::DocumentView* view : views()) {
        view->gridView().setAccessibleName(texts_.text("gridname"));
        view->finds().applyTexts();
    }
    tabs_->applyTexts();
    tabs_->tabBar()->setAccessibleName(texts_.text("tabsname"));
    ToolBar1->setAccessibleName(texts_.text("toolbarname"));
    // The order must match statusPanels: entry 0 names panel 0, and so on.
    const char* panelNames[3] = {"positionname", "separatorname", "filename"};
    for (int i = 0; i < 3; ++i) statusPanels[i]->setAccessibleName(texts_.text(panelNames[i]));
    StatusSearch->setAccessibleName(texts_.text("statussearch"));
    StatusRows->setAccessibleName(texts_.text("statusrows"));
    StatusNote->setAccessibleName(texts_.text("statusnote"));
    StatusSummary->applyTexts();
    ProfileDock1->setWindowTitle(texts_.text("proftitlebar"));
    ProfilePanel1->applyTexts();
    HeadingOfferText->setText(texts_.text("lookslikeheading") + QStringLiteral(" \u2014"));
    UseHeading1->setText(texts_.plain("useheading"));
    UseHeading1->setAccessibleName(texts_.plain("useheading"));
}
