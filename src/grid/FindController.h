// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/search/RowConditions.h"
#include "core/search/SearchQuery.h"

namespace qg {

class Document;
class FilterBar;
class GridLook;
class FindDialog;
class GridView;
class Prompts;
class Search;
class UiTexts;

// Find, Find next and previous, Replace and the row filter: one search core behind three
// commands. The rows a filter shows belong to the document, where every command asks for them.
class FindController : public QObject {
    Q_OBJECT
  public:
    FindController(Document& doc, Prompts& prompts, const UiTexts& texts, GridView& view,
                   GridLook& look, FilterBar& bar);

    // The Find dialog: the first match from the top-left corner, column by column.
    void find();
    // From the current cell on (or back), coming round at the end with a note in the status.
    void findNext();
    void findPrevious();
    // The Replace dialog; its buttons act while it is up.
    void replace();
    // Shows the filter bar and puts the keyboard in it.
    void showFilter();
    // Applies the bar's text and options to the rows.
    void applyFilter();
    // Every row comes back and the bar goes.
    void clearFilter();
    // Shows only the rows whose cell in the current column holds the current cell's text, or
    // hides them: a condition added to the filter shown, else a filter of its own.
    void filterByCurrentValue(bool hide);
    // Shows only the rows whose cell in column holds one of the values (exactly).
    void filterToValues(int column, const QStringList& values);

    // What Find next uses; set by Find and Replace.
    const std::optional<SearchQuery>& lastQuery() const { return last_; }
    // The status texts: the last search's note and the filter's "n of m rows".
    QString searchStatus() const { return searchStatus_; }
    QString rowsStatus() const;
    void applyTexts();

  signals:
    void searchStatusChanged(const QString& text);
    void rowsStatusChanged(const QString& text);
    void filterActiveChanged(bool on);

  private:
    // The query with the scope's column and selection taken from the grid now, and limited to
    // the rows the view shows.
    SearchQuery completed(SearchQuery query) const;
    // False (after saying why) when the query's regular expression is not valid.
    bool acceptable(const Search& search);
    bool step(bool forward);
    // Runs work, a use of search, beside the window; false when it was cancelled.
    bool searchAside(Search& search, const std::function<void()>& work);
    void filterOnce();
    void addCondition(const RowCondition& condition);
    // What the bar says when a condition cannot be used.
    QString conditionProblem(const RowConditions& tests) const;
    void goTo(int col, int row);
    void setSearchStatus(const QString& text);
    void replaceCurrent(const FindDialog& dialog);
    void replaceAll(const FindDialog& dialog);
    void updateColumns();
    void onShownRowsChanged();

    Document& doc_;
    Prompts& prompts_;
    const UiTexts& texts_;
    GridView& view_;
    GridLook& look_;
    FilterBar& bar_;
    std::optional<SearchQuery> last_;
    std::optional<CellRange> replaceSelection_;  // the selection while Replace is up
    QString searchStatus_;
    bool filterWasOn_ = false;
    bool filtering_ = false;
    bool refilter_ = false;
};

}  // namespace qg
