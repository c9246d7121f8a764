// SPDX-License-Identifier: GPL-3.0-or-later
// The column profile panel: it follows the current column and the filter, is found on a worker,
// and a value clicked or checked filters the grid.
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "grid/DocumentView.h"
#include "grid/ProfileController.h"
#include "grid/ProfilePanel.h"
#include "grid/SearchWidgets.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

// Six rows of cities and amounts under a title row go into the real form, and the tests read back
// the panel's list, its figures and the grid rows still shown. A change of column, cell or filter
// leads to a new profile that arrives later, so settled() stands between such a change and the
// checks on the list or figures. The profile controller is inactive until the ColumnProfile1
// action is triggered, so each test triggers it before waiting for a profile.
class ColumnProfilePanel : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        start();
        const QStringList rows[] = {{"city", "amount"}, {"Lyon", "10"}, {"Nantes", "20"},
                                    {"Lyon", "5"},      {"Paris", ""},  {"Lyon", "30"},
                                    {"Nantes", "x"}};
        grid().setColCount(2);
        grid().setRowCount(7);
        // setCell takes the column before the row, while the table above is indexed by row first.
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 2; ++c) grid().setCell(c, r, rows[r][c]);
        action("Label1")->trigger();
    }
    qg::ProfilePanel* panel() const { return form->findChild<qg::ProfilePanel*>("ProfilePanel"); }
    qg::ProfileController& profiles() const { return form->view().profiles(); }
    // Waits for the profile being found.
    bool settled() const {
        // qWaitFor returns at once if nothing is pending, so queued events run first to let a
        // posted request show up. After ten seconds the result is false, which the callers assert
        // on.
        QCoreApplication::processEvents();
        return QTest::qWaitFor([this] { return !profiles().pending(); }, 10000);
    }
    // Joins the two columns of each top-level item in list order, so one comparison checks values,
    // counts and order together.
    QStringList listed() const {
        QStringList out;
        QTreeWidget* list = panel()->valueList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0) + "=" + list->topLevelItem(i)->text(1);
        return out;
    }
    // Reads column 0 of the rows in the Shown scope, in the order rowsInScope gives them.
    QStringList shown() const {
        QStringList out;
        for (const int r : doc().rowsInScope(qg::RowScope::Shown)) out << grid().cell(0, r);
        return out;
    }
};

TEST_F(ColumnProfilePanel, TheViewMenuShowsItAndItFollowsTheColumnAndTheFilter) {
    auto* dock = form->findChild<QDockWidget*>("ProfileDock1");
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isHidden());
    EXPECT_FALSE(profiles().active());
    action("ColumnProfile1")->trigger();
    EXPECT_FALSE(dock->isHidden());
    EXPECT_TRUE(profiles().active());
    grid().setCol(0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(listed(), (QStringList{"Lyon=3", "Nantes=2", "Paris=1"}));
    EXPECT_TRUE(panel()->figuresLabel()->text().contains("Distinct values: 3"));
    grid().setCol(1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(profiles().profile()->reading.kind, qg::ValueKind::WholeNumber);
    // The numbers are 5, 10, 20 and 30, so the median is (10 + 20) / 2 = 15. The "x" takes no part
    // in it and does not stop the column from being read as whole numbers.
    EXPECT_TRUE(panel()->figuresLabel()->text().contains("Median: 15"));
    EXPECT_TRUE(panel()->figuresLabel()->text().contains("Empty cells: 1"));
    // An edit and a filter are followed.
    grid().setCell(1, 6, QStringLiteral("100"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(profiles().profile()->max, 100);
    // Column 1 is still current, and rows 1 and 2 hold 10 and 20 there: two rows with the sum 30.
    doc().rowFilter().showOnly({1, 2});
    ASSERT_TRUE(settled());
    EXPECT_EQ(profiles().profile()->rows, 2);
    EXPECT_EQ(profiles().profile()->sum, 30);
    action("ColumnProfile1")->trigger();
    EXPECT_TRUE(dock->isHidden());
    EXPECT_FALSE(profiles().active());
}

TEST_F(ColumnProfilePanel, AClickedValueFiltersTheGridAndCheckedValuesPickSeveral) {
    action("ColumnProfile1")->trigger();
    grid().setCol(0);
    ASSERT_TRUE(settled());
    panel()->chooseValue(1);  // Nantes
    EXPECT_EQ(shown(), (QStringList{"Nantes", "Nantes"}));
    auto* bar = form->findChild<qg::FilterBar*>("FilterBar");
    EXPECT_FALSE(bar->isHidden());
    ASSERT_TRUE(settled());
    EXPECT_EQ(listed(), (QStringList{"Nantes=2"}));
    bar->clearRequested();
    // The filtered list had a single item, so the full list must be back before items 0 and 2 are
    // used.
    ASSERT_TRUE(settled());
    // Checking boxes picks values without filtering; the button shows them all.
    QTreeWidget* list = panel()->valueList();
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    panel()->chooseValue(0);  // the click that checked it
    EXPECT_FALSE(doc().filtered());
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    panel()->chooseValue(2);
    // Lyon and Paris are checked, and their rows come in grid order (1, 3, 4, 5), not grouped by
    // value.
    panel()->showCheckedButton()->click();
    EXPECT_EQ(shown(), (QStringList{"Lyon", "Lyon", "Paris", "Lyon"}));
}

TEST_F(ColumnProfilePanel, ThePanelFollowsTheDocumentShownOnly) {
    action("ColumnProfile1")->trigger();
    ASSERT_TRUE(settled());
    qg::UiTexts texts;
    qg::GridColors colors;
    qg::DocumentView other(prompts, texts, colors);
    panel()->follow(other.profiles());
    EXPECT_TRUE(other.profiles().active());
    EXPECT_FALSE(profiles().active());
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !other.profiles().pending(); }, 10000));
    EXPECT_EQ(other.profiles().profile()->rows, other.document().grid().rowCount());
    // The panel outlives the local view, so it is handed back to the form's controller before that
    // view is destroyed.
    panel()->follow(profiles());
    EXPECT_TRUE(profiles().active());
    EXPECT_FALSE(other.profiles().active());
}

}  // namespace
