// SPDX-License-Identifier: GPL-3.0-or-later
// Row and column commands, Copy and Paste, Sort, Undo and Redo.
#include "grid/EditController.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QUndoStack>
#include <algorithm>

#include "core/EditSteps.h"
#include "core/Sort.h"
#include "core/UiTexts.h"
#include "core/clipboard/CellsMime.h"
#include "core/clipboard/ClipboardData.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"
#include "grid/GridLook.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "grid/HeadingController.h"
#include "grid/SortJob.h"

namespace qg {

namespace {

// While a cell editor is open, Undo, Redo and Paste belong to the text being typed.
QLineEdit* openEditor(const GridView& view) {
    if (!view.isEditing()) return nullptr;
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

}  // namespace

EditController::EditController(Document& doc, const UiTexts& texts, GridView& view, GridLook& look)
    : QObject(&view), doc_(doc), texts_(texts), view_(view), look_(look) {
    connect(
        view_.gridModel(), &GridModel::cellEdited, this,
        [this](int c, int r, const QString&, const QString& after) { commitEdit(c, r, after); });
}

void EditController::commitEdit(int col, int row, const QString& text) {
    doc_.pushStep(setCellStep(doc_.grid(), col, row, text));
}

bool EditController::filtered() const {
    return doc_.filtered();
}

std::vector<int> EditController::shownRowsOf(CellRange range) const {
    return doc_.rowFilter().shownRowsIn(range);
}

std::vector<int> EditController::pasteRows(int n) const {
    const RowFilter& shown = doc_.rowFilter();
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(n));
    const int first = shown.indexOf(doc_.grid().row());
    for (int k = first; k >= 0 && k < shown.shownCount() && int(rows.size()) < n; ++k)
        rows.push_back(shown.gridRow(k));
    for (int next = doc_.grid().rowCount(); int(rows.size()) < n; ++next) rows.push_back(next);
    return rows;
}

// These four keys are pressed by habit for Cut, Copy and Paste: each change they make is
// brought into view and said in the status bar.
void EditController::addColumn() {
    const int before = doc_.grid().colCount();
    doc_.pushStep(addColumnStep(doc_.grid()));
    if (doc_.grid().colCount() == before) return;
    view_.showColumn(doc_.grid().colCount() - 1);
    emit noteChanged(texts_.text("coladded"));
}

void EditController::removeLastColumn() {
    const int before = doc_.grid().colCount();
    doc_.pushStep(removeLastColumnStep(doc_.grid()));
    if (doc_.grid().colCount() == before) return;
    view_.showColumn(doc_.grid().colCount() - 1);
    emit noteChanged(texts_.text("colremoved"));
}

void EditController::addRow() {
    const int before = doc_.grid().rowCount();
    doc_.pushStep(addRowStep(doc_.grid()));
    look_.fitColumns();
    if (doc_.grid().rowCount() == before) return;
    view_.showRow(doc_.grid().rowCount() - 1);
    emit noteChanged(texts_.text("rowadded"));
}

void EditController::removeLastRow() {
    // A filtered view removes the last row it shows, never a hidden one.
    const RowFilter& rows = doc_.rowFilter();
    if (rows.active() && rows.shownCount() == 0) return;
    const int last =
        rows.active() ? rows.gridRow(rows.shownCount() - 1) : doc_.grid().rowCount() - 1;
    const int before = doc_.grid().rowCount();
    doc_.pushStep(removeRowStep(doc_.grid(), last));
    look_.fitColumns();
    if (doc_.grid().rowCount() == before) return;
    // Where the row was: the last row shown now stood above it.
    if (rows.shownCount() > 0) view_.showRow(rows.gridRow(rows.shownCount() - 1));
    emit noteChanged(texts_.text("rowremoved"));
}

void EditController::deleteCurrentRow() {
    // Only while the grid itself holds the focus: not from an open cell editor.
    if (!view_.hasFocus() || view_.isEditing()) return;
    const Grid& grid = doc_.grid();
    const int r = grid.row();
    if (filtered() && doc_.rowFilter().indexOf(r) < 0) return;
    if (grid.rowCount() < 3) {
        doc_.pushStep(clearRowStep(grid, r));
        return;
    }
    doc_.pushStep(removeRowStep(grid, r));
}

bool EditController::copy() {
    const Grid& grid = doc_.grid();
    // In an open editor Copy takes the whole cell being edited, whatever else is selected.
    const bool editing = view_.isEditing();
    const CellRange range =
        editing ? CellRange{grid.col(), grid.row(), grid.col(), grid.row()} : grid.selection();
    // A filtered view copies the rows it shows, as one block.
    std::vector<int> shown;
    const bool onlyShown = filtered() && !editing;
    if (onlyShown) shown = shownRowsOf(range);
    ClipboardData data;
    const auto take = [&](JobControl* job) {
        data = copyForClipboard(grid, range, onlyShown ? &shown : nullptr, doc_.separator(), job,
                                allFormatsCells);
    };
    // One cell is at hand at once; a range is taken beside the window, as it may be millions of
    // cells. A cancelled copy leaves the clipboard as it was.
    if (editing)
        take(nullptr);
    else if (!doc_.jobs().run(texts_.text("jobcopying"), [&](JobControl& job) { take(&job); }))
        return false;
    auto* mime = new QMimeData;
    if (!data.plainText.isEmpty()) {
        // Already in the encoding the clipboard hands out: served without another copy.
        mime->setData(QStringLiteral("text/plain"), data.plainText);
    } else {
        // One cell goes as its text alone, even when that is empty.
        mime->setText(data.text);
    }
    if (!data.csv.isEmpty()) mime->setData(QStringLiteral("text/csv"), data.csv);
    if (!data.html.isEmpty()) mime->setData(QStringLiteral("text/html"), data.html);
    if (!data.cells.isEmpty()) mime->setData(QString::fromLatin1(kCellsMimeType), data.cells);
    QApplication::clipboard()->setMimeData(mime);
    return true;
}

void EditController::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime) return;
    const QString cellsType = QString::fromLatin1(kCellsMimeType);
    const QByteArray cells = mime->hasFormat(cellsType) ? mime->data(cellsType) : QByteArray();
    const QString text = mime->hasText() ? mime->text() : QString();
    const PasteData paste =
        pasteData(mime->hasFormat(cellsType) ? &cells : nullptr, mime->hasText() ? &text : nullptr);
    const Grid& grid = doc_.grid();
    const int col = grid.col(), row = grid.row();
    if (paste.kind == PasteData::Kind::Nothing) return;
    // A current cell the filter hides (nothing shown at all) takes no paste.
    if (filtered() && doc_.rowFilter().indexOf(row) < 0) return;
    QString shown;
    if (paste.kind == PasteData::Kind::Text) {
        shown = paste.text;
        if (grid.hasRange() && !view_.isEditing())
            doc_.pushStep(filtered() ? fillRowsStep(grid, grid.selection(),
                                                    shownRowsOf(grid.selection()), paste.text)
                                     : fillRangeStep(grid, grid.selection(), paste.text));
        else
            doc_.pushStep(setCellStep(grid, col, row, paste.text));
    } else {
        shown = paste.block.rows.front().front();
        pasteBlock(paste.block);
    }
    // An open editor shows the pasted text, so that closing it keeps it.
    if (QLineEdit* editor = openEditor(view_)) editor->setText(shown);
}

void EditController::pasteBlock(const CellBlock& block) {
    Grid& grid = doc_.grid();
    const int col = grid.col(), row = grid.row();
    const int cols = grid.colCount(), rows = grid.rowCount();
    int last = row + block.rowCount() - 1;
    if (filtered()) {
        std::vector<int> at = pasteRows(block.rowCount());
        last = at.back();
        doc_.pushStep(pasteBlockStep(grid, col, std::move(at), block));
    } else {
        doc_.pushStep(pasteBlockStep(grid, col, row, block));
    }
    // The pasted cells stay selected, so that they can be copied or cleared at once.
    grid.select({col, row, col + block.cols - 1, last}, col, row);
    if (grid.colCount() != cols || grid.rowCount() != rows) look_.fitColumns();
}

void EditController::cut() {
    if (copy()) clearCells();
}

void EditController::clearCells() {
    const Grid& grid = doc_.grid();
    if (filtered())
        doc_.pushStep(clearRowsStep(grid, grid.selection(), shownRowsOf(grid.selection())));
    else
        doc_.pushStep(clearRangeStep(grid, grid.selection()));
}

void EditController::selectAll() {
    Grid& grid = doc_.grid();
    grid.select({0, 0, grid.colCount() - 1, grid.rowCount() - 1}, 0, 0);
}

void EditController::selectRows() {
    Grid& grid = doc_.grid();
    const CellRange sel = grid.selection();
    grid.select({0, sel.top, grid.colCount() - 1, sel.bottom}, grid.col(), grid.row());
}

void EditController::selectColumns() {
    Grid& grid = doc_.grid();
    const CellRange sel = grid.selection();
    grid.select({sel.left, 0, sel.right, grid.rowCount() - 1}, grid.col(), grid.row());
}

void EditController::insertRowAbove() {
    const Grid& grid = doc_.grid();
    // In a filtered view the new row goes next to the first shown row of the selection (a new
    // row is always shown); with none shown it goes at the end.
    int top = grid.selection().top;
    if (filtered()) {
        const std::vector<int> rows = shownRowsOf(grid.selection());
        top = rows.empty() ? grid.rowCount() : rows.front();
    }
    // Never above the heading row: the new row belongs to the body. As many rows come as are
    // selected (shown ones).
    doc_.pushStep(insertRowsStep(grid, std::max(top, grid.fixedRows()), selectedRowCount()));
    look_.fitColumns();
}

int EditController::selectedRowCount() const {
    return std::max(1, static_cast<int>(shownRowsOf(doc_.grid().selection()).size()));
}

void EditController::insertRowBelow() {
    const Grid& grid = doc_.grid();
    int bottom = grid.selection().bottom;
    if (filtered()) {
        const std::vector<int> rows = shownRowsOf(grid.selection());
        bottom = rows.empty() ? grid.rowCount() - 1 : rows.back();
    }
    doc_.pushStep(insertRowsStep(grid, bottom + 1, selectedRowCount()));
    look_.fitColumns();
}

void EditController::deleteSelectedRows() {
    const Grid& grid = doc_.grid();
    doc_.pushStep(removeRowsStep(grid, shownRowsOf(grid.selection())));
    look_.fitColumns();
}

void EditController::insertColumnLeft() {
    const Grid& grid = doc_.grid();
    const CellRange sel = grid.selection();
    doc_.pushStep(insertColumnStep(grid, sel.left, sel.right - sel.left + 1));
}

void EditController::insertColumnRight() {
    const Grid& grid = doc_.grid();
    const CellRange sel = grid.selection();
    doc_.pushStep(insertColumnStep(grid, sel.right + 1, sel.right - sel.left + 1));
}

void EditController::deleteSelectedColumns() {
    const Grid& grid = doc_.grid();
    doc_.pushStep(removeColumnsStep(grid, colsOf(grid.selection())));
}

void EditController::sortRows(SortDirection direction) {
    const Grid& grid = doc_.grid();
    SortSpec request = SortSpec::byColumn(grid.col(), direction);
    // A filtered view sorts the rows it shows among their own places; a first row kept on top
    // stays out of the sort.
    const bool keepFirst = heading_ && heading_->keepFirstRowOnTop();
    if (filtered() || keepFirst) {
        std::vector<int> shown = doc_.rowsInScope(RowScope::Shown);
        if (keepFirst) shown.erase(std::remove(shown.begin(), shown.end(), 0), shown.end());
        request.rows = std::move(shown);
    }
    sortInJob(doc_, texts_, request);
}

void EditController::sortByColumn() {
    sortRows(SortDirection::Ascending);
}

void EditController::sortDescending() {
    sortRows(SortDirection::Descending);
}

void EditController::undo() {
    if (view_.isEditing()) {
        if (QLineEdit* editor = openEditor(view_)) editor->undo();
        return;
    }
    doc_.history().undo();
}

void EditController::redo() {
    if (view_.isEditing()) {
        if (QLineEdit* editor = openEditor(view_)) editor->redo();
        return;
    }
    doc_.history().redo();
}

bool EditController::setHeadingMark(bool on) {
    Grid& grid = doc_.grid();
    // A grid cannot consist of its heading row alone: the mark stays as it was.
    if (grid.rowCount() == 1) return doc_.headingMark();
    doc_.setHeadingMark(on);
    const int wanted = on ? 1 : 0;
    if (grid.fixedRows() != wanted) grid.setFixedRows(wanted);
    return on;
}

}  // namespace qg
