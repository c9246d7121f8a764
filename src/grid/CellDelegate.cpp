// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/CellDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "grid/CellStyle.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "platform/SystemColors.h"

namespace qg {
namespace {

// Paints the grid's body cells and its heading row, and handles the special Enter keys of the cell
// editor. Both painters collect the view's current state into a style input, let cellStyle decide
// the colours and marks, and pass the result to one shared fill-and-text routine. Nothing is
// cached between paints, so a changed colour or selection shows at the next repaint. Styles are
// worked out in grid rows, where the heading counts as row 0, so a body row is translated from its
// model row first.
constexpr Color kFoundYellow = 0x0000FFFF;

// The Active colour group is read even while the window is inactive, so the cells do not change
// colour when another window takes the focus.
GridTheme gridTheme(const QPalette& palette) {
    GridTheme theme;
    theme.base = fromQColor(palette.color(QPalette::Active, QPalette::Base));
    theme.text = fromQColor(palette.color(QPalette::Active, QPalette::Text));
    theme.window = fromQColor(palette.color(QPalette::Active, QPalette::Window));
    theme.windowText = fromQColor(palette.color(QPalette::Active, QPalette::WindowText));
    return theme;
}

CellStyle styleFor(const GridView* view, int col, int row) {
    const Grid* g = view->grid();
    CellStyleInput in;
    in.col = col;
    in.row = row;
    in.fixedRows = g->fixedRows();
    in.isCurrent = g->col() == col && g->row() == row;
    const CellRange sel = g->selection();
    // The bounds are inclusive on all four sides: a selection from column 1 to 3 and row 2 to 2
    // takes in three cells.
    in.inRange =
        g->hasRange() && col >= sel.left && col <= sel.right && row >= sel.top && row <= sel.bottom;
    in.findHighlight = view->findHighlight();
    in.line1 = view->line1();
    in.line2 = view->line2();
    in.font = view->fontColor();
    in.theme = gridTheme(view->palette());
    return cellStyle(in);
}

// Ordinary painting comes first and the found mark goes over it. The second fill hides the first
// text completely, and the bold text then uses fontColor, the view's own setting, instead of
// style.text, which cellStyle may have replaced for a different background.
void paintStyledCell(QPainter* painter, const QRect& rect, const QString& text,
                     const CellStyle& style, Color fontColor, bool right) {
    painter->fillRect(rect, toQColor(style.background));
    painter->setPen(toQColor(style.text));
    drawCellText(painter, rect, text, false, right);
    if (style.found) {
        painter->fillRect(rect, toQColor(kFoundYellow));
        painter->setPen(toQColor(fontColor));
        drawCellText(painter, rect, text, true, right);
    }
}

}  // namespace

void drawCellText(QPainter* painter, const QRect& rect, const QString& text, bool found,
                  bool right) {
    if (text.isEmpty()) return;
    // A cell of several lines shows them on one line, each break marked, so that it is not taken
    // for one line of text.
    QString line = text;
    // The pair has to be replaced before the single characters, or one Windows line break would
    // show two marks: "a\r\nb" must become one mark between a and b.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\u21B5"))
        .replace(QLatin1Char('\r'), QChar(0x21B5))
        .replace(QLatin1Char('\n'), QChar(0x21B5));
    line.replace(QChar(0), QChar(0x2400));  // a NUL shown as its symbol, the cell unchanged
    // The font and the clip set below are undone by restore(), so the caller's later drawing is
    // unaffected.
    painter->save();
    QFont font = painter->font();
    if (right) {
        // Against the right edge a long number is cut at its left, inside the cell.
        font.setBold(found);
        painter->setFont(font);
        // Intersecting keeps whatever clip the painter already has and narrows it to this cell;
        // replacing it could let text out of the area being repainted.
        painter->setClipRect(rect, Qt::IntersectClip);
        const int inset = found ? 1 : 2;
        // Only the width is reduced, so the left edge stays and the text ends short of the right
        // one: a cell 100 pixels wide gives an area of 98, or 99 for the found mark.
        const QRect area(rect.left(), rect.top() + inset, rect.width() - inset, rect.height());
        painter->drawText(area, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, line);
    } else if (found) {
        font.setBold(true);
        painter->setFont(font);
        // The width is far larger than a cell so that the text rectangle does not cut the line.
        // With no clip set in this branch, a long found text can run on past its cell.
        const QRect area(rect.left() + 1, rect.top() + 1, 100000, rect.height());
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
    } else {
        painter->setClipRect(rect, Qt::IntersectClip);
        const QRect area(rect.left() + 2, rect.top() + 2, 100000, rect.height());
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
    }
    painter->restore();
}

CellDelegate::CellDelegate(GridView* view) : QStyledItemDelegate(view), view_(view) {}

// Returning true ends the key's handling here, so neither the editor nor the base class sees it;
// everything else goes to the base class, which does the usual committing and closing. Ctrl is
// tested before Alt, so with both held the selection is filled.
bool CellDelegate::eventFilter(QObject* watched, QEvent* event) {
    // Alt+Enter in the editor breaks the line, as in spreadsheets; Enter alone still commits.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            if (auto* editor = qobject_cast<QLineEdit*>(watched)) {
                // Ctrl+Enter writes the typed text into every selected cell, as one step.
                const QString text = editor->text();
                // The text is copied out beforehand because closing gives the editor up. No
                // commitData is emitted here, so the typed text reaches the grid through the fill
                // alone.
                emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                view_->fillSelectionWith(text);
                return true;
            }
        }
        if (enter && (key->modifiers() & Qt::AltModifier)) {
            if (auto* editor = qobject_cast<QLineEdit*>(watched)) {
                // insert() works at the cursor and replaces any selected text, as typing a
                // character would.
                editor->insert(QStringLiteral("\n"));
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    // Stripes, current cell and selection are all judged by grid row, so the model's row number
    // cannot be used directly; the column is the same in both.
    const int row = view_->gridModel()->gridRow(index.row());
    const CellStyle style = styleFor(view_, index.column(), row);
    painter->save();
    painter->setFont(option.font);
    paintStyledCell(painter, option.rect, index.data().toString(), style, view_->fontColor(),
                    view_->rightAligned(index.column()));
    // The dotted focus rectangle of the current cell, while the grid has the focus. Drawn by hand:
    // some styles fill their focus frame, which would tint the found cell's yellow.
    if ((option.state & QStyle::State_HasFocus) && view_->hasFocus()) {
        QPen pen(toQColor(style.text));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

// With a minimum of 0 a column can be dragged down to no width. Turning off section highlighting
// and clicking leaves the heading's look to paintSection alone.
HeadingHeader::HeadingHeader(GridView* view) : QHeaderView(Qt::Horizontal, view), view_(view) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(0);
}

void HeadingHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const CellStyle style = styleFor(view_, logicalIndex, 0);
    painter->save();
    painter->setFont(view_->font());
    // A raised edge like the toolkit's heading cells.
    painter->fillRect(rect, toQColor(style.background));
    painter->setPen(palette().color(QPalette::Light));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(palette().color(QPalette::Dark));
    // The dark lines come after the light ones, so they own the two corners where both meet.
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    // The shared routine fills its rectangle again, so it gets one pixel less on each side to
    // spare the edge lines: a section 80 pixels wide leaves 78.
    paintStyledCell(painter, rect.adjusted(1, 1, -1, -1), view_->grid()->cell(logicalIndex, 0),
                    style, view_->fontColor(), false);
    painter->restore();
}

}  // namespace qg
