// SPDX-License-Identifier: GPL-3.0-or-later
// Row and column commands, Copy and Paste, Find and Sort, Undo and Redo, and the grid's look.
#include "grid/EditController.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QLineEdit>
#include <QMimeData>
#include <QToolTip>
#include <QUndoStack>

#include "core/EditSteps.h"
#include "core/Find.h"
#include "core/Sort.h"
#include "core/UiTexts.h"
#include "csv/Document.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "platform/Prompts.h"
#include "platform/core/CollationHints.h"
#include "platform/core/UserCollationKeys.h"

namespace qg {

namespace {

// While a cell editor is open, Undo, Redo and Paste belong to the text being typed.
QLineEdit* openEditor(const GridView& view) {
    if (!view.isEditing()) return nullptr;
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

}  // namespace

EditController::EditController(Document& doc, Prompts& prompts, const UiTexts& texts,
                               GridView& view, GridColors& colors)
    : QObject(&view), doc_(doc), prompts_(prompts), texts_(texts), view_(view), colors_(colors) {
    connect(
        view_.gridModel(), &GridModel::cellEdited, this,
        [this](int c, int r, const QString&, const QString& after) { commitEdit(c, r, after); });
    connect(&doc_.grid(), &Grid::clicked, this, &EditController::cellClicked);
    connect(&view_, &GridView::mouseMovedOverCells, this, &EditController::showCellHint);
}

void EditController::commitEdit(int col, int row, const QString& text) {
    doc_.pushStep(setCellStep(doc_.grid(), col, row, text));
}

void EditController::addColumn() {
    doc_.pushStep(addColumnStep(doc_.grid()));
}

void EditController::removeLastColumn() {
    doc_.pushStep(removeLastColumnStep(doc_.grid()));
}

void EditController::addRow() {
    doc_.pushStep(addRowStep(doc_.grid()));
    fitColumns();
}

void EditController::removeLastRow() {
    doc_.pushStep(removeRowStep(doc_.grid(), doc_.grid().rowCount() - 1));
    fitColumns();
}

void EditController::deleteCurrentRow() {
    // Only while the grid itself holds the focus: not from an open cell editor.
    if (!view_.hasFocus() || view_.isEditing()) return;
    const Grid& grid = doc_.grid();
    const int r = grid.row();
    if (grid.rowCount() < 3) {
        doc_.pushStep(clearRowStep(grid, r));
        return;
    }
    doc_.pushStep(removeRowStep(grid, r));
}

void EditController::copy() {
    const Grid& grid = doc_.grid();
    QApplication::clipboard()->setText(grid.cell(grid.col(), grid.row()));
}

void EditController::paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return;
    const QString text = data->text();
    const Grid& grid = doc_.grid();
    doc_.pushStep(setCellStep(grid, grid.col(), grid.row(), text));
    // An open editor shows the pasted text, so that closing it keeps it.
    if (QLineEdit* editor = openEditor(view_)) editor->setText(text);
}

void EditController::find() {
    const QString s =
        prompts_.inputBox(&view_, texts_.text("scr"), texts_.text("findwhat"), QString());
    if (s.isEmpty()) return;
    Grid& grid = doc_.grid();
    const QPoint hit = findCell(grid, s, collationFindHints(s));
    if (hit.x() < 0) {
        prompts_.message(&view_, texts_.text("scr"), texts_.text("norecords"),
                         Prompts::Icon::Information);
        return;
    }
    grid.setCol(hit.x());
    grid.setRow(hit.y());
    view_.setFocus();
    setFindHighlight(true);
}

void EditController::sortByColumn() {
    const std::unique_ptr<CollationKeys> keys = userCollationKeys();
    doc_.pushStep(sortStep(doc_.grid(), doc_.grid().col(), keys.get()));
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

void EditController::fitColumns() {
    if (!autoResize_) return;
    Grid& grid = doc_.grid();
    const int n = grid.colCount();
    const int w = view_.width();
    std::vector<int> widths(static_cast<std::size_t>(n), w / n);
    widths.back() -= 25;
    grid.setColWidths(widths);
}

void EditController::applyAutoResize(bool on) {
    autoResize_ = on;
    fitColumns();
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

void EditController::setGridFont(const QString& description) {
    QFont font;
    if (!description.trimmed().isEmpty() && font.fromString(description.trimmed()))
        view_.setChosenFont(font);
    else
        view_.setChosenFont(std::nullopt);
}

void EditController::setColors(const GridColors& colors) {
    colors_ = colors;
    view_.setColors(colors_.line1, colors_.line2, colors_.font);
}

void EditController::chooseLine1Color() {
    if (const auto color = prompts_.chooseColor(&view_))
        setColors({*color, colors_.line2, colors_.font});
}

void EditController::chooseLine2Color() {
    if (const auto color = prompts_.chooseColor(&view_))
        setColors({colors_.line1, *color, colors_.font});
}

void EditController::chooseFontColor() {
    if (const auto color = prompts_.chooseColor(&view_))
        setColors({colors_.line1, colors_.line2, *color});
}

void EditController::defaultColors() {
    setColors(GridColors());
}

void EditController::setFindHighlight(bool on) {
    findHighlight_ = on;
    view_.setFindHighlight(on);
}

void EditController::cellClicked() {
    setFindHighlight(false);
}

void EditController::showCellHint(int x, int y) {
    const QPoint cell = view_.cellAt(QPoint(x, y));
    if (cell != lastHintCell_) {
        QToolTip::hideText();
        lastHintCell_ = cell;
    }
}

}  // namespace qg
