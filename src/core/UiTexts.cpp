// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UiTexts.h"

namespace qg {

// The one list of keys and English texts that both english and apply read. It is built on the
// first call, an initialisation C++ guards between threads, and stays unchanged after that, so the
// returned reference holds until the program ends.
const std::vector<UiTexts::Entry>& UiTexts::table() {
    // Each key must stand here once: for a repeated key, english would return the first entry,
    // while apply would leave the last one in texts_. Keys are compared exactly, including case,
    // so "Language" is found only with its capital. Different keys may share a text, as
    // "filtertab" and "filtertsv" do, or "columnn", "columnnumber" and "sortcolumnname"; apply
    // asks for each key separately, so a lookup can still word them differently. Placeholders such
    // as %s, %d, %t, %n and %1 pass through this class unfilled, so changing one here also
    // concerns the code that fills it in.
    static const std::vector<Entry> entries{
        {"file", "&File"},
        {"new", "&New"},
        {"open", "&Open..."},
        {"save", "&Save"},
        {"saveas", "Save &as..."},
        {"export", "&Export..."},
        {"screenshot", "Screens&hot"},
        {"print", "&Print"},
        {"exit", "E&xit"},
        {"edit", "&Edit"},
        {"copy", "&Copy"},
        {"paste", "&Paste"},
        {"rows", "&Vertical"},
        {"cols", "&Horizontal"},
        {"add", "&Add line"},
        {"remove", "&Remove line"},
        {"deleteselected", "&Delete Selected Line"},
        {"sort", "&Sort by selected col"},
        {"search", "&Search"},
        {"find", "&Find"},
        {"searchonline", "Search &Online"},
        {"view", "&View"},
        {"toolbar", "&Toolbar"},
        {"statusbar", "&Statusbar"},
        {"aotop", "&Always On Top"},
        {"Language", "&Language"},
        {"settings", "Se&ttings"},
        {"autoresize", "&Autoresize"},
        {"label", "&Label"},
        {"colors", "&Colors"},
        {"line1", "Line &1"},
        {"line2", "Line &2"},
        {"font", "&Font"},
        {"default", "&Default"},
        {"saveexit", "&Save Settings when Exit"},
        {"associated", "Ass&ociate with (*.csv) files"},
        {"help", "&Help"},
        {"about", "&About..."},
        {"homepage", "&Webpage"},
        {"email", "&Email"},
        {"checkversion", "Check for &Updates..."},
        {"alert_txt", "Warning"},
        {"notcsv", "This is file extension not a CSV!"},
        {"onlyone", "Only one a file into the editor!"},
        {"saved", "File \"%s\" saved."},
        {"filter0", "Csv files [automatic recognition]"},
        {"filter1", "Xml format"},
        {"filter2", "Excel format"},
        {"filter3", "Html documents"},
        {"filter4", "Comma-separated file"},
        {"filter5", "Semicolon-separated file"},
        {"filter6", "Jpeg format"},
        {"filter7", "Bmp format"},
        {"filtertab", "Tab-separated file"},
        {"xlsloss",
         "%1 cells hold characters that an Excel worksheet cannot hold, the first in column %2, "
         "row %3. Export anyway with \"?\" in their place?"},
        {"overwrite", "%s exists. Overwrite this file?"},
        {"scr", "Search..."},
        {"norecords", "Not found records."},
        {"updates", "Updates"},
        {"server", "Unable to connect Halvikon server."},
        {"down", "download"},
        {"odir", "Open directory?"},
        {"location", "New %s version download to:"},
        {"downfail", "Download failed!"},
        {"notnew", "There is no new version available this time!"},
        {"newversion", "New %s version available, download now?"},
        {"assoc", "File Association"},
        {"assoc_txt", "The (*.csv) files successfully Quillgrid they were associated."},
        {"searchengines", "Search &Engines"},
        {"format", "Format: Name|Url"},
        {"cancel", "Cancel"},
        // Texts of the undo history and of the question before unsaved edits are discarded.
        {"undo", "&Undo"},
        {"redo", "&Redo"},
        {"savechanges", "Save changes to %s?"},
        {"untitled", "Untitled"},
        // The status bar while a big file is read.
        {"opening", "Opening %s..."},
        {"openingrows", "Opening %s... %d rows"},
        // Opening what is not a CSV file: every file in the Open dialog, and a file that does
        // not look like text, asked about before it opens and again before Save replaces it.
        {"filterall", "All files"},
        {"notext", "%s does not look like a text file. Open it anyway?"},
        {"savebinary",
         "%s did not look like a text file. Saving replaces its contents with the cells as text. "
         "Save anyway?"},
        // Names that screen readers announce for the window's parts, and the Find prompt.
        {"gridname", "Grid"},
        {"toolbarname", "Tool bar"},
        {"positionname", "Position"},
        {"separatorname", "Separator"},
        {"filename", "File"},
        {"findwhat", "Find what:"},
        // Range commands of the Edit menu and the context menu of the cells.
        {"cut", "Cu&t"},
        {"clear", "Cl&ear"},
        {"selectall", "Select &all"},
        {"selectrow", "Select ro&w"},
        {"selectcolumn", "Select colu&mn"},
        {"insertdelete", "&Insert and delete"},
        {"insrowabove", "Insert row &above"},
        {"insrowbelow", "Insert row &below"},
        {"delrows", "Delete ro&ws"},
        {"inscolleft", "Insert column &left"},
        {"inscolright", "Insert column &right"},
        {"delcols", "Delete colu&mns"},
        {"sortasc", "Sort asce&nding"},
        {"sortdesc", "Sort descendin&g"},
        // Find next and previous, Replace and the row filter.
        {"findnext", "Find &Next"},
        {"findprev", "Find Pre&vious"},
        {"replace", "&Replace..."},
        {"filter", "Fil&ter Rows"},
        {"exportshown", "Export Sho&wn Rows..."},
        {"searchmode", "Match:"},
        {"modewhole", "Whole cell"},
        {"modecontains", "Contains"},
        {"modestarts", "Starts with"},
        {"moderegex", "Regular expression"},
        {"matchcase", "Match case"},
        {"scope", "Look in:"},
        {"scopeall", "All columns"},
        {"scopecolumn", "Current column"},
        {"scopeselection", "Selection"},
        {"replacetitle", "Replace"},
        {"replacewith", "Replace with:"},
        {"findnextbutton", "Find next"},
        {"replacebutton", "Replace"},
        {"replaceall", "Replace all"},
        {"close", "Close"},
        {"replaced", "%1 cells replaced."},
        {"badregex", "The regular expression is not valid: %1 (at character %2)."},
        {"wrapstart", "Search went past the end and continued from the start."},
        {"wrapend", "Search went past the start and continued from the end."},
        {"filterwhat", "Filter:"},
        {"filtercolumn", "Column:"},
        {"columnn", "Column %1"},
        {"shownrows", "%1 of %2 rows"},
        {"filternote", "Save, Export and Print write all rows."},
        {"filterclear", "Clear filter"},
        {"filterbar", "Filter bar"},
        {"statussearch", "Search status"},
        {"statusrows", "Rows shown"},
        // The switch of the row numbers beside the grid.
        {"rownumbers", "&Row numbers"},
        // The status bar while a long command runs beside the window.
        {"jobsorting", "Sorting..."},
        {"jobsaving", "Saving %s..."},
        {"jobexporting", "Exporting %s..."},
        {"jobsearching", "Searching..."},
        {"jobreplacing", "Replacing..."},
        {"jobfiltering", "Filtering..."},
        {"jobprinting", "Printing..."},
        {"jobprogress", "Progress"},
        // Changes made where they may not be seen, the heading row offered after a file is read,
        // and the question before a sort moves a first row of headings.
        {"coladded", "Column added at the end. Ctrl+Z takes it back."},
        {"colremoved", "Last column removed. Ctrl+Z brings it back."},
        {"rowadded", "Row added at the end. Ctrl+Z takes it back."},
        {"rowremoved", "Last row removed. Ctrl+Z brings it back."},
        {"statusnote", "Note"},
        {"lookslikeheading", "First row looks like a heading"},
        {"useheading", "Use as heading"},
        {"keepfirstrow", "Keep the first row on top?"},
        // Copy of a range, taken beside the window.
        {"jobcopying", "Copying..."},
        // Along the cells of a table wider than the view can place.
        {"toomanycolumns",
         "Too many columns to show: the first %1 of %2 are shown. All columns are kept, saved and "
         "exported."},
        // Export's entry for CSV (Export Shown Rows).
        {"filtercsv", "Csv file with the document's separator"},
        // Sorting with kinds and several keys: the Sort dialog.
        {"sortdialog", "S&ort..."},
        {"sorttitle", "Sort"},
        {"sortby", "Sort by"},
        {"sortthenby", "then by"},
        {"sortcolumnname", "Column %1"},
        {"sortorder", "Order"},
        {"sortascending", "Ascending"},
        {"sortdescending", "Descending"},
        {"sortkind", "Compare as"},
        {"sortauto", "Automatic"},
        {"sorttext", "Plain text"},
        {"sortnumber", "Number"},
        {"sortnatural", "Natural order"},
        {"sortdate", "Date and time"},
        {"sortaddkey", "Add key"},
        {"sortremovekey", "Remove key"},
        {"sortheading", "First row is a heading"},
        {"sortscope", "Rows:"},
        {"sortscopeall", "All rows"},
        {"sortscopeshown", "Shown rows"},
        {"sortscopeselection", "Selected rows"},
        // More export entries, and Save with Encoding.
        {"filtertsv", "Tab-separated file"},
        {"filterjson", "JSON file"},
        {"filtermd", "Markdown table"},
        {"filterxlsx", "Excel workbook"},
        {"saveencoding", "Save with Enco&ding..."},
        {"chooseencoding", "Encoding of the file:"},
        {"encodingcannot",
         "%1 cannot hold the cell in row %2, column %3: it holds \"%4\". "
         "Nothing was written."},
        {"xlsxnumbers",
         "Write the cells that hold numbers as numbers? With No, every cell is "
         "written as text, as it stands."},
        // Several files at once: recovery after a crash, files changed on disk, drops.
        {"recoveryunreadable", "The recovery file can't be read."},
        {"recoverydamaged", "The recovery file is damaged or incomplete."},
        {"recoverynewer", "The recovery file was written by a newer version of Quillgrid."},
        {"recoveryfilechanged",
         "%s has changed too much since these changes were made: they no longer fit it."},
        {"recoverychangedask",
         "%s changed on disk since these changes were made. Bring them back anyway?"},
        {"diskreloaded", "%s changed on disk and was read again."},
        {"diskchangedask", "%s changed on disk. Read it again and lose your changes?"},
        {"diskreload", "&Reload (lose my changes)"},
        {"diskkeep", "&Keep my version"},
        {"savechangedondisk", "%s changed on disk since it was read. Overwrite it?"},
        {"savegonefromdisk", "%s was removed from disk since it was read. Save it anyway?"},
        {"recoveryoffer",
         "Quillgrid was not closed properly. Bring back the unsaved changes of %s (last changed "
         "%t, %n changed cells)?"},
        // Spreadsheets and JSON tables opened as new documents.
        {"filtersheets", "Spreadsheets and JSON tables"},
        {"picksheet", "%s holds several sheets. Which one should be opened?"},
        {"savesheet",
         "%s is the spreadsheet this document was read from and is not replaced. Save it under a "
         "CSV name."},
        // Reading a file again in an encoding or with a separator of the user's choice.
        {"reopenencoding", "&Reopen with Encoding..."},
        {"reopenseparator", "Reopen w&ith Separator..."},
        {"reopennofile", "The document has no file of its own to read again. Save it first."},
        {"chooseseparator", "Separator of the file:"},
        {"sepcomma", "Comma (,)"},
        {"sepsemicolon", "Semicolon (;)"},
        {"septab", "Tab"},
        {"seppipe", "Pipe (|)"},
        {"sepother", "Another character..."},
        {"sepcharacter", "Separator character:"},
        {"sepbad",
         "The separator must be one ASCII character other than a letter, a digit, \" or a line "
         "break."},
        // Reshaping a table: move, fill, transform, split, merge, duplicates, transpose.
        {"reshape", "Reshape rows and co&lumns"},
        {"cellreshape", "Reshape rows an&d columns"},
        {"fill", "&Fill"},
        {"movecolleft", "Move columns &left"},
        {"movecolright", "Move columns &right"},
        {"moverowup", "Move rows &up"},
        {"moverowdown", "Move rows &down"},
        {"filldown", "Fill &down"},
        {"fillright", "Fill &right"},
        {"fillseries", "Fill &series"},
        {"fillseriesstep", "Fill series with s&tep..."},
        {"seriesstep", "Step:"},
        {"seriesbadstep", "The step must be a number."},
        {"seriesnostart", "A series starts at a number, a date or a text ending in a number."},
        {"fillempty", "Fill &empty cells with the value above"},
        {"transform", "&Transform cells..."},
        {"trkind", "Change:"},
        {"trtext", "Text:"},
        {"trtrim", "Trim blanks"},
        {"trcollapse", "Collapse inner blanks"},
        {"trupper", "UPPER CASE"},
        {"trlower", "lower case"},
        {"trtitle", "Title Case"},
        {"trprefix", "Add a prefix"},
        {"trsuffix", "Add a suffix"},
        {"splitcolumn", "&Split column..."},
        {"splitkind", "Split by:"},
        {"splittext", "Text:"},
        {"splitbysep", "Separator text"},
        {"splitbypattern", "Regular expression with groups"},
        {"splitbywidths", "Fixed widths"},
        {"mergecolumns", "&Merge columns..."},
        {"mergeseparator", "Separator between the cells:"},
        {"mergetwocolumns", "Select at least two columns to merge."},
        {"removeduplicates", "Remove dupli&cate rows..."},
        {"markduplicates", "Mar&k duplicates..."},
        {"dupcolumns", "Columns compared:"},
        {"dupignorecase", "Ignore case"},
        {"dupignoreblanks", "Ignore blanks at the ends"},
        {"columnnumber", "Column %1"},
        {"rowsremoved", "%1 rows removed"},
        {"noduplicates", "No duplicate rows"},
        {"duplicatesshown", "%1 duplicated rows shown"},
        {"transpose", "Transp&ose"},
        {"transposetoowide", "The result would have more columns than the grid allows (16384)."},
        {"transposehidden",
         "Transpose needs the rows it changes in view: show all rows, or select only shown rows "
         "below the heading."},
        {"hidecolumns", "&Hide columns"},
        {"showallcolumns", "Show all col&umns"},
        {"fitallcolumns", "&Fit all columns"},
        {"jobreshaping", "Reshaping..."},
        // Tabs and sessions.
        {"newtab", "New &Tab"},
        {"opennewtab", "Open in New Ta&b..."},
        {"closetab", "&Close Tab"},
        {"nexttab", "Ne&xt Tab"},
        {"prevtab", "Pre&vious Tab"},
        {"restoresession", "&Restore Last Session at Start"},
        {"closemodified", "%1 files have unsaved changes. Save them?"},
        {"saveall", "Save all"},
        {"discardall", "Discard all"},
        {"sessionskipped", "%1 file(s) of the last session are gone and were not opened."},
        {"sessionbad", "The last session could not be read: %1"},
        {"tabsname", "Open files"},
    };
    return entries;
}

// Reads the built-in table directly and never texts_, so the result is English whatever apply has
// stored. The "&" marks are still in it: "exit" gives "E&xit".
QString UiTexts::english(const char* key) {
    // The table is searched from the top for each call, and qstrcmp compares byte by byte with
    // case. The stored text is read as UTF-8, so an entry may hold characters outside ASCII, while
    // its key may not go beyond Latin-1, the way apply and text read it.
    for (const Entry& e : table())
        if (qstrcmp(e.key, key) == 0) return QString::fromUtf8(e.english);
    // An unknown key is no error: the caller gets a null QString, which shows as an empty caption.
    // A mistyped key therefore shows up only as missing text.
    return QString();
}

// Fills texts_ with the English texts at once, so text and plain work before anyone calls apply
// with another language.
UiTexts::UiTexts() {
    // This lookup hands back the English text it is given and ignores the key. Going through apply
    // keeps a single place where texts_ is filled, so a new table entry needs no second list.
    apply([](const QString&, const QString& english) { return english; });
}

// Takes the caption by value, so the removal changes this function's own copy and the caller's
// string keeps its marks.
QString UiTexts::withoutMarks(QString caption) {
    // Removes each "&" wherever it stands: "Save &as..." becomes "Save as...". A doubled "&&",
    // which Qt shows as one ampersand in a menu, loses both, so a text meant for this path cannot
    // carry an ampersand of its own.
    return caption.remove(QLatin1Char('&'));
}

// For places that show the text without a shortcut letter. It starts from text, not english, so it
// follows the language applied last; with the English texts "findprev" gives "Find Previous". Only
// the "&" marks go: dots at the end and placeholders stay.
QString UiTexts::plain(const char* key) const {
    return withoutMarks(text(key));
}

// Returns the text as stored, with its "&" marks, which Qt menus turn into shortcut letters. Use
// plain where they would show as characters.
QString UiTexts::text(const char* key) const {
    // The key becomes a QString by the same Latin-1 reading that apply uses when it stores, so the
    // two match exactly.
    const auto it = texts_.constFind(QString::fromLatin1(key));
    // What counts is whether the key is stored, not whether its text is empty: an empty text that
    // a lookup returned is given out as it is, without falling back to English. A key absent from
    // texts_ goes to the built-in table, and one absent there too ends as a null QString.
    return it == texts_.constEnd() ? english(key) : *it;
}

// Switches all texts to what lookup returns. Lookup is called once for each table entry, in table
// order, and gets the English text too, so that it can return that when it has no translation of
// its own. It is used only during this call. An empty std::function would throw
// std::bad_function_call at the first entry.
void UiTexts::apply(
    const std::function<QString(const QString& key, const QString& english)>& lookup) {
    // The table decides which keys are asked for: a translation under a key that the table lacks
    // is never looked up. Since every entry is visited, no text of the language applied before is
    // left behind.
    for (const Entry& e : table()) {
        const QString key = QString::fromLatin1(e.key);
        // Storing under a key that is already there replaces its text, so apply may be called
        // again for each change of language. The English text passed on comes from the table, not
        // from texts_, so a second change does not build on the first one's translations. Strings
        // handed out by text earlier are copies and keep the old wording, so captions already set
        // must be fetched again.
        texts_.insert(key, lookup(key, QString::fromUtf8(e.english)));
    }
}

}  // namespace qg
