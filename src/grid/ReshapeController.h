// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/reshape/CellScope.h"
#include "core/reshape/Duplicates.h"

namespace qg {

class Document;
class Grid;
class GridStep;
class GridView;
class JobControl;
class Prompts;
class UiTexts;

// The commands that reshape a table: move columns and rows, fill, transform, split and merge,
// remove or mark duplicates, transpose, hide and fit columns. Each changes the rows in scope
// only (the selection's shown rows, or a column's shown rows) as one step of the history; the
// long ones read the document as a job with progress and Cancel.
class ReshapeController : public QObject {
    Q_OBJECT
  public:
    ReshapeController(Document& doc, Prompts& prompts, const UiTexts& texts, GridView& view);

    void moveColumns(int delta);
    void moveRows(int delta);
    // The selected columns go before column boundary, the selected shown rows before the
    // boundary-th shown row (a heading or a row number dragged there).
    void moveColumnsTo(int boundary);
    void moveRowsTo(int boundary);
    void fillDown();
    void fillRight();
    void fillEmptyFromAbove();
    // Every selected cell in scope gets text (the editor's Ctrl+Enter).
    void fillSelection(const QString& text);
    // With askStep the user gives the step; else the first two cells give it.
    void fillSeries(bool askStep);
    void transform();
    void splitColumn();
    void mergeColumns();
    void removeDuplicates();
    // Filters the view to the duplicated rows, so they can be looked at before removing them.
    void markDuplicates();
    void transpose();
    void hideColumns();
    void showAllColumns();
    // Fits column c to its widest shown cell (the rows in view and the heading).
    void fitColumn(int c);
    void fitAllColumns();
    // Freezes the rows above and the columns left of the current cell; again, thaws them.
    void freezePanes();

  signals:
    void noteChanged(const QString& text);

  private:
    // Asks for the duplicates rule (the dialog titled by titleKey) and finds the duplicated rows
    // among the shown ones as a job; nothing on Cancel.
    std::optional<Duplicates> askForDuplicates(const char* titleKey);
    // The selection's cells in its shown rows; a single cell stands for its whole column.
    CellScope columnScope() const;
    CellScope selectionScope() const;
    // Makes the step as a job (make gets its checkpoints) and applies it; false when cancelled.
    bool runStep(const QString& label,
                 const std::function<std::unique_ptr<GridStep>(JobControl&)>& make);
    // The same for a step made of the grid and a scope alone (the fills).
    using ScopeStep = std::unique_ptr<GridStep> (*)(const Grid&, const CellScope&, JobControl*);
    void runScopeStep(const CellScope& scope, ScopeStep make);
    void refuse(const QString& key);

    Document& doc_;
    Prompts& prompts_;
    const UiTexts& texts_;
    GridView& view_;
    std::map<int, int> hiddenWidths_;  // column -> width before it was hidden
};

}  // namespace qg
