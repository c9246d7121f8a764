// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/GridView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <algorithm>

#include "core/DataEdge.h"
#include "csv/Document.h"
#include "grid/CellDelegate.h"
#include "grid/FrozenPanes.h"
#include "grid/GridModel.h"

namespace qg {
namespace {

// Lets the user move, select, resize and edit in a grid whose current cell, selection and widths
// belong to Grid, not to Qt's view. Mouse, keys and headings call Grid, whose signals come back
// through syncStructure, syncWidths and syncCurrent to bring the view in line. The flag syncing_
// is set while the view follows the grid, so that its own change signals are not sent back as new
// moves. View rows and grid rows differ by the heading and the filter, so GridModel translates
// wherever one becomes the other. Drops, column fitting and menus leave as signals.
constexpr int kEdgeGrip = 3;  // pixels either side of a column edge that start a resize

}  // namespace

GridView::GridView(Document& doc, QWidget* parent)
    : QTableView(parent),
      grid_(&doc.grid()),
      model_(new GridModel(&doc.grid(), &doc.rowFilter(), this)) {
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    // The header is replaced before anything is set on or connected to horizontalHeader(), or that
    // work would go to the old header.
    setHorizontalHeader(new HeadingHeader(this));
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(Grid::DefaultColWidth);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // As in spreadsheets, a click only makes a cell current; a double click, F2 or typing edits.
    setReadOnly(false);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("StringGrid1"));
    followSystemFont();
    // A new system font is announced to the windows only; the grid's own font is set, so it
    // hears of it from its window.
    if (parent) parent->window()->installEventFilter(this);

    // The model was constructed first and is connected to the same grid signals. Qt runs directly
    // connected slots in the order of connection, so the model has finished its reset and its
    // column count is right when these slots run.
    connect(grid_, &Grid::structureChanged, this, &GridView::syncStructure);
    connect(grid_, &Grid::widthsChanged, this, &GridView::syncWidths);
    connect(grid_, &Grid::currentChanged, this, &GridView::syncCurrent);
    connect(grid_, &Grid::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            &GridView::columnFitWanted);
    // Headings select whole columns and rows of the grid's own selection, not the view's.
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        const Qt::Orientation o = header->orientation();
        // This removes every connection of the signal to the view, Qt's own whole column and row
        // selection included. It must stay above the connects below, which have the view as their
        // context object and would be cut as well.
        disconnect(header, &QHeaderView::sectionPressed, this, nullptr);
        disconnect(header, &QHeaderView::sectionEntered, this, nullptr);
        header->setSectionsClickable(true);
        connect(header, &QHeaderView::sectionPressed, this, [this, o](int section) {
            headingPressed(o, section, QApplication::keyboardModifiers() & Qt::ShiftModifier);
        });
        // The header emits this when the mouse enters a section with a button held down, so it
        // extends from the pressed heading as Shift does.
        connect(header, &QHeaderView::sectionEntered, this,
                [this, o](int section) { headingPressed(o, section, true); });
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QWidget::customContextMenuRequested, this,
                [this, o](const QPoint& pos) { headingMenu(o, pos); });
    }
    // A header is a scroll area and gets its mouse events through its viewport, so the filter for
    // heading drags sits there.
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    // Carries a resize made in the header to the grid. The grid answers with its own signal, and
    // the comparison of widths ends the round there.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        if (!syncing_ && grid_->colWidth(c) != size) grid_->setColWidth(c, size);
    });
    syncStructure();
}

void GridView::setColors(Color line1, Color line2, Color font) {
    line1_ = line1;
    line2_ = line2;
    font_ = font;
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void GridView::setRowNumbers(bool on) {
    rowNumbers_ = on;
    verticalHeader()->setVisible(on);
}

int GridView::rowHeightForFont() const {
    // Cell text starts two pixels below the row's top.
    return std::max(Grid::DefaultRowHeight, fontMetrics().height() + 2);
}

void GridView::setChosenFont(const std::optional<QFont>& font) {
    chosenFont_ = font;
    followSystemFont();
}

// The font is set first, because rowHeightForFont() measures the view's current font. All rows
// share the one default height, and the heading is a pixel taller.
void GridView::followSystemFont() {
    setFont(chosenFont_ ? *chosenFont_ : QApplication::font());
    const int height = rowHeightForFont();
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height + 1);
}

// The label is made when it is first needed and then reused; an empty text hides it.
void GridView::setColumnsNote(const QString& text) {
    if (!note_) {
        note_ = new QLabel(this);
        note_->setObjectName(QStringLiteral("ColumnsNote"));
        note_->setAutoFillBackground(true);
        note_->setFrameShape(QFrame::StyledPanel);
        note_->setWordWrap(true);
    }
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
    placeNote();
}

// The width is fixed before the height, since the height of wrapped text depends on it.
// QRect::bottom() is the last pixel inside: with an area from 20 to 119 and a note 30 high, the
// top is 119 + 1 - 30 = 90, and the note ends on 119.
void GridView::placeNote() {
    if (!note_ || note_->isHidden()) return;
    // A child of the view, not of the viewport, so that it stays put while the cells scroll.
    const QRect area = viewport()->geometry();
    note_->setFixedWidth(std::max(1, area.width()));
    note_->setFixedHeight(note_->heightForWidth(area.width()));
    note_->move(area.left(), area.bottom() + 1 - note_->height());
    note_->raise();
}

void GridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeNote();
    if (frozen_) frozen_->layout();
}

// Qt calls this when headers or scroll ranges change, without a resize of the view, so the frozen
// panes are laid out here as well.
void GridView::updateGeometries() {
    QTableView::updateGeometries();
    if (frozen_) frozen_->layout();
}

// The panes are created on the first call and kept. Their callback runs when an editor in a pane
// closes: the view takes the focus back, and Enter moves down just as closeEditor does for the
// view's own editors.
void GridView::freezePanes(int rows, int cols) {
    if (!frozen_) {
        frozen_ = new FrozenPanes(*this, [this](QAbstractItemDelegate::EndEditHint hint) {
            setFocus();
            if (hint == QAbstractItemDelegate::SubmitModelCache) moveBelow();
        });
    }
    frozen_->freeze(rows, cols);
    viewport()->update();
}

int GridView::frozenRows() const {
    return frozen_ ? frozen_->rows() : 0;
}

int GridView::frozenCols() const {
    return frozen_ ? frozen_->cols() : 0;
}

// Qt knows nothing of the frozen panes, so its own scrolling runs first and is then corrected in
// each direction separately. A cell in a frozen row but a scrolling column gets its old vertical
// position back and keeps the horizontal scroll.
void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!frozen_ || !frozen_->active() || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A frozen cell is always in view: its own direction does not scroll for it.
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    const int x = across->value(), y = down->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < frozen_->cols()) across->setValue(x);
    if (index.row() < frozen_->rows()) down->setValue(y);
    // A cell that scrolls must show beside the frozen part, not under it.
    if (index.column() >= frozen_->cols())
        while (across->value() > across->minimum() &&
               columnViewportPosition(index.column()) < frozen_->frozenWidth())
            across->setValue(across->value() - 1);
    // A scroll bar step may be a whole row or a single pixel, depending on the scroll mode, so the
    // bar goes back one step at a time and the position is measured again. The minimum ends the
    // loop when the cell cannot be brought clear.
    if (index.row() >= frozen_->rows())
        while (down->value() > down->minimum() &&
               rowViewportPosition(index.row()) < frozen_->frozenHeight())
            down->setValue(down->value() - 1);
}

void GridView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ApplicationFontChange) followSystemFont();
    QTableView::changeEvent(event);
}

// Sees the events of the parent's window and of both header viewports. Returning true keeps a
// mouse event from the header, which then neither selects nor resizes for it.
bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ApplicationFontChange && watched != this) followSystemFont();
    if (watched == horizontalHeader()->viewport() && headingDragEvent(Qt::Horizontal, event))
        return true;
    if (watched == verticalHeader()->viewport() && headingDragEvent(Qt::Vertical, event))
        return true;
    return QTableView::eventFilter(watched, event);
}

// A column selection counts as whole whether it starts at the heading or just below it: with one
// heading row, a top of 0 or 1 will do, as long as it reaches the last row. For rows the section
// is a view row and must be translated before it is compared.
bool GridView::inWholeSelection(Qt::Orientation orientation, int section) const {
    const CellRange sel = grid_->selection();
    if (orientation == Qt::Horizontal)
        return section >= sel.left && section <= sel.right && sel.top <= grid_->fixedRows() &&
               sel.bottom == grid_->rowCount() - 1;
    const int row = model_->gridRow(section);
    return row >= sel.top && row <= sel.bottom && sel.left == 0 &&
           sel.right == grid_->colCount() - 1;
}

// Boundary b lies before section b, and the header's count stands for the end. For a section 3
// that starts at 200 and is 100 wide, the middle is 250: 240 gives boundary 3 and 260 gives 4.
// Where there is no section, a negative position gives 0 and any other the end.
int GridView::boundaryAt(Qt::Orientation orientation, const QPoint& pos) const {
    const QHeaderView* header =
        orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    const int along = orientation == Qt::Horizontal ? pos.x() : pos.y();
    const int section = header->logicalIndexAt(along);
    if (section < 0) return along < 0 ? 0 : header->count();
    const int middle = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    return along > middle ? section + 1 : section;
}

void GridView::showDropLine(Qt::Orientation orientation, int boundary) {
    if (!dropLine_) {
        dropLine_ = new QWidget(this);
        dropLine_->setObjectName(QStringLiteral("DropLine"));
        dropLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
        dropLine_->setAutoFillBackground(true);
        dropLine_->setBackgroundRole(QPalette::Highlight);
    }
    const QHeaderView* header =
        orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    const int n = header->count();
    // The end boundary has no section of its own, so its place is the far edge of the last one.
    // The line is 3 pixels thick with its middle on the boundary, hence the - 1 below.
    const int at = boundary < n
                       ? header->sectionViewportPosition(boundary)
                       : header->sectionViewportPosition(n - 1) + header->sectionSize(n - 1);
    const QRect area = viewport()->geometry();
    if (orientation == Qt::Horizontal)
        dropLine_->setGeometry(area.left() + at - 1, 0, 3, area.bottom() + 1);
    else
        dropLine_->setGeometry(0, area.top() + at - 1, area.right() + 1, 3);
    dropLine_->show();
    dropLine_->raise();
}

// A press on a heading of selected whole columns (or a number of selected whole rows) and a
// drag move them, through the same steps as the keys; a press without a drag selects that one
// column or row, as a press elsewhere does.
bool GridView::headingDragEvent(Qt::Orientation orientation, QEvent* event) {
    const QHeaderView* header =
        orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint pos = mouse->position().toPoint();
            const int section =
                header->logicalIndexAt(orientation == Qt::Horizontal ? pos.x() : pos.y());
            // False passes the press on to the header, whose sectionPressed then selects as usual.
            // A read-only view, a held modifier or a heading outside the selected whole columns or
            // rows therefore never starts a move.
            if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier ||
                section < 0 || editTriggers() == NoEditTriggers ||
                !inWholeSelection(orientation, section))
                return false;
            // Not on a column's edge, where a drag resizes it.
            if (orientation == Qt::Horizontal) {
                const int edge = header->sectionViewportPosition(section);
                if (pos.x() - edge <= kEdgeGrip ||
                    edge + header->sectionSize(section) - pos.x() <= kEdgeGrip)
                    return false;
            }
            // The press is swallowed, so the header does not report it and the selection stays
            // whole for the drag. What the press means is settled on release.
            headingDrag_ = HeadingDrag{orientation, section, pos, false};
            return true;
        }
        case QEvent::MouseMove: {
            if (!headingDrag_ || headingDrag_->orientation != orientation) return false;
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Once the pointer has gone the drag distance it stays a drag, even if it comes back
            // to where it started.
            if (!headingDrag_->moving &&
                (pos - headingDrag_->start).manhattanLength() >= QApplication::startDragDistance())
                headingDrag_->moving = true;
            if (headingDrag_->moving) showDropLine(orientation, boundaryAt(orientation, pos));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!headingDrag_ || headingDrag_->orientation != orientation) return false;
            // The state is copied and cleared before anything is emitted, so that slots reacting
            // to the drop find no drag in progress.
            const HeadingDrag drag = *headingDrag_;
            headingDrag_.reset();
            if (dropLine_) dropLine_->hide();
            if (!drag.moving) {
                headingPressed(orientation, drag.section, false);
                return true;
            }
            // The boundary counts the header's sections, so for rows it is a place among view
            // rows, not a grid row.
            const int boundary =
                boundaryAt(orientation, static_cast<QMouseEvent*>(event)->position().toPoint());
            if (orientation == Qt::Horizontal)
                emit columnsDropped(boundary);
            else
                emit rowsDropped(boundary);
            return true;
        }
        default:
            return false;
    }
}

void GridView::setFindHighlight(bool on) {
    if (findHighlight_ == on) return;
    findHighlight_ = on;
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

// A row hidden by the filter is left alone. The leftmost visible column is used as the target, so
// that only the vertical position needs to change; columnAt gives -1 where there is no column,
// which becomes 0. Geometries are updated first, since scrollTo depends on current scroll ranges.
void GridView::showRow(int gridRow) {
    const int v = model_->viewRow(gridRow);
    if (v < 0) return;
    const int col = std::max(0, columnAt(0));
    updateGeometries();
    scrollTo(model_->index(v, col));
}

void GridView::showColumn(int col) {
    if (col < 0 || col >= model_->columnCount() || model_->rowCount() == 0) return;
    const int v = std::max(0, rowAt(0));
    updateGeometries();
    scrollTo(model_->index(v, col));
}

// A point on no cell gives (-1, -1), so callers test x before they use the result. A valid result
// has a grid row, not a view row.
QPoint GridView::cellAt(const QPoint& viewportPos) const {
    const QModelIndex i = indexAt(viewportPos);
    if (!i.isValid()) return {-1, -1};
    return {i.column(), model_->gridRow(i.row())};
}

// Widths come before the current cell, because syncCurrent scrolls to that cell and needs the
// columns in their final places.
void GridView::syncStructure() {
    horizontalHeader()->setVisible(grid_->fixedRows() == 1);
    syncWidths();
    syncCurrent();
}

void GridView::syncWidths() {
    // A header that repaints after each resized section works out where that section lies,
    // which costs time in the number of columns: with many columns, setting them one by one
    // was quadratic. So the header takes all widths quietly, then the view is laid out once.
    QHeaderView* header = horizontalHeader();
    const bool updates = header->updatesEnabled();
    syncing_ = true;
    header->setUpdatesEnabled(false);
    {
        // With the header's signals blocked, the view does not hear of the new sizes either, so
        // updateGeometries() and both repaints below are needed to show them.
        const QSignalBlocker quiet(header);
        const std::vector<int>& widths = grid_->colWidths();
        // The two counts can differ: the model may show fewer columns than the grid has, and the
        // grid may hold fewer widths than it has columns.
        const int n = std::min(header->count(), static_cast<int>(widths.size()));
        for (int c = 0; c < n; ++c)
            header->resizeSection(c, std::max(0, widths[static_cast<std::size_t>(c)]));
    }
    header->setUpdatesEnabled(updates);
    syncing_ = false;
    updateGeometries();
    header->viewport()->update();
    viewport()->update();
}

// When the filter hides the grid's current row, or its column is not shown, the target is an
// invalid index: the view then has no current cell and does not scroll, while the grid keeps its
// own.
void GridView::syncCurrent() {
    const int viewRow = model_->viewRow(grid_->row());
    const QModelIndex target = viewRow >= 0 ? model_->index(viewRow, grid_->col()) : QModelIndex();
    syncing_ = true;
    if (currentIndex() != target) {
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    syncing_ = false;
    if (target.isValid()) scrollTo(target);
    horizontalHeader()->viewport()->update();
    viewport()->update();
}

// Moves that Qt makes itself, such as arrow keys and Tab, reach the grid here. Moves that came
// from the grid stop at syncing_, and an invalid index, as after a model reset, does not touch the
// grid's current cell.
void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_ || !current.isValid()) return;
    const bool extend = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    grid_->moveCurrent(current.column(), model_->gridRow(current.row()), extend);
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) {
        int dc = 0, dr = 0;
        switch (cursorAction) {
            case MoveUp:
                dr = -1;
                break;
            case MoveDown:
                dr = 1;
                break;
            case MoveLeft:
                dc = -1;
                break;
            case MoveRight:
                dc = 1;
                break;
            default:
                break;
        }
        if (dc != 0 || dr != 0) {
            // The last argument is the first row below the heading, held to the last row: a grid
            // with nothing but its heading row gives min(1, 0) = 0. The result is in grid rows and
            // is translated back, and Qt makes it current, which brings it to the grid through
            // currentChanged.
            const QPoint to = dataEdge(*grid_, grid_->col(), grid_->row(), dc, dr,
                                       std::min(grid_->fixedRows(), grid_->rowCount() - 1));
            return model_->index(model_->viewRow(to.y()), to.x());
        }
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void GridView::moveBelow() {
    const int below = grid_->row() + 1;
    if (below < grid_->rowCount()) grid_->moveCurrent(grid_->col(), below, false);
}

// The edit triggers also serve as the read-only state: Backspace and heading drags test them for
// NoEditTriggers. Other triggers for an editable view must therefore not be empty.
void GridView::setReadOnly(bool on) {
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    if (frozen_) frozen_->setEditTriggers(editTriggers());
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter of the keypad carries KeypadModifier, which is masked out so that both keys act
    // alike. While a cell is being edited, Enter is left to the editor.
    if (enter && state() != EditingState &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        moveBelow();
        event->accept();
        return;
    }
    // Backspace empties the cell and starts typing in it, as in spreadsheets.
    if (event->key() == Qt::Key_Backspace && state() != EditingState &&
        editTriggers() != NoEditTriggers && currentIndex().isValid() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const QModelIndex current = currentIndex();
        model_->setData(current, QString(), Qt::EditRole);
        edit(current, EditKeyPressed, event);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // The editor's Enter: the text is committed, and the next row's cell is ready for typing.
    if (hint == QAbstractItemDelegate::SubmitModelCache) moveBelow();
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A frozen cell is edited where it shows, in its pane above the scrolled cells.
    if (frozen_ && frozen_->paneOf(index)) return frozen_->edit(index, trigger, event);
    if (!QTableView::edit(index, trigger, event)) return false;
    // F2 and a double click go on with the text as it is, the cursor after it; a typed
    // character replaces the whole text (the editor starts with everything selected).
    if (trigger == EditKeyPressed || trigger == DoubleClicked) {
        // A newly opened editor takes the focus, so it is found as the focus widget. An editor of
        // another kind fails the cast and is left as it is.
        if (auto* editor = qobject_cast<QLineEdit*>(focusWidget())) {
            editor->deselect();
            editor->end(false);
        }
    }
    return true;
}

// Returns the column whose right edge is within reach, or -1. With edges at 100 and 200, both x =
// 198 and x = 202 give the column ending at 200, so a grip just right of an edge still resizes the
// column on its left. Right of the last column, that column is tried. If two edges are in reach,
// the lower column wins.
int GridView::columnEdgeAt(int x) const {
    // Only the columns either side of the point can have an edge within reach of it.
    int c = columnAt(x);
    if (c < 0) c = horizontalHeader()->count() - 1;
    for (int candidate : {c - 1, c, c + 1}) {
        if (candidate < 0 || candidate >= horizontalHeader()->count()) continue;
        const int edge = columnViewportPosition(candidate) + columnWidth(candidate);
        if (std::abs(x - edge) <= kEdgeGrip) return candidate;
    }
    return -1;
}

bool GridView::inSelection(const QPoint& cell) const {
    const CellRange sel = grid_->selection();
    return cell.x() >= sel.left && cell.x() <= sel.right && cell.y() >= sel.top &&
           cell.y() <= sel.bottom;
}

// The anchor is the heading last pressed without extending, and it stays put while the selection
// grows. A press on column 5 and a Shift press on 2 select 2 to 5; a further Shift press on 7
// selects 5 to 7. Columns are selected from row 0, the heading row included. For rows the anchor
// is a grid row, so it does not depend on the view's numbering.
void GridView::headingPressed(Qt::Orientation orientation, int section, bool extend) {
    const int lastCol = grid_->colCount() - 1, lastRow = grid_->rowCount() - 1;
    if (orientation == Qt::Horizontal) {
        if (!extend) headingAnchor_ = section;
        grid_->select(
            {std::min(headingAnchor_, section), 0, std::max(headingAnchor_, section), lastRow},
            section, grid_->row());
    } else {
        const int row = model_->gridRow(section);
        if (!extend) headingAnchor_ = row;
        grid_->select({0, std::min(headingAnchor_, row), lastCol, std::max(headingAnchor_, row)},
                      grid_->col(), row);
    }
}

void GridView::headingMenu(Qt::Orientation orientation, const QPoint& pos) {
    QHeaderView* header = orientation == Qt::Horizontal ? horizontalHeader() : verticalHeader();
    const int section = header->logicalIndexAt(pos);
    if (section < 0) return;
    // A heading outside the selection selects its column or row first, as a left click would.
    const QPoint cell = orientation == Qt::Horizontal
                            ? QPoint(section, grid_->row())
                            : QPoint(grid_->col(), model_->gridRow(section));
    const CellRange sel = grid_->selection();
    const bool whole = orientation == Qt::Horizontal
                           ? sel.top <= grid_->fixedRows() && sel.bottom == grid_->rowCount() - 1
                           : sel.left == 0 && sel.right == grid_->colCount() - 1;
    // Being inside the selection is not enough: if only a few cells of a column are selected, its
    // heading still selects the whole column, so that the menu acts on what was clicked.
    if (!inSelection(cell) || !whole) headingPressed(orientation, section, false);
    emit contextMenuWanted(header->mapToGlobal(pos));
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
    QPoint global = event->globalPos();
    // The menu key has no mouse position of its own, so the menu opens at the middle of the
    // current cell if that has a visible place.
    if (event->reason() != QContextMenuEvent::Mouse) {
        const QRect r = visualRect(currentIndex());
        if (r.isValid()) global = viewport()->mapToGlobal(r.center());
    }
    emit contextMenuWanted(global);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QPoint cell = cellAt(pos);
    if (event->button() == Qt::LeftButton) {
        // The edge is tested before the cell, and the press ends here, so starting a resize leaves
        // the current cell and the selection as they were.
        const int edge = columnEdgeAt(pos.x());
        if (edge >= 0) {
            resizingColumn_ = edge;
            resizeStartX_ = pos.x();
            resizeStartWidth_ = columnWidth(edge);
            return;
        }
        if (cell.x() >= 0) {
            syncing_ = true;
            if (event->modifiers() & Qt::ShiftModifier)
                grid_->moveCurrent(cell.x(), cell.y(), true);
            else
                grid_->pressCell(cell.x(), cell.y());
            syncing_ = false;
            dragging_ = true;
        }
    } else if (event->button() == Qt::RightButton && cell.x() >= 0) {
        // A right click inside the selection keeps it for the context menu.
        if (inSelection(cell)) return;
        syncing_ = true;
        grid_->pressCell(cell.x(), cell.y());
        syncing_ = false;
    }
    // The grid has the press already. The base class now makes the same cell current in the view,
    // and without the flag currentChanged would hand it to the grid as a second move.
    syncing_ = true;
    QTableView::mousePressEvent(event);
    syncing_ = false;
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (resizingColumn_ >= 0) {
        // The width is worked out from where the drag began, not from the last move, so nothing
        // adds up on the way. From width 80 at x = 300, moving to 250 gives 30, and moving to 200
        // gives -20, which is held at 0.
        grid_->setColWidth(resizingColumn_,
                           std::max(0, resizeStartWidth_ + pos.x() - resizeStartX_));
        return;
    }
    if (event->buttons() == Qt::NoButton)
        viewport()->setCursor(columnEdgeAt(pos.x()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    emit mouseMovedOverCells(pos.x(), pos.y());
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        // Dragging grows the selection from the pressed cell; past the edge, the edge cell.
        const QRect area = viewport()->rect();
        const QPoint inside(std::clamp(pos.x(), area.left(), area.right()),
                            std::clamp(pos.y(), area.top(), area.bottom()));
        const QPoint cell = cellAt(inside);
        // Even a point inside the viewport may lie past the last row or column; the selection then
        // stays as it is. Returning without the base class keeps Qt's own drag handling out of it.
        if (cell.x() >= 0) grid_->moveCurrent(cell.x(), cell.y(), true);
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    // The base class did not see the press that began the resize, so it is not given the release
    // either.
    if (resizingColumn_ >= 0) {
        resizingColumn_ = -1;
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

bool GridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The tooltip shows the whole text of the cell under the mouse; empty cells show none.
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint cell = cellAt(help->pos());
        const QString text = cell.x() >= 0 ? grid_->cell(cell.x(), cell.y()) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // On a column's edge (where a drag resizes it) a double click fits the column.
        const int edge = columnEdgeAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        if (edge >= 0) {
            emit columnFitWanted(edge);
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

void GridView::fillSelectionWith(const QString& text) {
    emit fillSelectionWanted(text);
}

void GridView::setRightAligned(std::vector<char> columns) {
    // An unchanged list costs no repaint, so callers may pass it as often as they like.
    if (columns == rightAligned_) return;
    rightAligned_ = std::move(columns);
    viewport()->update();
}

}  // namespace qg
