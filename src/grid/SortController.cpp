// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/SortController.h"
#include "grid/SortJob.h"

#include <algorithm>

#include "core/EditSteps.h"
#include "core/Job.h"
#include "core/Sort.h"
#include "core/UiTexts.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"
#include "grid/HeadingController.h"
#include "grid/SortDialog.h"
#include "platform/Prompts.h"

namespace qg {

// Turns a sort command into a SortSpec and runs it as a job on the document. The quick sort takes
// the current column, the dialog supplies its own keys and scope, and both end in sort(), which
// adds the value conventions. Row lists are filled in only when part of the table is to be sorted.
// The document, prompts and texts are held by reference and must outlive the controller.
SortController::SortController(Document& doc, Prompts& prompts, const UiTexts& texts,
                               QWidget* owner)
    : QObject(owner), doc_(doc), prompts_(prompts), texts_(texts), owner_(owner) {}

ValueConventions SortController::conventions() const {
    // toLatin1() gives 0 for a separator outside Latin-1.
    return ValueConventions::forFile(static_cast<char>(doc_.separator().toLatin1()));
}

void SortController::sortAutomatic(SortDirection direction) {
    SortSpec request({SortKey(doc_.grid().col(), direction, SortKind::Auto, true)});
    // A filtered view sorts the rows it shows among their own places; a first row kept on top
    // stays out of the sort.
    const bool keepFirst = heading_ && heading_->keepFirstRowOnTop();
    if (doc_.filtered() || keepFirst) {
        std::vector<int> shown = doc_.rowsInScope(RowScope::Shown);
        // Row 0 is removed by its number, not its place: shown rows 0, 2, 5 become 2, 5, while 2,
        // 5 stay as they are when the filter hides row 0.
        if (keepFirst) shown.erase(std::remove(shown.begin(), shown.end(), 0), shown.end());
        request.rows = std::move(shown);
    }
    sort(std::move(request));
}

bool SortController::showSortDialog() {
    const Grid& grid = doc_.grid();
    const bool headingOn = grid.fixedRows() > 0;
    QStringList firstRow;
    if (grid.rowCount() > 0) firstRow = grid.row(0);
    SortDialog dialog(texts_, grid.colCount(), firstRow, grid.col(), headingOn, headingOn,
                      doc_.filtered() ? RowScope::Shown : RowScope::All, owner_);
    // Cancel returns before a request is built, so the document is untouched.
    if (prompts_.execDialog(&dialog) != QDialog::Accepted) return false;
    const SortDialog::Choice choice = dialog.choice();
    SortSpec request(choice.keys);
    // A first row of headings with the heading row off stays on top, out of the sort.
    const bool keepFirst = choice.firstRowHeading && !headingOn;
    // Sorting every row with nothing held back leaves request.rows unset.
    if (choice.scope != RowScope::All || keepFirst) {
        std::vector<int> rows = doc_.rowsInScope(choice.scope);
        if (keepFirst) rows.erase(std::remove(rows.begin(), rows.end(), 0), rows.end());
        request.rows = std::move(rows);
    }
    return sort(std::move(request));
}

bool SortController::sort(SortSpec request) {
    // Set here for both callers, replacing whatever conventions the request carried.
    request.conventions = conventions();
    return sortInJob(doc_, texts_, request);
}

}  // namespace qg
