// SPDX-License-Identifier: GPL-3.0-or-later
// A document with a couple of hundred thousand columns comes up: the view takes the widths in
// one pass (setting them one at a time was quadratic in the number of columns).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>

#include "core/Grid.h"
#include "grid/GridView.h"
#include "support/FormFixture.h"

namespace {

constexpr int kColumns = 200000;

int widthFor(int c) {
    return c % 7 == 0 ? 20 + c % 300 : qg::Grid::DefaultColWidth;
}

}  // namespace

TEST(ManyColumns, TheViewTakesEveryWidthAndFindsEdgesNearThePointer) {
    qg::Grid grid;
    qg::GridView view(&grid);
    view.resize(800, 300);
    view.show();
    grid.setColCount(kColumns);
    std::vector<int> widths(kColumns);
    for (int c = 0; c < kColumns; ++c) widths[size_t(c)] = widthFor(c);
    grid.setColWidths(widths);
    QApplication::processEvents();

    QHeaderView* header = view.horizontalHeader();
    ASSERT_EQ(header->count(), kColumns);
    for (int c : {0, 1, 7, 14, 70000, kColumns - 7, kColumns - 1})
        EXPECT_EQ(header->sectionSize(c), widthFor(c)) << c;
    qint64 total = 0;
    for (int w : widths) total += w;
    EXPECT_EQ(header->length(), total);

    // The last column's far end is reachable and a cell far out is shown.
    grid.setCol(kColumns - 1);
    QApplication::processEvents();
    EXPECT_EQ(view.currentIndex().column(), kColumns - 1);
    const QRect cell = view.visualRect(view.currentIndex());
    EXPECT_TRUE(view.viewport()->rect().intersects(cell));

    // One width changed by itself reaches the view as well.
    grid.setColWidth(3, 333);
    EXPECT_EQ(header->sectionSize(3), 333);
}

class ManyColumnsWindow : public qgtest::FormFixture {};

TEST_F(ManyColumnsWindow, AFileOfManyColumnsOpensAndFitsToTheWindow) {
    QByteArray line = "a";
    for (int c = 1; c < kColumns; ++c) line += c % 1000 ? ",b" : ",thirty letters in this field..";
    const QString path = writeFile("wide.csv", line + "\r\n");
    start({path});
    EXPECT_EQ(grid().colCount(), kColumns);
    EXPECT_EQ(view()->horizontalHeader()->count(), kColumns);
    for (int c : {0, 1, 1000, kColumns - 1})
        EXPECT_EQ(view()->horizontalHeader()->sectionSize(c), grid().colWidth(c));
    // Autoresize sets every width at once to fit the window.
    if (!action("Autoresize1")->isChecked()) action("Autoresize1")->trigger();
    form->edits().fitColumns();
    const int w = view()->width() / kColumns;
    EXPECT_EQ(view()->horizontalHeader()->sectionSize(5), w);
    EXPECT_EQ(grid().colWidth(5), w);
}
