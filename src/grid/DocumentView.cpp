// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/DocumentView.h"

#include <QScrollBar>

#include <QVBoxLayout>

#include "csv/Document.h"
#include "grid/EditController.h"
#include "grid/FindController.h"
#include "grid/GridLook.h"
#include "grid/GridView.h"
#include "grid/HeadingController.h"
#include "grid/ProfileController.h"
#include "grid/ReshapeController.h"
#include "grid/SearchWidgets.h"
#include "grid/SortController.h"
#include "grid/SummaryController.h"

namespace qg {

// Builds one document together with its filter bar, its grid and the controllers that work on
// them, and can hold the scroll position across a change. The document is created first because
// the grid and every controller are given a reference to it. The order of the controllers matters
// too: the look and the headings must exist before the editing, sorting and finding that use them,
// and the profiles need the finished find controller.
DocumentView::DocumentView(Prompts& prompts, const UiTexts& texts, GridColors& colors,
                           QWidget* parent)
    : QWidget(parent), document_(new Document(this)) {
    setObjectName(QStringLiteral("GridArea"));
    grid_ = new GridView(*document_, this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    // The filter bar sits above the grid, hidden until Filter is chosen.
    filterBar_ = new FilterBar(texts, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(filterBar_);
    column->addWidget(grid_, 1);

    look_ = new GridLook(*document_, prompts, texts, *grid_, colors);
    headings_ = new HeadingController(*document_, prompts, texts, this);
    edits_ = new EditController(*document_, texts, *grid_, *look_);
    edits_->setHeadingController(headings_);
    sorts_ = new SortController(*document_, prompts, texts, this);
    sorts_->setHeadingController(headings_);
    finds_ = new FindController(*document_, prompts, texts, *grid_, *look_, *filterBar_);
    reshapes_ = new ReshapeController(*document_, prompts, texts, *grid_);
    summaries_ = new SummaryController(*document_, texts, this);
    profiles_ = new ProfileController(*document_, *finds_, this);
}

// The positions are read before the work because it may rebuild or resize the grid and move the
// bars. setValue() limits a position to the bar's new range, so if the work leaves a vertical
// maximum of 40, an old value of 90 ends at 40.
void DocumentView::keepingScroll(const std::function<void()>& work) {
    const int top = grid_->verticalScrollBar()->value();
    const int left = grid_->horizontalScrollBar()->value();
    work();
    grid_->verticalScrollBar()->setValue(top);
    grid_->horizontalScrollBar()->setValue(left);
}

}  // namespace qg
