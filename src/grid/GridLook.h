// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include "core/Colors.h"

class QTimer;

namespace qg {

class Document;
class GridView;
class Prompts;
class UiTexts;

// How one document's grid looks: its colours and font, columns fitted to the view's width, row
// numbers, the mark of a cell found, and the note when the view cannot show every column. The
// cells are never touched, except for the column widths that autoresize sets.
class GridLook : public QObject {
    Q_OBJECT
  public:
    // colors is shared with whoever else paints the grid's look (the HTML export).
    GridLook(Document& doc, Prompts& prompts, const UiTexts& texts, GridView& view,
             GridColors& colors);

    // With autoResize on, the columns share the view's width.
    void fitColumns();
    bool autoResize() const { return autoResize_; }
    void setAutoResize(bool on) { autoResize_ = on; }
    // The Autoresize switch: on fits the columns at once.
    void applyAutoResize(bool on);
    // Shows or hides the row numbers; cells, exports and prints stay as they are.
    void setRowNumbers(bool on);
    // Draws the cells of number columns against their right edge, as the columns' kinds are
    // recognised (and again as the cells change); off, every cell starts at the left.
    void setAlignNumbersRight(bool on);
    bool alignNumbersRight() const { return alignNumbers_; }

    const GridColors& colors() const { return colors_; }
    void setColors(const GridColors& colors);
    // A font in QFont's text form for the grid; an empty or unreadable one leaves the grid on the
    // system font.
    void setGridFont(const QString& description);
    void chooseLine1Color();
    void chooseLine2Color();
    void chooseFontColor();
    void defaultColors();

    // The yellow mark of a cell found by Find (set by the search commands, gone at a click).
    bool findHighlight() const { return findHighlight_; }
    void setFindHighlight(bool on);
    // The mouse moved over the grid: the tooltip of the cell left behind goes.
    void showCellHint(int x, int y);
    // Says along the cells when the view cannot show every column.
    void noteShownColumns();

  private:
    Document& doc_;
    Prompts& prompts_;
    const UiTexts& texts_;
    GridView& view_;
    GridColors& colors_;
    void recogniseNumberColumns();

    bool autoResize_ = false;
    bool alignNumbers_ = false;
    QTimer* recognise_ = nullptr;
    bool findHighlight_ = false;
    QPoint lastHintCell_{0, 0};
};

}  // namespace qg
