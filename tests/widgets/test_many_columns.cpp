// SPDX-License-Identifier: GPL-3.0-or-later
// A document with a couple of hundred thousand columns comes up: the view takes the widths in
// one pass (setting them one at a time was quadratic in the number of columns).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <functional>

#include "core/Grid.h"
#include "csv/Document.h"
#include "grid/GridLook.h"
#include "grid/GridModel.h"
#include "grid/GridView.h"
#include "support/FormFixture.h"

namespace {

constexpr int kColumns = 200000;

int widthFor(int c) {
    return c % 7 == 0 ? 20 + c % 300 : qg::Grid::DefaultColWidth;
}

}  // namespace

TEST(ManyColumns, TheViewTakesEveryWidthAndFindsEdgesNearThePointer) {
    qg::Document doc;
    qg::Grid& grid = doc.grid();
    qg::GridView view(doc);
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

TEST(ManyColumns, BeyondWhatTheViewCanPlaceItShowsTheFirstColumnsAndKeepsTheRest) {
    // More columns of 100 pixels than int positions reach; the store holds no cells for them.
    constexpr int kHuge = 21600000;
    qg::Document doc;
    qg::Grid& grid = doc.grid();
    grid.setRowCount(2);
    qg::GridView view(doc);
    view.resize(800, 300);
    view.show();
    grid.setColCount(kHuge);
    QApplication::processEvents();

    const int shown = view.gridModel()->shownColumns();
    EXPECT_TRUE(view.gridModel()->columnsCutShort());
    EXPECT_GT(shown, 21000000);
    QHeaderView* header = view.horizontalHeader();
    EXPECT_EQ(header->count(), shown);
    EXPECT_GT(header->length(), 0);
    EXPECT_EQ(header->length(), qint64(shown) * qg::Grid::DefaultColWidth);
    // The last column shown is reached and drawn where it lies.
    grid.setCol(shown - 1);
    QApplication::processEvents();
    EXPECT_EQ(view.currentIndex().column(), shown - 1);
    EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(view.currentIndex())));
    // The document keeps every column (the window test below saves one beyond the view).
    EXPECT_EQ(grid.colCount(), kHuge);
}

class ManyColumnsWindow : public qgtest::FormFixture {};

TEST_F(ManyColumnsWindow, ColumnsTheViewCannotPlaceAreNamedAndStillSaved) {
    start();
    // Room for ten columns of 100 pixels, as if the screen positions ran out there.
    view()->gridModel()->setMaxShownWidth(1000);
    auto* note = view()->findChild<QLabel*>("ColumnsNote");
    EXPECT_TRUE(note == nullptr || note->isHidden());
    grid().setColCount(20);
    grid().setCell(19, 0, "last");
    const struct {
        const char* name;
        std::function<void()> change;
        int shown;
    } steps[] = {
        {"twenty columns", [] {}, 10},
        {"a wider first column", [&] { grid().setColWidth(0, 300); }, 8},
        {"narrow columns count as new ones", [&] { grid().setColWidth(0, 5); }, 10},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(view()->model()->columnCount(), s.shown) << s.name;
        EXPECT_EQ(view()->horizontalHeader()->count(), s.shown) << s.name;
        note = view()->findChild<QLabel*>("ColumnsNote");
        ASSERT_NE(note, nullptr) << s.name;
        EXPECT_FALSE(note->isHidden()) << s.name;
        EXPECT_EQ(note->text(), QString("Too many columns to show: the first %1 of 20 are shown. "
                                        "All columns are kept, saved and exported.")
                                    .arg(s.shown))
            << s.name;
    }
    const QString path = tempPath("wide.csv");
    doc().setPath(path);
    action("Save1")->trigger();
    EXPECT_TRUE(readFile(path).startsWith(QByteArray(",").repeated(19) + "last"))
        << readFile(path).toStdString();
    // Columns that fit again: the note goes.
    grid().setColCount(9);
    EXPECT_EQ(view()->model()->columnCount(), 9);
    EXPECT_TRUE(note->isHidden());
}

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
    form->look().fitColumns();
    const int w = view()->width() / kColumns;
    EXPECT_EQ(view()->horizontalHeader()->sectionSize(5), w);
    EXPECT_EQ(grid().colWidth(5), w);
}
