// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/GridLook.h"

#include <QFont>
#include <QLocale>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "core/UiTexts.h"
#include "core/values/ColumnReading.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "platform/Prompts.h"

namespace qg {

GridLook::GridLook(Document& doc, Prompts& prompts, const UiTexts& texts, GridView& view,
                   GridColors& colors)
    : QObject(&view), doc_(doc), prompts_(prompts), texts_(texts), view_(view), colors_(colors) {
    connect(&doc_.grid(), &Grid::clicked, this, [this] { setFindHighlight(false); });
    connect(&view_, &GridView::mouseMovedOverCells, this, &GridLook::showCellHint);
    connect(view_.gridModel(), &GridModel::shownColumnsChanged, this, &GridLook::noteShownColumns);
    // The signal tells of later changes only, so the note is set once for the columns shown now.
    noteShownColumns();
    // Widths are not changed under a job that reads them; the window's size is caught up after.
    connect(&doc_.jobs(), &JobRunner::busyChanged, this, [this](bool busy) {
        // fitColumns() returns at once while a job is busy; this makes up for calls skipped
        // meanwhile.
        if (!busy) fitColumns();
    });
    // Many changes in a row (a paste, a file read) are recognised once.
    recognise_ = new QTimer(this);
    recognise_->setSingleShot(true);
    // A zero interval fires when control is back in the event loop, and starting a waiting timer
    // again only restarts it, so a burst of changes ends in one run.
    recognise_->setInterval(0);
    connect(recognise_, &QTimer::timeout, this, &GridLook::recogniseNumberColumns);
    connect(&doc_, &Document::cellsChanged, this, [this] {
        if (alignNumbers_) recognise_->start();
    });
}

void GridLook::setAlignNumbersRight(bool on) {
    alignNumbers_ = on;
    recogniseNumberColumns();
}

// Builds one flag per column for the view. With alignment off the list stays empty, which is how
// setAlignNumbersRight(false) takes the earlier flags back.
void GridLook::recogniseNumberColumns() {
    const Grid& grid = doc_.grid();
    std::vector<char> right;
    if (alignNumbers_) {
        // A sample of each column says its kind; fewer cells each when there are many columns,
        // so that a change of the cells never holds the window up.
        const int cols = std::max(1, grid.colCount());
        // Ten columns would give 20000 cells each and are held to 2048; 1000 columns give 200;
        // 10000 would give 20 and are raised to 32. The max above avoids dividing by zero in an
        // empty grid.
        const auto sample = static_cast<std::size_t>(std::clamp(200000 / cols, 32, 2048));
        const ValueConventions prefer =
            ValueConventions::forFile(static_cast<char>(doc_.separator().toLatin1()));
        // toLatin1() yields 0 for a separator outside Latin-1, and that 0 is then what forFile()
        // was given.
        for (int c = 0; c < grid.colCount(); ++c)
            right.push_back(recogniseColumn(grid, c, prefer, sample).isNumber());
    }
    view_.setRightAligned(std::move(right));
}

void GridLook::noteShownColumns() {
    const GridModel& model = *view_.gridModel();
    // The empty string takes an earlier note away once every column fits.
    view_.setColumnsNote(model.columnsCutShort()
                             ? texts_.text("toomanycolumns")
                                   .arg(QLocale().toString(model.shownColumns()),
                                        QLocale().toString(doc_.grid().colCount()))
                             : QString());
}

void GridLook::fitColumns() {
    if (!autoResize_ || doc_.jobs().busy()) return;
    Grid& grid = doc_.grid();
    const int n = grid.colCount();
    const int w = view_.width();
    std::vector<int> widths(static_cast<std::size_t>(n), w / n);
    // A view 825 wide with four columns gives 206 each, and the last one 181 after giving up 25
    // pixels.
    widths.back() -= 25;
    grid.setColWidths(widths);
}

void GridLook::applyAutoResize(bool on) {
    // The flag is set first because fitColumns() checks it. Switching off leaves the widths as
    // they are.
    autoResize_ = on;
    fitColumns();
}

void GridLook::setRowNumbers(bool on) {
    view_.setRowNumbers(on);
}

void GridLook::setGridFont(const QString& description) {
    QFont font;
    if (!description.trimmed().isEmpty() && font.fromString(description.trimmed()))
        view_.setChosenFont(font);
    else
        view_.setChosenFont(std::nullopt);
}

void GridLook::setColors(const GridColors& colors) {
    // colors_ is a reference, so this assignment also changes the colours for whoever shares the
    // object.
    colors_ = colors;
    view_.setColors(colors_.line1, colors_.line2, colors_.font);
}

void GridLook::chooseLine1Color() {
    // Without a colour from the prompt nothing changes; otherwise the other two colours are passed
    // on as they are.
    if (const auto color = prompts_.chooseColor(&view_))
        setColors({*color, colors_.line2, colors_.font});
}

void GridLook::chooseLine2Color() {
    if (const auto color = prompts_.chooseColor(&view_))
        setColors({colors_.line1, *color, colors_.font});
}

void GridLook::chooseFontColor() {
    if (const auto color = prompts_.chooseColor(&view_))
        setColors({colors_.line1, colors_.line2, *color});
}

void GridLook::defaultColors() {
    setColors(GridColors());
}

void GridLook::setFindHighlight(bool on) {
    findHighlight_ = on;
    view_.setFindHighlight(on);
}

void GridLook::showCellHint(int x, int y) {
    const QPoint cell = view_.cellAt(QPoint(x, y));
    // Moves within one cell leave its tooltip up; only a change of cell hides it.
    if (cell != lastHintCell_) {
        QToolTip::hideText();
        lastHintCell_ = cell;
    }
}

}  // namespace qg
