// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/FrozenPanes.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>

#include "core/Grid.h"
#include "grid/CellDelegate.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"

namespace qg {

// A pane: a table view that never takes the focus (keys stay with the grid) and can be asked
// to edit one of its cells.
class FrozenView : public QTableView {
  public:
    // The callback is kept for the pane's lifetime and called at every editor close without a
    // check, so it must hold a function.
    FrozenView(QWidget* parent, std::function<void(QAbstractItemDelegate::EndEditHint)> closed)
        : QTableView(parent), closed_(std::move(closed)) {}
    // The three-argument edit is protected in Qt's views; this opens it to FrozenPanes and returns
    // whether the view took the edit.
    bool editCell(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
        return QTableView::edit(index, trigger, event);
    }
    // A pane scrolls with the grid only, not to the current cell it shares with the grid.
    void scrollTo(const QModelIndex&, ScrollHint) override {}
    // Widths set quietly need the scroll ranges worked out again.
    using QTableView::updateGeometries;

  protected:
    // The base class closes the editor first, so the callback runs once the pane has finished with
    // it.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        QTableView::closeEditor(editor, hint);
        closed_(hint);
    }

  private:
    std::function<void(QAbstractItemDelegate::EndEditHint)> closed_;
};

FrozenPanes::FrozenPanes(GridView& view,
                         std::function<void(QAbstractItemDelegate::EndEditHint)> editorClosed)
    : QObject(&view), view_(view), editorClosed_(std::move(editorClosed)) {
    // Only the columns pane gets headings, as it alone reaches up over them; the two panes along
    // the top get row numbers.
    columnsPane_ = makePane("FrozenColumns", true, false);
    rowsPane_ = makePane("FrozenRows", false, true);
    cornerPane_ = makePane("FrozenCorner", false, true);
    // The panes scroll with the grid: the columns pane up and down, the rows pane sideways.
    connect(view_.verticalScrollBar(), &QScrollBar::valueChanged, columnsPane_->verticalScrollBar(),
            &QScrollBar::setValue);
    // The links run one way, from the grid to the panes. A wheel turn on a pane is therefore sent
    // to the grid in eventFilter() and comes back through these signals.
    connect(view_.horizontalScrollBar(), &QScrollBar::valueChanged,
            rowsPane_->horizontalScrollBar(), &QScrollBar::setValue);
    Grid* grid = view_.grid();
    for (auto signal : {&Grid::structureChanged, &Grid::widthsChanged})
        connect(grid, signal, this, [this] {
            // Hidden panes may keep old sizes, because freeze() brings the sizes up to date before
            // it shows them.
            if (!active()) return;
            syncSizes();
            layout();
            repaint();
        });
    connect(grid, &Grid::selectionChanged, this, [this] { repaint(); });
    connect(grid, &Grid::currentChanged, this, [this] { repaint(); });
    connect(grid, &Grid::cellChanged, this, [this] { repaint(); });
}

// Builds one hidden pane as a child of the grid, so Qt deletes it with the grid.
FrozenView* FrozenPanes::makePane(const char* name, bool headings, bool rowNumbers) {
    auto* pane = new FrozenView(
        &view_, [this](QAbstractItemDelegate::EndEditHint hint) { editorClosed_(hint); });
    pane->setObjectName(QString::fromLatin1(name));
    pane->setModel(view_.model());
    // This has to follow setModel(), which gives the view a new selection model of its own and
    // would undo the sharing.
    pane->setSelectionModel(view_.selectionModel());
    // Each pane has its own delegate: views sharing one would all receive its closeEditor signal,
    // also for editors they did not open.
    pane->setItemDelegate(new CellDelegate(&view_));
    if (headings) {
        // The header is replaced before the settings below, which would otherwise go to the header
        // being thrown away.
        pane->setHorizontalHeader(new HeadingHeader(&view_));
        pane->horizontalHeader()->setSectionsClickable(false);
    }
    // Hidden at first even with headings: syncSizes() later shows the header of the columns pane
    // when the grid shows its own.
    pane->horizontalHeader()->setVisible(false);
    pane->verticalHeader()->setVisible(rowNumbers);
    pane->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Allows rows as short as the grid's, where a larger minimum could make the pane's rows drift
    // from them.
    pane->verticalHeader()->setMinimumSectionSize(1);
    pane->verticalHeader()->setHighlightSections(false);
    pane->horizontalHeader()->setHighlightSections(false);
    pane->setFocusPolicy(Qt::NoFocus);
    pane->setFrameShape(QFrame::NoFrame);
    // A scroll bar that is not shown still has a range and a value, and those are what moves the
    // pane.
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setSelectionMode(QAbstractItemView::SingleSelection);
    pane->setWordWrap(false);
    pane->setCornerButtonEnabled(false);
    pane->setEditTriggers(view_.editTriggers());
    // Mouse and wheel events of a scroll area arrive at its viewport, so the filter goes there and
    // not on the pane itself.
    pane->viewport()->installEventFilter(this);
    pane->verticalHeader()->viewport()->installEventFilter(this);
    pane->hide();
    return pane;
}

// Negative counts become 0. When nothing is left to freeze, the panes are hidden and the grid
// keeps its scroll position.
void FrozenPanes::freeze(int rows, int cols) {
    rows_ = std::max(0, rows);
    cols_ = std::max(0, cols);
    if (!active()) {
        for (FrozenView* pane : {columnsPane_, rowsPane_, cornerPane_}) pane->hide();
        return;
    }
    // The frozen part starts at the first row and column, as the grid shows them unscrolled.
    view_.horizontalScrollBar()->setValue(0);
    view_.verticalScrollBar()->setValue(0);
    // Sizes come before layout(), which makes the panes visible, so they appear with the grid's
    // widths.
    syncSizes();
    layout();
}

// Counts only columns that exist: with cols_ at 3 and a model of two columns, two widths are
// added. cols_ itself is kept, so a column added later is frozen again.
int FrozenPanes::frozenWidth() const {
    int width = 0;
    for (int c = 0; c < cols_ && c < view_.model()->columnCount(); ++c)
        width += view_.columnWidth(c);
    return width;
}

// Rows are counted by their position in the view, the same numbering that paneOf() compares with
// rows_.
int FrozenPanes::frozenHeight() const {
    int height = 0;
    for (int r = 0; r < rows_ && r < view_.model()->rowCount(); ++r) height += view_.rowHeight(r);
    return height;
}

void FrozenPanes::syncSizes() {
    const QHeaderView* headings = view_.horizontalHeader();
    const int n = headings->count();
    for (FrozenView* pane : {columnsPane_, rowsPane_, cornerPane_}) {
        pane->setFont(view_.font());
        pane->setShowGrid(view_.showGrid());
        QHeaderView* header = pane->horizontalHeader();
        // The columns and corner panes show the frozen columns only; the rows pane all of them.
        // Quietly and only where a width differs: section by section, a header that updates
        // costs time in the number of columns for each one (as the grid's own does).
        const int upTo = pane == rowsPane_ ? std::min(n, header->count())
                                           : std::min({cols_, n, header->count()});
        // The earlier state is put back afterwards, so a header whose updates were already off
        // stays that way.
        const bool updates = header->updatesEnabled();
        header->setUpdatesEnabled(false);
        {
            // With signals blocked the pane does not hear of the new widths, hence the explicit
            // updateGeometries() after the loop. With cols_ at 2 and 500 columns, the rows pane
            // compares 500 widths and each other pane two.
            const QSignalBlocker quiet(header);
            for (int c = 0; c < upTo; ++c)
                if (header->sectionSize(c) != headings->sectionSize(c))
                    header->resizeSection(c, headings->sectionSize(c));
        }
        header->setUpdatesEnabled(updates);
        // Needed before the scroll values are copied below: a scroll bar clamps its value to its
        // range, and an old range could stop the rows pane short of the grid.
        pane->updateGeometries();
        // Row heights are passed on as one default size, not section by section like the widths.
        pane->verticalHeader()->setDefaultSectionSize(view_.verticalHeader()->defaultSectionSize());
    }
    // isHidden() reports an explicit hide only, while isVisible() would also be false as long as
    // the window is not shown yet.
    columnsPane_->horizontalHeader()->setVisible(!headings->isHidden());
    columnsPane_->horizontalHeader()->setFixedHeight(headings->height());
    const bool numbers = !view_.verticalHeader()->isHidden();
    for (FrozenView* pane : {rowsPane_, cornerPane_}) {
        pane->verticalHeader()->setVisible(numbers);
        pane->verticalHeader()->setFixedWidth(view_.verticalHeader()->width());
    }
    // The connections pass on changes only, so the present positions are copied here.
    columnsPane_->verticalScrollBar()->setValue(view_.verticalScrollBar()->value());
    rowsPane_->horizontalScrollBar()->setValue(view_.horizontalScrollBar()->value());
}

void FrozenPanes::layout() {
    if (!active()) return;
    const QRect area = view_.viewport()->geometry();  // in the grid's own coordinates
    // Frozen parts larger than the viewport are cut to it, so no pane sticks out of the grid.
    const int width = std::min(frozenWidth(), area.width());
    const int height = std::min(frozenHeight(), area.height());
    const int numbers = view_.verticalHeader()->isHidden() ? 0 : view_.verticalHeader()->width();
    // With the viewport at (40, 25), 600 by 400, a frame of 1 and numbers 39 wide, headings is 24.
    // The columns pane then starts at y 1 and is 424 high; the rows pane starts at x 1 and is 639
    // wide.
    const int headings = view_.horizontalHeader()->isHidden() ? 0 : area.top() - view_.frameWidth();
    // The columns pane reaches up over the headings; the rows pane left over the numbers.
    columnsPane_->setGeometry(area.left(), area.top() - headings, width, area.height() + headings);
    rowsPane_->setGeometry(area.left() - numbers, area.top(), area.width() + numbers, height);
    cornerPane_->setGeometry(area.left() - numbers, area.top(), width + numbers, height);
    columnsPane_->setVisible(cols_ > 0);
    rowsPane_->setVisible(rows_ > 0);
    cornerPane_->setVisible(rows_ > 0 && cols_ > 0);
    // The corner has to end on top, because the cells of the other two panes scroll beneath it.
    for (FrozenView* pane : {columnsPane_, rowsPane_, cornerPane_}) pane->raise();
    cornerPane_->raise();
}

void FrozenPanes::repaint() {
    if (!active()) return;
    for (FrozenView* pane : {columnsPane_, rowsPane_, cornerPane_}) {
        pane->viewport()->update();
        // The headings are painted on a viewport of their own, which updating the cells' viewport
        // does not reach.
        pane->horizontalHeader()->viewport()->update();
    }
}

// With one row and two columns frozen, (row 0, column 1) is in the corner, (0, 5) in the rows
// pane, (4, 1) in the columns pane, and (4, 5) in none.
FrozenView* FrozenPanes::paneOf(const QModelIndex& index) const {
    if (!active() || !index.isValid()) return nullptr;
    const bool row = index.row() < rows_, col = index.column() < cols_;
    if (row && col) return cornerPane_;
    if (row) return rowsPane_;
    if (col) return columnsPane_;
    return nullptr;
}

// Returns false for a cell that scrolls, which leaves its editing to the caller.
bool FrozenPanes::edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger,
                       QEvent* event) {
    FrozenView* pane = paneOf(index);
    return pane && pane->editCell(index, trigger, event);
}

// makePane() copies the grid's triggers once, so a later change has to come through here.
void FrozenPanes::setEditTriggers(QAbstractItemView::EditTriggers triggers) {
    for (FrozenView* pane : {columnsPane_, rowsPane_, cornerPane_}) pane->setEditTriggers(triggers);
}

// A press on a pane moves the grid's current cell as a press on the grid does; a drag grows the
// selection; the wheel scrolls the grid; a double click edits the cell in its pane.
bool FrozenPanes::eventFilter(QObject* watched, QEvent* event) {
    FrozenView* pane = nullptr;
    for (FrozenView* p : {columnsPane_, rowsPane_, cornerPane_})
        if (watched == p->viewport() || watched == p->verticalHeader()->viewport()) pane = p;
    if (!pane) return false;
    const bool onNumbers = watched == pane->verticalHeader()->viewport();
    Grid* grid = view_.grid();
    // Gives the column and the Grid's row, translated from the view's row by gridRow(). The column
    // is -1 on the row numbers or beside the last column, the row -1 below the last row.
    const auto cellAt = [&](const QPoint& pos) {
        const int viewRow =
            onNumbers ? pane->verticalHeader()->logicalIndexAt(pos.y()) : pane->rowAt(pos.y());
        const int col = onNumbers ? -1 : pane->columnAt(pos.x());
        return QPoint(col, viewRow < 0 ? -1 : view_.gridModel()->gridRow(viewRow));
    };
    switch (event->type()) {
        case QEvent::Wheel:
            QApplication::sendEvent(view_.viewport(), event);
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint cell = cellAt(mouse->position().toPoint());
            if (cell.y() < 0) return true;
            const bool press = event->type() == QEvent::MouseButtonPress;
            // A move without the left button is no drag and goes on to the pane.
            if (!press && !(mouse->buttons() & Qt::LeftButton)) return false;
            if (press && mouse->button() == Qt::RightButton) {
                const CellRange sel = grid->selection();
                const bool inside = cell.x() >= sel.left && cell.x() <= sel.right &&
                                    cell.y() >= sel.top && cell.y() <= sel.bottom;
                // A right click inside the selection keeps it for the menu; outside, the cell
                // under the mouse is pressed first. On a row number the column is -1, so column 0
                // is used.
                if (!inside) grid->pressCell(std::max(0, cell.x()), cell.y());
                emit view_.contextMenuWanted(mouse->globalPosition().toPoint());
                return true;
            }
            if (onNumbers) {  // a row number selects the whole row
                const int last = grid->colCount() - 1;
                // With five columns, a plain press on row 7 selects columns 0 to 4 of it and keeps
                // the current column. Shift or a drag extends the selection instead.
                if (press && !(mouse->modifiers() & Qt::ShiftModifier))
                    grid->select({0, cell.y(), last, cell.y()}, grid->col(), cell.y());
                else
                    grid->moveCurrent(grid->col(), cell.y(), true);
            } else if (cell.x() >= 0) {
                if (press && !(mouse->modifiers() & Qt::ShiftModifier))
                    grid->pressCell(cell.x(), cell.y());
                else
                    grid->moveCurrent(cell.x(), cell.y(), true);
            }
            // The panes refuse the focus, so a press gives it to the grid, where the keys are
            // handled.
            view_.setFocus();
            return true;
        }
        case QEvent::MouseButtonRelease:
            // The pane did not see the press, so it is not given the release either.
            return true;
        case QEvent::MouseButtonDblClick: {
            if (onNumbers) return true;
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = pane->indexAt(mouse->position().toPoint());
            // The mouse position is relative to this pane's viewport, so the pane and not the grid
            // has to find the index.
            if (index.isValid()) pane->editCell(index, QAbstractItemView::DoubleClicked, event);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace qg
