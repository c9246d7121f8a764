// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/ReshapeController.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <algorithm>

#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/UiTexts.h"
#include "core/reshape/CellTransform.h"
#include "core/reshape/Duplicates.h"
#include "core/reshape/FillSteps.h"
#include "core/reshape/MoveSteps.h"
#include "core/reshape/SplitMerge.h"
#include "core/reshape/Transpose.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"
#include "grid/DuplicatesDialog.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "grid/SplitDialog.h"
#include "grid/TransformDialog.h"
#include "platform/Prompts.h"

namespace qg {

namespace {

// Carries out the commands that reshape the table and the layout of its columns. Most edits follow
// one path: work out a scope of columns and rows, ask the user where needed, build a GridStep from
// the grid, and push it to the document as one undoable step. Longer work is built inside a job
// through runStep. Moves also carry the selection along, while hiding and fitting columns change
// only widths, and marking duplicates changes only the row filter.
constexpr std::size_t kPreviewCells = 8;

}  // namespace

ReshapeController::ReshapeController(Document& doc, Prompts& prompts, const UiTexts& texts,
                                     GridView& view)
    : QObject(&view), doc_(doc), prompts_(prompts), texts_(texts), view_(view) {
    // A new content has its own columns: none of them is hidden.
    connect(&doc_.grid(), &Grid::rowsReplaced, this, [this] { hiddenWidths_.clear(); });
    connect(&view_, &GridView::columnFitWanted, this, &ReshapeController::fitColumn);
    connect(&view_, &GridView::fillSelectionWanted, this, &ReshapeController::fillSelection);
    connect(&view_, &GridView::columnsDropped, this, &ReshapeController::moveColumnsTo);
    connect(&view_, &GridView::rowsDropped, this, &ReshapeController::moveRowsTo);
}

void ReshapeController::fillSelection(const QString& text) {
    const Grid& grid = doc_.grid();
    doc_.pushStep(
        fillRowsStep(grid, grid.selection(), doc_.rowsInScope(RowScope::Selection), text));
}

// The columns run from left to right inclusive. The rows are a list from the document rather than
// the range's top and bottom, so they need not be adjacent.
CellScope ReshapeController::selectionScope() const {
    const Grid& grid = doc_.grid();
    CellScope scope;
    scope.left = grid.selection().left;
    scope.right = grid.selection().right;
    scope.rows = doc_.rowsInScope(RowScope::Selection);
    return scope;
}

// Without a range the command means the whole current column, over the rows in view, and not just
// the current cell.
CellScope ReshapeController::columnScope() const {
    const Grid& grid = doc_.grid();
    if (grid.hasRange()) return selectionScope();
    CellScope scope;
    scope.left = scope.right = grid.col();
    scope.rows = doc_.rowsInScope(RowScope::Shown);
    return scope;
}

// The step is only built inside the job and pushed after it, so a job that does not complete
// leaves the document as it was. True means that the job ran, not that it made a step: make may
// have returned null.
bool ReshapeController::runStep(const QString& label,
                                const std::function<std::unique_ptr<GridStep>(JobControl&)>& make) {
    std::unique_ptr<GridStep> step;
    if (!doc_.jobs().run(label, [&](JobControl& job) {
            job.step();
            step = make(job);
            job.step();
        }))
        return false;
    doc_.pushStep(std::move(step));
    return true;
}

void ReshapeController::refuse(const QString& key) {
    prompts_.message(&view_, texts_.plain("reshape"), texts_.text(key.toLatin1().constData()),
                     Prompts::Icon::Warning);
}

void ReshapeController::moveColumns(int delta) {
    Grid& grid = doc_.grid();
    const CellRange sel = grid.selection();
    // Taken before the push, because the edit may move the current cell.
    const int col = grid.col(), row = grid.row();
    auto step = moveColumnsStep(grid, sel.left, sel.right, sel.left + delta);
    if (!step) return;
    doc_.pushStep(std::move(step));
    // With columns 2 to 3 selected and a delta of 1, the selection becomes 3 to 4 and a current
    // column 2 becomes 3.
    grid.select({sel.left + delta, sel.top, sel.right + delta, sel.bottom}, col + delta, row);
}

// Rows move by places in the list of shown rows, not by grid row numbers. With rows 1, 4, 7 and 9
// shown, moving row 4 by 1 takes it from place 1 to place 2, which is grid row 7.
void ReshapeController::moveRows(int delta) {
    Grid& grid = doc_.grid();
    const CellRange sel = grid.selection();
    const std::vector<int> scope = doc_.rowsInScope(RowScope::Shown);
    const std::vector<int> selected = doc_.rowsInScope(RowScope::Selection);
    auto step = moveRowsStep(grid, scope, selected, delta);
    if (!step) return;
    // The selection goes along: to the next shown row up or down of its ends.
    const auto placeOf = [&](int r) {
        return static_cast<std::size_t>(std::lower_bound(scope.begin(), scope.end(), r) -
                                        scope.begin());
    };
    // A negative delta wraps in the unsigned cast and wraps back in the sum, so place 2 with delta
    // -1 gives 1. The index relies on moveRowsStep having returned null for a move past either
    // end, and on the scope being sorted for lower_bound.
    const int top = scope[placeOf(selected.front()) + static_cast<std::size_t>(delta)];
    const int bottom = scope[placeOf(selected.back()) + static_cast<std::size_t>(delta)];
    const int col = grid.col();
    doc_.pushStep(std::move(step));
    // The current cell goes to the leading edge of the move: the top row when moving up, the
    // bottom row when moving down.
    grid.select({sel.left, top, sel.right, bottom}, col, delta < 0 ? top : bottom);
}

void ReshapeController::moveColumnsTo(int boundary) {
    // A drop can arrive while a job is reading the document, and it is then ignored.
    if (doc_.jobs().busy()) return;
    const CellRange sel = doc_.grid().selection();
    if (boundary >= sel.left && boundary <= sel.right + 1) return;  // onto itself
    // The boundary is counted before the move, so a move to the right subtracts the columns that
    // leave. For columns 2 to 3, boundary 6 gives a delta of 2 and new places 4 to 5; boundary 0
    // gives a delta of -2 and places 0 to 1.
    moveColumns(boundary > sel.right ? boundary - (sel.right + 1) : boundary - sel.left);
}

void ReshapeController::moveRowsTo(int boundary) {
    if (doc_.jobs().busy() || boundary < 0) return;
    Grid& grid = doc_.grid();
    const CellRange sel = grid.selection();
    const std::vector<int> scope = doc_.rowsInScope(RowScope::Shown);
    const std::vector<int> selected = doc_.rowsInScope(RowScope::Selection);
    const auto to = static_cast<std::size_t>(boundary);
    auto step = moveRowsToStep(grid, scope, selected, to);
    if (!step) return;
    // The moved rows stay selected in their new places.
    std::size_t before = 0;  // shown rows that stay above them
    // Only unselected rows ahead of the boundary stay above the moved ones. With rows 1 to 5
    // shown, 2 and 3 selected and boundary 4, rows 1 and 4 stay above, so the block lands at
    // places 2 and 3, which are grid rows 3 and 4. The binary search needs the selected rows in
    // ascending order.
    for (std::size_t i = 0; i < to && i < scope.size(); ++i)
        if (!std::binary_search(selected.begin(), selected.end(), scope[i])) ++before;
    const int top = scope[before];
    const int bottom = scope[before + selected.size() - 1];
    const int col = grid.col();
    doc_.pushStep(std::move(step));
    grid.select({sel.left, top, sel.right, bottom}, col, top);
}

void ReshapeController::freezePanes() {
    // The command is a toggle: anything frozen is thawed first, and freezing anew takes a second
    // call.
    if (view_.frozenRows() > 0 || view_.frozenCols() > 0) {
        view_.freezePanes(0, 0);
        return;
    }
    const Grid& grid = doc_.grid();
    // What lies above and to the left of the current cell is frozen, the cell itself scrolls. At
    // view row 2 and column 1, two rows and one column stay. A negative view row counts as no
    // rows.
    view_.freezePanes(std::max(0, view_.gridModel()->viewRow(grid.row())), grid.col());
}

void ReshapeController::runScopeStep(const CellScope& scope, ScopeStep make) {
    runStep(texts_.text("jobreshaping"),
            [&](JobControl& job) { return make(doc_.grid(), scope, &job); });
}

void ReshapeController::fillDown() {
    runScopeStep(selectionScope(), fillDownStep);
}

void ReshapeController::fillRight() {
    runScopeStep(selectionScope(), fillRightStep);
}

void ReshapeController::fillEmptyFromAbove() {
    runScopeStep(columnScope(), fillEmptyFromAboveStep);
}

void ReshapeController::fillSeries(bool askStep) {
    const CellScope scope = selectionScope();
    // Left empty unless the user is asked; fillSeriesStep then gets no step size.
    std::optional<double> step;
    if (askStep) {
        const QString text = prompts_.inputBox(&view_, texts_.plain("fillseriesstep"),
                                               texts_.text("seriesstep"), QStringLiteral("1"));
        bool ok = false;
        // The user's locale is tried first, then the plain form with a decimal point. Where the
        // locale has a decimal comma, 1,5 is read here, and a 2.5 that the locale refuses is read
        // by the second attempt.
        const double by = QLocale().toDouble(text, &ok);
        if (!ok) {
            const double plain = text.toDouble(&ok);
            if (!ok) return refuse(QStringLiteral("seriesbadstep"));
            step = plain;
        } else {
            step = by;
        }
    }
    QString error;
    runStep(texts_.text("jobreshaping"), [&](JobControl& job) {
        return fillSeriesStep(doc_.grid(), scope, step, &error, &job);
    });
    // The error is filled in while the step is built, so it is shown only once the job has ended.
    if (!error.isEmpty()) refuse(error);
}

void ReshapeController::transform() {
    // Fixed before the dialog opens, so that the preview and the final step work on the same
    // cells.
    const CellScope scope = columnScope();
    const Grid& grid = doc_.grid();
    TransformDialog dialog(
        texts_,
        [&](const CellTransform& t) { return transformEdits(grid, scope, t, kPreviewCells); },
        &view_);
    if (prompts_.execDialog(&dialog) != QDialog::Accepted) return;
    const CellTransform chosen = dialog.transform();
    runStep(texts_.text("jobreshaping"),
            [&](JobControl& job) { return transformStep(grid, scope, chosen, &job); });
}

void ReshapeController::splitColumn() {
    const Grid& grid = doc_.grid();
    const int col = grid.col();
    // Only the rows are used: a selected range limits which rows are split, but the column is the
    // current one, however wide the range is.
    const std::vector<int> rows = columnScope().rows;
    SplitDialog dialog(
        texts_, [&](const SplitRule& r) { return splitPreview(grid, col, rows, r, kPreviewCells); },
        &view_);
    if (prompts_.execDialog(&dialog) != QDialog::Accepted) return;
    bool valid = false;
    const SplitRule rule = dialog.rule(&valid);
    // Accepting the dialog does not by itself mean that the rule can be used, so nothing is split
    // without a valid one.
    if (!valid) return;
    runStep(texts_.text("jobreshaping"),
            [&](JobControl& job) { return splitColumnStep(grid, col, rows, rule, &job); });
}

void ReshapeController::mergeColumns() {
    const CellScope scope = columnScope();
    // Without a range the scope is the current column alone, so merging needs a selection of at
    // least two columns.
    if (scope.width() < 2) return refuse(QStringLiteral("mergetwocolumns"));
    const QString separator = prompts_.inputBox(&view_, texts_.plain("mergecolumns"),
                                                texts_.text("mergeseparator"), QStringLiteral(" "));
    runStep(texts_.text("jobreshaping"),
            [&](JobControl& job) { return mergeColumnsStep(doc_.grid(), scope, separator, &job); });
}

namespace {

// There is one name for each column, in order, so a place in the list is also the column's number.
// An empty heading falls back to the number counted from 1.
QStringList columnNames(const Grid& grid, const QString& numbered) {
    QStringList names;
    for (int c = 0; c < grid.colCount(); ++c) {
        const QString heading = grid.fixedRows() > 0 ? grid.cell(c, 0) : QString();
        names.append(heading.isEmpty() ? numbered.arg(c + 1) : heading);
    }
    return names;
}

}  // namespace

// Nothing is returned both when the dialog is cancelled and when the search does not complete. A
// search that finds no duplicates still returns a result, with empty lists.
std::optional<Duplicates> ReshapeController::askForDuplicates(const char* titleKey) {
    const Grid& grid = doc_.grid();
    DuplicatesDialog dialog(texts_, texts_.plain(titleKey),
                            columnNames(grid, texts_.text("columnnumber")), &view_);
    if (prompts_.execDialog(&dialog) != QDialog::Accepted) return std::nullopt;
    const DuplicateRule rule = dialog.rule();
    // Duplicates among the rows in view: a filter's hidden rows are neither compared nor removed.
    const std::vector<int> rows = doc_.rowsInScope(RowScope::Shown);
    Duplicates found;
    if (!doc_.jobs().run(texts_.text("jobreshaping"),
                         [&](JobControl& job) { found = findDuplicates(grid, rows, rule, &job); }))
        return std::nullopt;
    return found;
}

void ReshapeController::removeDuplicates() {
    const std::optional<Duplicates> asked = askForDuplicates("removeduplicates");
    if (!asked) return;
    const Duplicates& found = *asked;
    const Grid& grid = doc_.grid();
    doc_.pushStep(removeDuplicatesStep(grid, found));
    emit noteChanged(texts_.text("rowsremoved")
                         .arg(QLocale().toString(static_cast<qlonglong>(found.repeats.size()))));
}

void ReshapeController::markDuplicates() {
    const std::optional<Duplicates> asked = askForDuplicates("markduplicates");
    if (!asked) return;
    const Duplicates& found = *asked;
    // Returning here leaves the present filter alone instead of narrowing it to no rows.
    if (found.grouped.empty()) {
        emit noteChanged(texts_.text("noduplicates"));
        return;
    }
    // Marking only filters the rows: no cell changes and no undo step is pushed.
    doc_.rowFilter().showOnly(found.grouped);
    emit noteChanged(texts_.text("duplicatesshown")
                         .arg(QLocale().toString(static_cast<qlonglong>(found.grouped.size()))));
}

// A selected range is transposed by itself, with the shown rows passed along when a filter is on.
// Without a range the whole table is meant, which is refused while a filter hides rows and
// otherwise built in a job.
void ReshapeController::transpose() {
    const Grid& grid = doc_.grid();
    QString error;
    if (grid.hasRange()) {
        const std::vector<int> shown = doc_.rowsInScope(RowScope::Shown);
        doc_.pushStep(
            transposeRangeStep(grid, grid.selection(), doc_.filtered() ? &shown : nullptr, &error));
    } else if (doc_.filtered()) {
        error = QStringLiteral("transposehidden");
    } else {
        runStep(texts_.text("jobreshaping"),
                [&](JobControl& job) { return transposeTableStep(grid, &error, &job); });
    }
    if (!error.isEmpty()) refuse(error);
}

void ReshapeController::hideColumns() {
    Grid& grid = doc_.grid();
    const CellRange sel = grid.selection();
    // The last shown column stays: a grid without any would leave nothing to click on.
    int shown = 0;
    // A width of 0 is what makes a column hidden. With three shown columns all selected, the loop
    // below hides 0 and 1 and stops with column 2 still shown.
    for (int c = 0; c < grid.colCount(); ++c) shown += grid.colWidth(c) > 0 ? 1 : 0;
    for (int c = sel.left; c <= sel.right && shown > 1; ++c) {
        // Saving the width of a column that is already hidden would overwrite its remembered width
        // with 0.
        if (grid.colWidth(c) == 0) continue;
        hiddenWidths_[c] = grid.colWidth(c);
        grid.setColWidth(c, 0);
        --shown;
    }
}

void ReshapeController::showAllColumns() {
    Grid& grid = doc_.grid();
    for (int c = 0; c < grid.colCount(); ++c) {
        if (grid.colWidth(c) != 0) continue;
        const auto it = hiddenWidths_.find(c);
        // A column that got its width of 0 in some other way has no remembered width and gets the
        // default.
        grid.setColWidth(c, it != hiddenWidths_.end() ? it->second : Grid::DefaultColWidth);
    }
    hiddenWidths_.clear();
}

void ReshapeController::fitColumn(int c) {
    Grid& grid = doc_.grid();
    if (c < 0 || c >= grid.colCount()) return;
    const QFontMetrics metrics(view_.font());
    const GridModel& model = *view_.gridModel();
    // The rows in view: measuring a million cells would stall the window.
    const int first = std::max(0, view_.rowAt(0));
    // rowAt gives -1 where the rows end above the bottom of the viewport; the last row of the
    // model is then the end.
    int last = view_.rowAt(view_.viewport()->height() - 1);
    if (last < 0) last = model.rowCount() - 1;
    int widest = 0;
    const auto measure = [&](const QString& text) {
        // A cell with several lines needs only the width of its longest line.
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    };
    // The view's rows start below the heading, so the heading rows are measured separately, even
    // when the view is scrolled far down.
    for (int r = 0; r < grid.fixedRows(); ++r) measure(grid.cell(c, r));
    for (int v = first; v <= last && v < model.rowCount(); ++v) {
        const int r = model.gridRow(v);
        if (r >= 0) measure(grid.cell(c, r));
    }
    // Two average characters serve as margin, and 16 pixels is the least. With an average of 7, a
    // widest text of 80 gives 94, while an empty column would get 14 and is raised to 16.
    grid.setColWidth(c, std::max(widest + 2 * metrics.averageCharWidth(), 16));
}

void ReshapeController::fitAllColumns() {
    for (int c = 0; c < doc_.grid().colCount(); ++c)
        if (doc_.grid().colWidth(c) > 0) fitColumn(c);
}

}  // namespace qg
