// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption and hint of the window in the language in use.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/TForm1.h"
#include "grid/FindController.h"
#include "grid/GridView.h"
#include "online/SearchController.h"

void TForm1::applyTexts() {
    const auto set = [this](QAction* action, const char* key) {
        action->setText(texts_.text(key));
    };
    const auto setMenu = [this](QMenu* menu, const char* key) { menu->setTitle(texts_.text(key)); };
    const auto hint = [this](QToolButton* button, const char* key) {
        // Hints share their text with a menu caption, but have no accelerator to mark.
        button->setToolTip(texts_.plain(key));
        button->setAccessibleName(texts_.plain(key));
    };
    setMenu(File1, "file");
    set(New1, "new");
    hint(ToolButton1, "new");
    set(Open1, "open");
    hint(ToolButton2, "open");
    set(Save1, "save");
    hint(ToolButton3, "save");
    set(Saveas1, "saveas");
    hint(ToolButton16, "saveas");
    set(Export1, "export");
    hint(ToolButton5, "export");
    set(Screenshot1, "screenshot");
    set(Print1, "print");
    hint(ToolButton4, "print");
    set(Exit1, "exit");
    setMenu(Edit1, "edit");
    set(Copy1, "copy");
    hint(ToolButton6, "copy");
    set(Paste1, "paste");
    hint(ToolButton7, "paste");
    setMenu(Rows1, "rows");
    setMenu(cols1, "cols");
    set(Add1, "add");
    set(Remove1, "remove");
    set(DeleteSelected1, "deleteselected");
    hint(ToolButton15, "deleteselected");
    set(sort, "sort");
    setMenu(Search1, "search");
    hint(ToolButton9, "search");
    set(Find1, "find");
    set(Findnext1, "findnext");
    set(Findprev1, "findprev");
    set(Replace1, "replace");
    set(Filter1, "filter");
    set(Exportshown1, "exportshown");
    set(Searchonline1, "searchonline");
    hint(ToolButton14, "searchonline");
    setMenu(View1, "view");
    set(oolbar1, "toolbar");
    set(Statusbar2, "statusbar");
    set(aotop, "aotop");
    set(RowNumbers1, "rownumbers");
    setMenu(Language1, "Language");
    setMenu(Settings1, "settings");
    set(Autoresize1, "autoresize");
    set(Label1, "label");
    setMenu(Colors1, "colors");
    set(Line11, "line1");
    set(Line21, "line2");
    set(Font1, "font");
    set(Deafult1, "default");
    set(saveexit, "saveexit");
    set(Associatedcsvfiles1, "associated");
    setMenu(Help1, "help");
    set(About1, "about");
    set(Homepage1, "homepage");
    set(Email1, "email");
    set(Checkversion1, "checkversion");
    set(SearchEngines1, "searchengines");
    // The row commands copy the captions of the column commands.
    Add2->setText(Add1->text());
    Remove2->setText(Remove1->text());
    set(Undo1, "undo");
    set(Redo1, "redo");
    set(Cut1, "cut");
    set(Clear1, "clear");
    set(SelectAll1, "selectall");
    set(SelectRow1, "selectrow");
    set(SelectColumn1, "selectcolumn");
    setMenu(Cells1, "insertdelete");
    set(InsertRowAbove1, "insrowabove");
    set(InsertRowBelow1, "insrowbelow");
    set(DeleteRows1, "delrows");
    set(InsertColumnLeft1, "inscolleft");
    set(InsertColumnRight1, "inscolright");
    set(DeleteColumns1, "delcols");
    set(SortAscending1, "sortasc");
    set(SortDescending1, "sortdesc");
    searches_->setEnginesCaption(SearchEngines1->text());
    StringGrid1->setAccessibleName(texts_.text("gridname"));
    ToolBar1->setAccessibleName(texts_.text("toolbarname"));
    const char* panelNames[3] = {"positionname", "separatorname", "filename"};
    for (int i = 0; i < 3; ++i) statusPanels[i]->setAccessibleName(texts_.text(panelNames[i]));
    StatusSearch->setAccessibleName(texts_.text("statussearch"));
    StatusRows->setAccessibleName(texts_.text("statusrows"));
    StatusNote->setAccessibleName(texts_.text("statusnote"));
    HeadingOfferText->setText(texts_.text("lookslikeheading") + QStringLiteral(" \u2014"));
    UseHeading1->setText(texts_.plain("useheading"));
    UseHeading1->setAccessibleName(texts_.plain("useheading"));
    finds_->applyTexts();
}
