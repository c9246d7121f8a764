// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the window's commands, and where each appears. A new command is one row here (and
// its id in the menu it belongs to), plus the controller method it calls.
#include <QKeySequence>

#include "app/Commands.h"
#include "app/TForm1.h"
#include "csv/DocumentController.h"
#include "grid/DocumentView.h"
#include "grid/FindController.h"
#include "grid/GridLook.h"
#include "grid/ReshapeController.h"
#include "grid/SortController.h"

using qg::Command;
using qg::CommandNeeds;

namespace {

// For rows that stay usable while a job runs in the document: switching, opening and closing tabs,
// selecting cells, showing or hiding columns, view options, most settings and the help entries. A
// row whose action reads the cells as a job, or changes them, must not take this value. Related
// rows can differ: Filter1 is kAlways while FilterByValue1 is kIdle, and CloseTab1 is kAlways
// while Exit1 is kIdle, so choose by what the action does and not by the menu it sits in.
constexpr CommandNeeds kAlways = CommandNeeds::Nothing;
// For rows that have to wait until the running job has ended. Every row that edits cells, undoes,
// loads, saves, exports or prints uses it, and so do some that leave the cells as they are, such
// as Copy1 and Find1, so it is not a mark for editing commands alone. Take it for a new command
// that starts a job or touches the cells.
constexpr CommandNeeds kIdle = CommandNeeds::Idle;

// Wraps one key combination in the list type that the shortcuts column takes. A bare key such as
// Qt::Key_F9 converts to QKeyCombination by itself, so rows with and without modifiers are written
// alike. Rows with two shortcuts, such as NextTab1 and Redo1, write out their list instead.
QList<QKeySequence> keys(QKeyCombination key) {
    // The list holds alternatives, and each QKeySequence in it is one way to trigger the command.
    // Two combinations inside a single QKeySequence would mean something else: a chord, where one
    // has to be pressed after the other.
    return {QKeySequence(key)};
}

}  // namespace

// The lambdas capture only this and read tabs_, sorts_, finds_, reshapes_ and documents() when the
// command runs. The table can therefore be built before those members are set, but they must be
// set before a command is triggered, and the form must outlive every copy of the table. The ids
// tie the tables together: menuLayouts, toolButtonLayouts and the command("...") lookups repeat
// them as plain strings, so a renamed id has to be changed in all of these, and the compiler will
// not notice one left behind.
std::vector<Command> TForm1::commandTable() {
    using Qt::ALT;
    using Qt::CTRL;
    using Qt::SHIFT;
    // For rows without a shortcut. Shortcuts must stay unique across the table, because Qt
    // triggers no action when two enabled ones share a key: Ctrl+A belongs to aotop, so SelectAll1
    // has Ctrl+Shift+A. PrevTab1 names Key_Backtab since Qt reports Shift+Tab as that key. The tab
    // rows wrap round by modulo and need at least one tab: with three, next from index 2 gives (2
    // + 1) % 3 = 0, and previous from 0 gives (0 + 3 - 1) % 3 = 2. Fields are positional, so Undo1
    // spells out Command::Plain just to reach the last one.
    const QList<QKeySequence> none;
    // id, caption key, icon, shortcuts, needs, what it does[, check mark[, starts enabled]]
    return {
        {"New1", "new", 0, keys(CTRL | Qt::Key_N), kIdle, [this] { Close1Click(); }},
        {"Open1", "open", 1, keys(CTRL | Qt::Key_O), kIdle, [this] { Open1Click(); }},
        // Tabs: work in one document goes on while another is opened, shown or closed.
        {"NewTab1", "newtab", -1, keys(CTRL | Qt::Key_T), kAlways, [this] { newTab(); }},
        {"OpenNewTab1", "opennewtab", -1, keys(CTRL | SHIFT | Qt::Key_O), kAlways,
         [this] { openInNewTab(); }},
        {"CloseTab1", "closetab", -1, keys(CTRL | Qt::Key_W), kAlways,
         [this] { closeTab(tabs_->currentIndex()); }},
        {"NextTab1",
         "nexttab",
         -1,
         {QKeySequence(CTRL | Qt::Key_Tab), QKeySequence(CTRL | Qt::Key_PageDown)},
         kAlways,
         [this] { showTab((tabs_->currentIndex() + 1) % tabs_->count()); }},
        {"PrevTab1",
         "prevtab",
         -1,
         {QKeySequence(CTRL | SHIFT | Qt::Key_Backtab), QKeySequence(CTRL | Qt::Key_PageUp)},
         kAlways,
         [this] { showTab((tabs_->currentIndex() + tabs_->count() - 1) % tabs_->count()); }},
        {"ReopenWithEncoding1", "reopenencoding", -1, none, kIdle,
         [this] { documents().reopenWithEncoding(); }},
        {"ReopenWithSeparator1", "reopenseparator", -1, none, kIdle,
         [this] { documents().reopenWithSeparator(); }},
        {"Save1", "save", 2, keys(CTRL | Qt::Key_S), kIdle, [this] { Save1Click(); }},
        {"Saveas1", "saveas", 16, none, kIdle, [this] { Saveas1Click(); }},
        {"SaveWithEncoding1", "saveencoding", -1, none, kIdle,
         [this] { documents().saveWithEncoding(); }},
        {"Export1", "export", 4, keys(CTRL | Qt::Key_E), kIdle, [this] { Export1Click(); }},
        // Off until a filter hides rows.
        {"Exportshown1", "exportshown", -1, none, kIdle, [this] { Exportshown1Click(); },
         Command::Plain, false},
        {"Screenshot1", "screenshot", 9, keys(Qt::Key_F9), kIdle, [this] { Screenshot1Click(); }},
        {"Print1", "print", 3, keys(CTRL | Qt::Key_P), kIdle, [this] { Print1Click(); }},
        {"Exit1", "exit", -1, none, kIdle, [this] { Exit1Click(); }},

        // Nothing to take back yet: the history switches them on.
        {"Undo1", "undo", -1, keys(CTRL | Qt::Key_Z), kIdle, [this] { Undo1Click(); },
         Command::Plain, false},
        {"Redo1",
         "redo",
         -1,
         {QKeySequence(CTRL | Qt::Key_Y), QKeySequence(CTRL | SHIFT | Qt::Key_Z)},
         kIdle,
         [this] { Redo1Click(); },
         Command::Plain,
         false},
        // Copy reads the cells as a job: it waits for another one to end.
        {"Copy1", "copy", 5, keys(CTRL | Qt::Key_C), kIdle, [this] { Copy1Click(); }},
        {"Paste1", "paste", 6, keys(CTRL | Qt::Key_V), kIdle, [this] { Paste1Click(); }},
        {"Cut1", "cut", -1, keys(CTRL | Qt::Key_X), kIdle, [this] { Cut1Click(); }},
        {"Clear1", "clear", -1, keys(Qt::Key_Delete), kIdle, [this] { Clear1Click(); }},
        {"SelectAll1", "selectall", -1, keys(CTRL | SHIFT | Qt::Key_A), kAlways,
         [this] { SelectAll1Click(); }},
        {"SelectRow1", "selectrow", -1, keys(SHIFT | Qt::Key_Space), kAlways,
         [this] { SelectRow1Click(); }},
        {"SelectColumn1", "selectcolumn", -1, keys(CTRL | Qt::Key_Space), kAlways,
         [this] { SelectColumn1Click(); }},
        // Add1 and Remove1 act on the last column, Add2 and Remove2 on the last row.
        {"Add1", "add", 17, keys(CTRL | Qt::Key_Insert), kIdle, [this] { Add1Click(); }},
        {"Remove1", "remove", 18, keys(CTRL | Qt::Key_Delete), kIdle, [this] { Remove1Click(); }},
        {"Add2", "add", 17, keys(SHIFT | Qt::Key_Insert), kIdle, [this] { Add2Click(); }},
        {"Remove2", "remove", 18, keys(SHIFT | Qt::Key_Delete), kIdle, [this] { Remove2Click(); }},
        {"DeleteSelected1", "deleteselected", 10, none, kIdle, [this] { DeleteSelected1Click(); }},
        {"InsertRowAbove1", "insrowabove", -1, none, kIdle, [this] { InsertRowAbove1Click(); }},
        {"InsertRowBelow1", "insrowbelow", -1, none, kIdle, [this] { InsertRowBelow1Click(); }},
        {"DeleteRows1", "delrows", -1, none, kIdle, [this] { DeleteRows1Click(); }},
        {"InsertColumnLeft1", "inscolleft", -1, none, kIdle, [this] { InsertColumnLeft1Click(); }},
        {"InsertColumnRight1", "inscolright", -1, none, kIdle,
         [this] { InsertColumnRight1Click(); }},
        {"DeleteColumns1", "delcols", -1, none, kIdle, [this] { DeleteColumns1Click(); }},
        {"sort", "sort", 15, none, kIdle, [this] { sortClick(); }},
        {"SortAscending1", "sortasc", -1, none, kIdle, [this] { SortAscending1Click(); }},
        {"SortDescending1", "sortdesc", -1, none, kIdle, [this] { SortDescending1Click(); }},
        {"SortDialog1", "sortdialog", -1, none, kIdle, [this] { sorts_->showSortDialog(); }},
        {"FilterByValue1", "filterbyvalue", -1, none, kIdle,
         [this] { finds_->filterByCurrentValue(false); }},
        {"HideValue1", "hidevalue", -1, none, kIdle,
         [this] { finds_->filterByCurrentValue(true); }},

        // Reshaping: the rows in scope only, each one step.
        {"MoveColumnLeft1", "movecolleft", -1, keys(CTRL | ALT | Qt::Key_Left), kIdle,
         [this] { reshapes_->moveColumns(-1); }},
        {"MoveColumnRight1", "movecolright", -1, keys(CTRL | ALT | Qt::Key_Right), kIdle,
         [this] { reshapes_->moveColumns(1); }},
        {"MoveRowUp1", "moverowup", -1, keys(CTRL | ALT | Qt::Key_Up), kIdle,
         [this] { reshapes_->moveRows(-1); }},
        {"MoveRowDown1", "moverowdown", -1, keys(CTRL | ALT | Qt::Key_Down), kIdle,
         [this] { reshapes_->moveRows(1); }},
        {"FillDown1", "filldown", -1, keys(CTRL | Qt::Key_D), kIdle,
         [this] { reshapes_->fillDown(); }},
        {"FillRight1", "fillright", -1, keys(CTRL | Qt::Key_R), kIdle,
         [this] { reshapes_->fillRight(); }},
        {"FillSeries1", "fillseries", -1, none, kIdle, [this] { reshapes_->fillSeries(false); }},
        {"FillSeriesStep1", "fillseriesstep", -1, none, kIdle,
         [this] { reshapes_->fillSeries(true); }},
        {"FillEmpty1", "fillempty", -1, none, kIdle, [this] { reshapes_->fillEmptyFromAbove(); }},
        {"Transform1", "transform", -1, none, kIdle, [this] { reshapes_->transform(); }},
        {"SplitColumn1", "splitcolumn", -1, none, kIdle, [this] { reshapes_->splitColumn(); }},
        {"MergeColumns1", "mergecolumns", -1, none, kIdle, [this] { reshapes_->mergeColumns(); }},
        {"RemoveDuplicates1", "removeduplicates", -1, none, kIdle,
         [this] { reshapes_->removeDuplicates(); }},
        {"MarkDuplicates1", "markduplicates", -1, none, kIdle,
         [this] { reshapes_->markDuplicates(); }},
        {"Transpose1", "transpose", -1, none, kIdle, [this] { reshapes_->transpose(); }},
        {"HideColumns1", "hidecolumns", -1, none, kAlways, [this] { reshapes_->hideColumns(); }},
        {"ShowAllColumns1", "showallcolumns", -1, none, kAlways,
         [this] { reshapes_->showAllColumns(); }},
        {"FitAllColumns1", "fitallcolumns", -1, none, kAlways,
         [this] { reshapes_->fitAllColumns(); }},
        {"FreezePanes1", "freezepanes", -1, none, kAlways, [this] { reshapes_->freezePanes(); }},

        {"Find1", "find", 7, keys(CTRL | Qt::Key_F), kIdle, [this] { Find1Click(); }},
        {"Findnext1", "findnext", -1, keys(Qt::Key_F3), kIdle, [this] { Findnext1Click(); }},
        {"Findprev1", "findprev", -1, keys(SHIFT | Qt::Key_F3), kIdle,
         [this] { Findprev1Click(); }},
        {"Replace1", "replace", -1, keys(CTRL | Qt::Key_H), kIdle, [this] { Replace1Click(); }},
        {"Filter1", "filter", -1, keys(CTRL | SHIFT | Qt::Key_F), kAlways,
         [this] { Filter1Click(); }},
        {"Searchonline1", "searchonline", 8, keys(CTRL | Qt::Key_I), kAlways,
         [this] { Searchonline1Click(); }},

        {"oolbar1", "toolbar", -1, keys(Qt::Key_F4), kAlways, [this] { oolbar1Click(); },
         Command::Checked},
        {"Statusbar2", "statusbar", -1, keys(Qt::Key_F5), kAlways, [this] { Statusbar2Click(); },
         Command::Checked},
        {"aotop", "aotop", -1, keys(CTRL | Qt::Key_A), kAlways, [this] { aotopClick(); },
         Command::Unchecked},
        {"ColumnProfile1", "columnprofile", -1, none, kAlways,
         [this] { showProfile(command("ColumnProfile1")->isChecked()); }, Command::Unchecked},
        {"AlignNumbers1", "alignnumbers", -1, none, kAlways,
         [this] {
             // A checkable action flips its mark before it reports the click, so isChecked()
             // already gives the new state here. The loop passes that state to each view that
             // views() returns, not just the one in front, which keeps the tabs alike. It covers
             // the views that exist at the moment of the click; one created later is not reached
             // by it.
             for (qg::DocumentView* view : views())
                 view->look().setAlignNumbersRight(command("AlignNumbers1")->isChecked());
         },
         Command::Unchecked},
        {"RowNumbers1", "rownumbers", -1, none, kAlways, [this] { RowNumbers1Click(); },
         Command::Checked},

        // The built-in language; the language files add their own entries beside it.
        {"English1", nullptr, -1, none, kAlways, [this] { English1Click(); }, Command::Checked},

        {"Autoresize1", "autoresize", -1, keys(Qt::Key_F6), kAlways, [this] { Autoresize1Click(); },
         Command::Unchecked},
        {"Label1", "label", -1, keys(Qt::Key_F7), kIdle, [this] { Label1Click(); },
         Command::Unchecked},
        {"Line11", "line1", -1, none, kAlways, [this] { Line11Click(); }},
        {"Line21", "line2", -1, none, kAlways, [this] { Line21Click(); }},
        {"Font1", "font", -1, none, kAlways, [this] { Font1Click(); }},
        {"Deafult1", "default", -1, none, kAlways, [this] { Deafult1Click(); }},
        {"saveexit", "saveexit", -1, none, kAlways, [this] { saveexitClick(); }, Command::Checked},
        {"RestoreSession1", "restoresession", -1, none, kAlways, [] {}, Command::Checked},
        {"SearchEngines1", "searchengines", -1, none, kAlways, [this] { SearchEngines1Click(); }},
        {"Associatedcsvfiles1", "associated", -1, none, kAlways,
         [this] { Associatedcsvfiles1Click(); }},

        {"About1", "about", 11, none, kAlways, [this] { About1Click(); }},
        {"Homepage1", "homepage", 12, none, kAlways, [this] { Homepage1Click(); }},
        {"Email1", "email", 13, none, kAlways, [this] { Email1Click(); }},
        {"Checkversion1", "checkversion", 14, none, kAlways, [this] { Checkversion1Click(); }},
    };
}

// Each entry is a menu's id, its caption key and its items. An item is a command id from
// commandTable, the id of another entry (which makes that one a submenu), "-" for a separator, or
// kRecentFiles for the place of the recent files. Submenus may come after the menu that names
// them, as Rows1 does after Edit1, so ids have to be resolved against the whole list and not in
// reading order. The entries with a null caption, CellMenu1 and PopupMenu1, are in no other menu
// and not in the menu bar.
std::vector<qg::MenuLayout> TForm1::menuLayouts() {
    // Some commands have a single place in these tables: SortAscending1, FilterByValue1,
    // HideValue1 and HideColumns1 are listed only in CellMenu1 and have neither a shortcut nor a
    // tool button, so dropping them there leaves the user no way to reach them from here. Reshape1
    // and CellReshape1 hold the same items, as do Fill1 and CellFill1; a command added to one of a
    // pair has to be added to its twin by hand.
    return {
        {"File1",
         "file",
         {"New1", "NewTab1", "Open1", "OpenNewTab1", "ReopenWithEncoding1", "ReopenWithSeparator1",
          "-", "Save1", "Saveas1", "SaveWithEncoding1", "Export1", "Exportshown1", "Screenshot1",
          "-", "Print1", qg::CommandSet::kRecentFiles, "-", "CloseTab1", "Exit1"}},
        // Copy and Paste keep their old place; the range commands follow them.
        {"Edit1",
         "edit",
         {"Undo1",
          "Redo1",
          "-",
          "Copy1",
          "Paste1",
          "Cut1",
          "Clear1",
          "-",
          "SelectAll1",
          "SelectRow1",
          "SelectColumn1",
          "-",
          "Rows1",
          "cols1",
          "DeleteSelected1",
          "Cells1",
          "Reshape1",
          "Fill1",
          "-",
          "sort",
          "SortDescending1",
          "SortDialog1"}},
        {"Rows1", "rows", {"Add1", "Remove1"}},
        {"cols1", "cols", {"Add2", "Remove2"}},
        {"Cells1",
         "insertdelete",
         {"InsertRowAbove1", "InsertRowBelow1", "DeleteRows1", "InsertColumnLeft1",
          "InsertColumnRight1", "DeleteColumns1"}},
        {"Reshape1",
         "reshape",
         {"MoveColumnLeft1", "MoveColumnRight1", "MoveRowUp1", "MoveRowDown1", "-", "Transform1",
          "SplitColumn1", "MergeColumns1", "-", "RemoveDuplicates1", "MarkDuplicates1", "-",
          "Transpose1"}},
        {"Fill1",
         "fill",
         {"FillDown1", "FillRight1", "FillSeries1", "FillSeriesStep1", "FillEmpty1"}},
        {"Search1",
         "search",
         {"Find1", "Findnext1", "Findprev1", "Replace1", "Filter1", "-", "Searchonline1"}},
        {"View1",
         "view",
         {"oolbar1", "Statusbar2", "aotop", "RowNumbers1", "AlignNumbers1", "ColumnProfile1", "-",
          "ShowAllColumns1", "FitAllColumns1", "FreezePanes1", "-", "NextTab1", "PrevTab1"}},
        {"Language1", "Language", {"English1"}},
        {"Settings1",
         "settings",
         {"Autoresize1", "Label1", "Colors1", "saveexit", "RestoreSession1", "SearchEngines1", "-",
          "Associatedcsvfiles1"}},
        {"Colors1", "colors", {"Line11", "Line21", "Font1", "-", "Deafult1"}},
        {"Help1", "help", {"About1", "-", "Homepage1", "Email1", "-", "Checkversion1"}},
        // The context menu of the cells and headings.
        {"CellMenu1",
         nullptr,
         {"Cut1",
          "Copy1",
          "Paste1",
          "Clear1",
          "-",
          "InsertRowAbove1",
          "InsertRowBelow1",
          "DeleteRows1",
          "-",
          "InsertColumnLeft1",
          "InsertColumnRight1",
          "DeleteColumns1",
          "-",
          "SortAscending1",
          "SortDescending1",
          "SortDialog1",
          "-",
          "FilterByValue1",
          "HideValue1",
          "-",
          "CellReshape1",
          "CellFill1",
          "-",
          "HideColumns1",
          "ShowAllColumns1"}},
        // The same submenus for the context menu (a menu has one parent).
        {"CellReshape1",
         "cellreshape",
         {"MoveColumnLeft1", "MoveColumnRight1", "MoveRowUp1", "MoveRowDown1", "-", "Transform1",
          "SplitColumn1", "MergeColumns1", "-", "RemoveDuplicates1", "MarkDuplicates1", "-",
          "Transpose1"}},
        {"CellFill1",
         "fill",
         {"FillDown1", "FillRight1", "FillSeries1", "FillSeriesStep1", "FillEmpty1"}},
        // The search engines' drop-down, filled by the search controller.
        {"PopupMenu1", nullptr, {}},
    };
}

// Picks the top-level menus out of menuLayouts by id. The entries left out are submenus, reached
// through Edit1, Settings1 or CellMenu1, or the two menus without a caption. A new top-level menu
// needs both its entry in menuLayouts and its id here; with the entry alone it would be described
// but not named for the bar.
QList<const char*> TForm1::menuBarMenus() {
    // The list stores bare pointers, which is sound because string literals live as long as the
    // program. Text built at run time must not be added this way, as its pointer would dangle once
    // the string is gone. Compare these ids by their characters, since equal literals need not
    // share an address.
    return {"File1", "Edit1", "Search1", "View1", "Language1", "Settings1", "Help1"};
}

// Each row gives the button's own name, the id of the command it stands for, a text key and, in
// four rows, a number; the other rows leave that number at its default. The text key is given
// separately because it can differ from the command's caption key: Find1 is captioned "find" in
// commandTable, but its button uses "search".
std::vector<qg::ToolButtonLayout> TForm1::toolButtonLayouts() {
    // The digits in the button names are not positions: ToolButton16 stands fourth, before
    // ToolButton4, and some numbers are not used at all. Move a row to reorder, keep its name, and
    // give a new button a name that no other row has. Each command listed here has an icon number
    // of 0 or more in commandTable, where many menu-only commands have -1, so check that column
    // before adding one.
    return {
        {"ToolButton1", "New1", "new"},
        {"ToolButton2", "Open1", "open"},
        {"ToolButton3", "Save1", "save"},
        {"ToolButton16", "Saveas1", "saveas"},
        {"ToolButton4", "Print1", "print", 8},
        {"ToolButton5", "Export1", "export"},
        {"ToolButton6", "Copy1", "copy", 8},
        {"ToolButton7", "Paste1", "paste"},
        {"ToolButton15", "DeleteSelected1", "deleteselected", 8},
        {"ToolButton9", "Find1", "search"},
        {"ToolButton14", "Searchonline1", "searchonline", 25},
    };
}
