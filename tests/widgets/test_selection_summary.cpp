// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of the selection in the status bar: summed as each column writes its numbers, on a
// worker for a large range, copied by a click, and following the document shown.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QUndoStack>

#include "core/UiTexts.h"
#include "grid/DocumentView.h"
#include "grid/GridModel.h"
#include "grid/SummaryController.h"
#include "grid/SummaryPanel.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

class SelectionSummaryTest : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        start();
        // Column 0 names, column 1 amounts with a decimal point, column 2 with a decimal comma.
        const QStringList rows[] = {{"name", "amount", "price"},
                                    {"a", "10", "1.000,5"},
                                    {"b", "2.5", "2,5"},
                                    {"c", "", "x"},
                                    {"d", "-4", "3"},
                                    {"e", "n/a", "0,25"}};
        grid().setColCount(3);
        grid().setRowCount(6);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 3; ++c) grid().setCell(c, r, rows[r][c]);
        grid().setFixedRows(1);
        QCoreApplication::processEvents();
    }
    qg::SummaryController& summaries() const { return form->view().summaries(); }
    qg::SummaryPanel* panel() const {
        return form->findChild<qg::SummaryPanel*>(QStringLiteral("StatusSummary"));
    }
    void select(int left, int top, int right, int bottom) {
        grid().select({left, top, right, bottom}, left, top);
        QCoreApplication::processEvents();
    }
    // Waits for a summing on the worker to arrive.
    bool settled() const {
        return QTest::qWaitFor([this] { return !summaries().pending(); }, 10000);
    }
};

TEST_F(SelectionSummaryTest, ShowsTheFiguresOfTheShownCellsOfTheRange) {
    const struct {
        const char* name;
        qg::CellRange range;
        std::vector<int> filterShows;  // empty: no filter
        const char* expected;          // "" hides the panel
    } cases[] = {
        {"one column",
         {1, 1, 1, 5},
         {},
         "Count: 4   Numbers: 3   Sum: 8.5   Average: 2.833333   "
         "Min: -4   Max: 10"},
        {"decimal commas",
         {2, 1, 2, 5},
         {},
         "Count: 5   Numbers: 4   Sum: 1,006.25   "
         "Average: 251.5625   Min: 0.25   Max: 1,000.5"},
        {"text only", {0, 1, 0, 3}, {}, "Count: 3"},
        {"rows hidden by a filter are left out",
         {1, 1, 1, 5},
         {1, 4},
         "Count: 2   Numbers: 2   "
         "Sum: 6   Average: 3   "
         "Min: -4   Max: 10"},
        {"one cell", {1, 1, 1, 1}, {}, ""},
    };
    for (const auto& c : cases) {
        if (c.filterShows.empty())
            doc().rowFilter().showAll();
        else
            doc().rowFilter().showOnly(c.filterShows);
        select(c.range.left, c.range.top, c.range.right, c.range.bottom);
        EXPECT_FALSE(summaries().pending()) << c.name;
        EXPECT_EQ(panel()->text(), QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(panel()->isVisibleTo(form.get()), *c.expected != '\0') << c.name;
    }
}

TEST_F(SelectionSummaryTest, FollowsEditsAndUndoOfTheSelectedCells) {
    select(1, 1, 1, 2);
    ASSERT_TRUE(summaries().summary());
    EXPECT_EQ(summaries().summary()->sum, 12.5);
    qg::GridModel* model = view()->gridModel();
    model->setData(model->index(model->viewRow(2), 1), QStringLiteral("7"), Qt::EditRole);
    QCoreApplication::processEvents();
    ASSERT_TRUE(summaries().summary());
    EXPECT_EQ(summaries().summary()->sum, 17);
    // A cell changed by a command while the range stays selected.
    grid().setCell(1, 1, QStringLiteral("x"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(summaries().summary());
    EXPECT_EQ(summaries().summary()->numbers, 1);
    // Undo takes the edit back (and puts the current cell where it was).
    doc().history().undo();
    QCoreApplication::processEvents();
    select(1, 1, 1, 2);
    ASSERT_TRUE(summaries().summary());
    EXPECT_EQ(summaries().summary()->sum, 2.5);
}

TEST_F(SelectionSummaryTest, ALargeRangeIsSummedOnTheWorkerAndTheLatestSelectionWins) {
    summaries().workerCells = 0;
    select(1, 1, 1, 5);
    EXPECT_TRUE(summaries().pending());
    EXPECT_EQ(panel()->text(), qg::UiTexts::english("sumbusy"));
    // Another selection before the first one's figures arrive: only its own are shown.
    select(2, 1, 2, 2);
    ASSERT_TRUE(settled());
    EXPECT_EQ(summaries().summary()->sum, 1003);
    QTest::qWait(50);
    EXPECT_EQ(summaries().summary()->sum, 1003);
    // A change of the cells while summing is summed again.
    select(1, 1, 1, 5);
    grid().setCell(1, 3, QStringLiteral("100"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(summaries().summary()->sum, 108.5);
    EXPECT_EQ(summaries().summary()->numbers, 4);
}

TEST_F(SelectionSummaryTest, AClickCopiesTheFigures) {
    grid().setCell(1, 2, QStringLiteral("1234.5"));
    select(1, 1, 1, 2);
    QApplication::clipboard()->clear();
    QTest::mouseClick(panel(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Count: 2\nNumbers: 2\nSum: 1244.5\nAverage: 622.25\nMin: 10\n"
                             "Max: 1234.5"));
    // Nothing to copy with one cell selected: the clipboard stays as it was.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    select(1, 1, 1, 1);
    EXPECT_FALSE(panel()->copyFigures());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(SelectionSummaryTest, ThePanelFollowsTheDocumentShownOnly) {
    qg::UiTexts texts;
    qg::GridColors colors;
    qg::DocumentView other(prompts, texts, colors);
    qg::Grid& otherGrid = other.document().grid();
    otherGrid.setColCount(1);
    otherGrid.setRowCount(3);
    otherGrid.setCell(0, 0, QStringLiteral("5"));
    otherGrid.setCell(0, 1, QStringLiteral("6"));
    select(1, 1, 1, 5);
    panel()->follow(other.summaries());
    EXPECT_TRUE(panel()->text().isEmpty());
    otherGrid.select({0, 0, 0, 1}, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel()->text().startsWith(QStringLiteral("Count: 2   Numbers: 2   Sum: 11")));
    // The first document's selection no longer reaches the panel.
    select(1, 1, 1, 2);
    EXPECT_TRUE(panel()->text().contains(QStringLiteral("Sum: 11")))
        << panel()->text().toStdString();
    panel()->follow(form->view().summaries());
    EXPECT_TRUE(panel()->text().contains(QStringLiteral("Sum: 12.5")));
}

}  // namespace
