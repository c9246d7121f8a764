// SPDX-License-Identifier: GPL-3.0-or-later
// Find, Find next and previous, Replace and the row filter.
#include "grid/FindController.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/EditSteps.h"
#include "core/UiTexts.h"
#include "core/search/RowConditions.h"
#include "core/search/Search.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"
#include "grid/ConditionRow.h"
#include "grid/GridLook.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "grid/SearchWidgets.h"
#include "platform/Prompts.h"
#include "platform/core/CollationSearch.h"

namespace qg {

namespace {

// Up to this many rows the filter follows each key typed; beyond it, Enter applies it.
constexpr int kLiveFilterRows = 200000;

}  // namespace

FindController::FindController(Document& doc, Prompts& prompts, const UiTexts& texts,
                               GridView& view, GridLook& look, FilterBar& bar)
    : QObject(&view),
      doc_(doc),
      prompts_(prompts),
      texts_(texts),
      view_(view),
      look_(look),
      bar_(bar) {
    bar_.hide();
    connect(&bar_, &FilterBar::changed, this, [this] {
        if (doc_.grid().rowCount() <= kLiveFilterRows) applyFilter();
    });
    connect(&bar_, &FilterBar::submitted, this, &FindController::applyFilter);
    // Enter in the text field: the rows are there, the keyboard goes to them.
    connect(bar_.textEdit(), &QLineEdit::returnPressed, this, [this] { view_.setFocus(); });
    connect(&bar_, &FilterBar::conditionEntered, this, [this] { view_.setFocus(); });
    connect(&bar_, &FilterBar::clearRequested, this, &FindController::clearFilter);
    // Heard from the view's model: the view shows the new rows by then.
    connect(view_.gridModel(), &GridModel::shownRowsChanged, this,
            &FindController::onShownRowsChanged);
    // The note of the last search belongs to the cell it went to: any move ends it.
    connect(&doc_.grid(), &Grid::clicked, this, [this] { setSearchStatus(QString()); });
    // A new content (a file read, New) ends the filter, and the bar goes with it.
    connect(&doc_.grid(), &Grid::rowsReplaced, this, [this] {
        bar_.setProblem(QString());
        bar_.hide();
    });
    connect(&doc_.grid(), &Grid::structureChanged, this, [this] {
        if (bar_.isVisible()) updateColumns();
    });
}

SearchQuery FindController::completed(SearchQuery query) const {
    const Grid& grid = doc_.grid();
    if (query.scope == SearchScope::Column) query.column = grid.col();
    if (query.scope == SearchScope::Selection)
        query.selection = replaceSelection_.value_or(grid.selection());
    if (doc_.filtered()) {
        auto rows =
            std::make_shared<std::vector<char>>(static_cast<std::size_t>(grid.rowCount()), 0);
        // The heading stays in view, so it takes part as it does unfiltered.
        for (int r = 0; r < grid.fixedRows(); ++r) (*rows)[static_cast<std::size_t>(r)] = 1;
        for (const int r : doc_.rowsInScope(RowScope::Shown))
            (*rows)[static_cast<std::size_t>(r)] = 1;
        query.onlyRows = std::move(rows);
    }
    return query;
}

bool FindController::acceptable(const Search& search) {
    if (search.valid()) return true;
    prompts_.message(
        &view_, texts_.text("scr"),
        texts_.text("badregex").arg(search.errorText()).arg(std::max(0, search.errorOffset()) + 1),
        Prompts::Icon::Warning);
    return false;
}

bool FindController::searchAside(Search& search, const std::function<void()>& work) {
    // The search's own checkpoints show its progress and notice Cancel; the last one here
    // notices a cancel that came after them.
    return doc_.jobs().run(texts_.text("jobsearching"), [&](JobControl& job) {
        search.setJob(&job);
        work();
        job.step();
    });
}

void FindController::goTo(int col, int row) {
    Grid& grid = doc_.grid();
    grid.setCol(col);
    grid.setRow(row);
    view_.setFocus();
    look_.setFindHighlight(true);
}

void FindController::setSearchStatus(const QString& text) {
    if (searchStatus_ == text) return;
    searchStatus_ = text;
    emit searchStatusChanged(text);
}

void FindController::find() {
    FindDialog dialog(FindDialog::Kind::Find, texts_, &view_);
    if (last_) dialog.setOptions(*last_);
    if (prompts_.execDialog(&dialog) != QDialog::Accepted) return;
    const SearchQuery chosen = dialog.query();
    if (chosen.text.isEmpty()) return;
    last_ = completed(chosen);
    Search search(doc_.grid(), *last_, collationSearchAids(*last_));
    if (!acceptable(search)) return;
    setSearchStatus(QString());
    SearchHit hit;
    if (!searchAside(search, [&] { hit = search.first(); })) return;
    if (!hit.found()) {
        prompts_.message(&view_, texts_.text("scr"), texts_.text("norecords"),
                         Prompts::Icon::Information);
        return;
    }
    goTo(hit.col, hit.row);
}

bool FindController::step(bool forward) {
    if (!last_) {
        find();
        return false;
    }
    // The scope keeps the column and selection of its Find; the rows are the ones shown now.
    SearchQuery query = *last_;
    query.onlyRows = completed(SearchQuery()).onlyRows;
    Search search(doc_.grid(), query, collationSearchAids(query));
    if (!acceptable(search)) return false;
    const Grid& grid = doc_.grid();
    const int col = grid.col();
    const int row = grid.row();
    SearchHit hit;
    if (!searchAside(search, [&] {
            hit = search.next(col, row,
                              forward ? SearchDirection::Forward : SearchDirection::Backward);
        }))
        return false;
    if (!hit.found()) {
        setSearchStatus(QString());
        prompts_.message(&view_, texts_.text("scr"), texts_.text("norecords"),
                         Prompts::Icon::Information);
        return false;
    }
    goTo(hit.col, hit.row);
    setSearchStatus(hit.wrapped ? texts_.text(forward ? "wrapstart" : "wrapend") : QString());
    return true;
}

void FindController::findNext() {
    step(true);
}

void FindController::findPrevious() {
    step(false);
}

void FindController::replaceCurrent(const FindDialog& dialog) {
    last_ = completed(dialog.query());
    if (last_->text.isEmpty()) return;
    const Search search(doc_.grid(), *last_, collationSearchAids(*last_));
    if (!acceptable(search)) return;
    const Grid& grid = doc_.grid();
    if (search.matchesCell(grid.col(), grid.row())) {
        if (auto after = search.replaced(grid.cell(grid.col(), grid.row()), dialog.replacement()))
            doc_.pushStep(setCellStep(grid, grid.col(), grid.row(), *after));
    }
    step(true);
}

void FindController::replaceAll(const FindDialog& dialog) {
    last_ = completed(dialog.query());
    if (last_->text.isEmpty()) return;
    Search search(doc_.grid(), *last_, collationSearchAids(*last_));
    if (!acceptable(search)) return;
    const QString replacement = dialog.replacement();
    std::vector<CellEdit> edits;
    // The new texts are found beside the window; the cells change here, as one step.
    if (!doc_.jobs().run(texts_.text("jobreplacing"), [&](JobControl& job) {
            search.setJob(&job);
            edits = search.replaceAll(replacement);
            job.step();
        }))
        return;
    const auto count = static_cast<qlonglong>(edits.size());
    if (count == 0) {
        prompts_.message(&view_, texts_.text("replacetitle"), texts_.text("norecords"),
                         Prompts::Icon::Information);
        return;
    }
    doc_.pushStep(setCellsStep(doc_.grid(), std::move(edits)));
    prompts_.message(&view_, texts_.text("replacetitle"), texts_.text("replaced").arg(count),
                     Prompts::Icon::Information);
}

void FindController::replace() {
    // Find next moves the current cell and so shrinks the grid's selection to it: the scope
    // "Selection" keeps the one the dialog was opened on, for every button.
    replaceSelection_ = doc_.grid().selection();
    const auto forget = qScopeGuard([this] { replaceSelection_.reset(); });
    FindDialog dialog(FindDialog::Kind::Replace, texts_, &view_);
    if (last_) dialog.setOptions(*last_);
    connect(&dialog, &FindDialog::findNextClicked, this, [this, &dialog] {
        last_ = completed(dialog.query());
        if (!last_->text.isEmpty()) step(true);
    });
    connect(&dialog, &FindDialog::replaceClicked, this,
            [this, &dialog] { replaceCurrent(dialog); });
    connect(&dialog, &FindDialog::replaceAllClicked, this, [this, &dialog] { replaceAll(dialog); });
    prompts_.execDialog(&dialog);
}

void FindController::updateColumns() {
    const Grid& grid = doc_.grid();
    QStringList names;
    for (int c = 0; c < grid.colCount(); ++c) {
        const QString heading = grid.fixedRows() > 0 ? grid.cell(c, 0) : QString();
        names << (heading.isEmpty() ? texts_.text("columnn").arg(c + 1) : heading);
    }
    bar_.setColumns(names);
}

void FindController::showFilter() {
    updateColumns();
    bar_.show();
    bar_.textEdit()->setFocus();
    bar_.textEdit()->selectAll();
}

void FindController::applyFilter() {
    // Typing while a filter runs: that one gives way to the newer text.
    if (filtering_) {
        refilter_ = true;
        doc_.jobs().cancel();
        return;
    }
    do {
        refilter_ = false;
        filterOnce();
    } while (refilter_);
}

void FindController::filterOnce() {
    const SearchQuery query = bar_.query();
    const std::vector<RowCondition> conditions = bar_.conditions();
    if (query.text.isEmpty() && conditions.empty()) {
        bar_.setProblem(QString());
        doc_.rowFilter().showAll();
        return;
    }
    const Grid& grid = doc_.grid();
    std::optional<Search> search;
    if (!query.text.isEmpty()) {
        search.emplace(grid, query, collationSearchAids(query));
        if (!search->valid()) {
            // Typing a pattern passes through invalid ones: say so in the bar, keep the rows.
            bar_.setProblem(texts_.text("badregex")
                                .arg(search->errorText())
                                .arg(std::max(0, search->errorOffset()) + 1));
            return;
        }
    }
    const RowConditions tests(
        grid, conditions, bar_.join(),
        ValueConventions::forFile(static_cast<char>(doc_.separator().toLatin1())));
    if (!tests.valid()) {
        bar_.setProblem(conditionProblem(tests));
        return;
    }
    bar_.setProblem(QString());
    const ConditionJoin join = bar_.join();
    std::vector<int> rows;
    filtering_ = true;
    const bool done = doc_.jobs().run(texts_.text("jobfiltering"), [&](JobControl& job) {
        std::vector<int> dataRows;
        if (search) {
            search->setJob(&job);
            dataRows = search->matchingRows();
            // The heading row always stays; it is not one of the rows filtered.
            dataRows.erase(dataRows.begin(),
                           std::lower_bound(dataRows.begin(), dataRows.end(), grid.fixedRows()));
        }
        job.step();
        if (tests.empty()) {
            rows = std::move(dataRows);
        } else if (!search || join == ConditionJoin::All) {
            // With all of them, the conditions only look at the rows the text leaves.
            if (!search)
                for (int r = grid.fixedRows(); r < grid.rowCount(); ++r) dataRows.push_back(r);
            rows = tests.rowsMeeting(dataRows, &job);
        } else {
            std::vector<int> others;
            auto text = dataRows.begin();
            for (int r = grid.fixedRows(); r < grid.rowCount(); ++r) {
                if (text != dataRows.end() && *text == r)
                    ++text;
                else
                    others.push_back(r);
            }
            std::vector<int> more = tests.rowsMeeting(others, &job);
            rows.resize(dataRows.size() + more.size());
            std::merge(dataRows.begin(), dataRows.end(), more.begin(), more.end(), rows.begin());
        }
        job.step();
    });
    filtering_ = false;
    if (!done) return;
    doc_.rowFilter().showOnly(std::move(rows));
}

QString FindController::conditionProblem(const RowConditions& tests) const {
    const QString number = QString::number(tests.problemIndex() + 1);
    switch (tests.problem()) {
        case RowConditions::Problem::BadPattern:
            return texts_.text("condbadpattern").arg(number, tests.problemText());
        case RowConditions::Problem::NotANumberOrDate:
            return texts_.text("condbadvalue").arg(number);
        default:
            return texts_.text("condbadcolumn").arg(number);
    }
}

void FindController::filterByCurrentValue(bool hide) {
    const Grid& grid = doc_.grid();
    if (grid.row() < grid.fixedRows() || grid.row() >= grid.rowCount()) return;
    RowCondition condition;
    condition.column = grid.col();
    condition.value = grid.cell(grid.col(), grid.row());
    condition.matchCase = true;
    if (condition.value.isEmpty())
        condition.op = hide ? ConditionOp::IsNotEmpty : ConditionOp::IsEmpty;
    else
        condition.op = hide ? ConditionOp::NotEqual : ConditionOp::Equals;
    addCondition(condition);
}

void FindController::filterToValues(int column, const QStringList& values) {
    if (column < 0 || column >= doc_.grid().colCount() || values.isEmpty()) return;
    RowCondition condition;
    condition.column = column;
    condition.matchCase = true;
    if (values.size() == 1) {
        condition.value = values.front();
        condition.op = condition.value.isEmpty() ? ConditionOp::IsEmpty : ConditionOp::Equals;
    } else {
        condition.op = ConditionOp::OneOf;
        condition.values = values;
    }
    addCondition(condition);
}

void FindController::addCondition(const RowCondition& condition) {
    // A filter already cleared does not come back with the new condition.
    if (bar_.isHidden()) {
        const QSignalBlocker quiet(bar_.textEdit());
        bar_.textEdit()->clear();
        bar_.clearConditions();
    }
    updateColumns();
    // The new condition narrows what is shown, as a spreadsheet's filter by value does.
    bar_.setJoin(ConditionJoin::All);
    bar_.addCondition()->setCondition(condition);
    bar_.show();
    applyFilter();
}

void FindController::clearFilter() {
    doc_.rowFilter().showAll();
    bar_.clearConditions();
    bar_.setProblem(QString());
    const bool hadFocus = bar_.isAncestorOf(QApplication::focusWidget());
    bar_.hide();
    if (hadFocus || !view_.hasFocus()) view_.setFocus();
}

QString FindController::rowsStatus() const {
    const RowFilter& rows = doc_.rowFilter();
    if (!rows.active()) return QString();
    return texts_.text("shownrows").arg(rows.shownCount()).arg(rows.dataRowCount());
}

void FindController::onShownRowsChanged() {
    const RowFilter& rows = doc_.rowFilter();
    const bool on = rows.active();
    if (on) {
        // The current cell goes to a row in view when its own is hidden.
        Grid& grid = doc_.grid();
        if (grid.row() >= grid.fixedRows() && rows.indexOf(grid.row()) < 0 && rows.shownCount() > 0)
            grid.setRow(rows.gridRow(0));
    }
    emit rowsStatusChanged(rowsStatus());
    if (on != filterWasOn_) {
        filterWasOn_ = on;
        emit filterActiveChanged(on);
    }
}

void FindController::applyTexts() {
    bar_.applyTexts();
    if (bar_.isVisible()) updateColumns();
    emit rowsStatusChanged(rowsStatus());
}

}  // namespace qg
