// SPDX-License-Identifier: GPL-3.0-or-later
// Filtering by conditions: rows of column, operator and value below the filter's text, joined by
// all or any of them; "Filter by this value" and "Hide this value" from the cell menu.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "core/UiTexts.h"
#include "grid/ConditionRow.h"
#include "grid/GridModel.h"
#include "grid/SearchWidgets.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

using Op = qg::ConditionOp;

class FilterConditions : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        start();
        // A heading, then name, amount, city.
        const QStringList rows[] = {{"name", "amount", "city"}, {"Anna", "150", "Lyon"},
                                    {"Ben", "90", "Nantes"},    {"Cleo", "1,200", "Lyon"},
                                    {"Dan", "", "Paris"},       {"Eva", "100.5", "nantes"}};
        grid().setColCount(3);
        grid().setRowCount(6);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 3; ++c) grid().setCell(c, r, rows[r][c]);
        action("Label1")->trigger();
        doc().history().clear();
    }
    qg::FilterBar* bar() const { return form->findChild<qg::FilterBar*>("FilterBar"); }
    QLabel* rowsStatus() const { return form->findChild<QLabel*>("StatusRows"); }
    // A condition row added through the bar's button and set as a user sets it.
    qg::ConditionRow* addCondition(int column, Op op, const QString& value,
                                   const QString& upTo = QString()) {
        bar()->addConditionButton()->click();
        qg::ConditionRow* row = bar()->conditionRow(bar()->conditionCount() - 1);
        row->columnBox()->setCurrentIndex(column);
        row->operatorBox()->setCurrentIndex(row->operatorBox()->findData(static_cast<int>(op)));
        if (!upTo.isEmpty()) row->upToEdit()->setText(upTo);
        row->valueEdit()->setText(value);
        QTest::keyClick(row->valueEdit(), Qt::Key_Return);
        return row;
    }
    // The names of the rows the view shows.
    QStringList shown() const {
        QStringList out;
        for (const int r : doc().rowsInScope(qg::RowScope::Shown)) out << grid().cell(0, r);
        return out;
    }
};

TEST_F(FilterConditions, ConditionsJoinedByAllOrAnyWithTheText) {
    action("Filter1")->trigger();
    ASSERT_FALSE(bar()->isHidden());
    addCondition(1, Op::Greater, "100");
    EXPECT_EQ(shown(), (QStringList{"Anna", "Cleo", "Eva"}));
    EXPECT_EQ(rowsStatus()->text(), QStringLiteral("3 of 5 rows"));
    addCondition(2, Op::Equals, "lyon");
    EXPECT_EQ(shown(), (QStringList{"Anna", "Cleo"}));
    bar()->joinBox()->setCurrentIndex(1);  // any of
    EXPECT_EQ(shown(), (QStringList{"Anna", "Cleo", "Eva"}));
    // The text of the bar is the first condition: with "any of" it adds its rows.
    bar()->textEdit()->setText(QStringLiteral("Dan"));
    QTest::keyClick(bar()->textEdit(), Qt::Key_Return);
    EXPECT_EQ(shown(), (QStringList{"Anna", "Cleo", "Dan", "Eva"}));
    bar()->joinBox()->setCurrentIndex(0);  // all of
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(rowsStatus()->text(), QStringLiteral("0 of 5 rows"));
    bar()->textEdit()->clear();
    QTest::keyClick(bar()->textEdit(), Qt::Key_Return);
    // Between, both ends included, on the column's numbers ("1,200" among them).
    bar()->conditionRow(1)->removeButton()->click();
    bar()->conditionRow(0)->operatorBox()->setCurrentIndex(
        bar()->conditionRow(0)->operatorBox()->findData(static_cast<int>(Op::Between)));
    bar()->conditionRow(0)->upToEdit()->setText(QStringLiteral("1200"));
    QTest::keyClick(bar()->conditionRow(0)->upToEdit(), Qt::Key_Return);
    EXPECT_EQ(shown(), (QStringList{"Anna", "Cleo", "Eva"}));
}

TEST_F(FilterConditions, EditsInTheFilteredViewAreKeptAndUndoneAndNoRowIsLost) {
    action("Filter1")->trigger();
    addCondition(1, Op::Greater, "100");
    ASSERT_EQ(shown(), (QStringList{"Anna", "Cleo", "Eva"}));
    // An edit of a shown row that no longer meets the condition: the row stays until the
    // filter is applied again, the edit is one step.
    qg::GridModel* model = view()->gridModel();
    model->setData(model->index(model->viewRow(3), 1), QStringLiteral("5"), Qt::EditRole);
    EXPECT_EQ(grid().cell(1, 3), QStringLiteral("5"));
    QTest::keyClick(bar()->conditionRow(0)->valueEdit(), Qt::Key_Return);
    EXPECT_EQ(shown(), (QStringList{"Anna", "Eva"}));
    doc().history().undo();
    EXPECT_EQ(grid().cell(1, 3), QStringLiteral("1,200"));
    QTest::keyClick(bar()->conditionRow(0)->valueEdit(), Qt::Key_Return);
    EXPECT_EQ(shown(), (QStringList{"Anna", "Cleo", "Eva"}));
    // Clearing brings every row back, as it was, and the conditions go.
    QTest::keyClick(bar()->textEdit(), Qt::Key_Escape);
    EXPECT_FALSE(doc().filtered());
    EXPECT_EQ(bar()->conditionCount(), 0);
    EXPECT_EQ(grid().rowCount(), 6);
    EXPECT_EQ(shown(), (QStringList{"Anna", "Ben", "Cleo", "Dan", "Eva"}));
    EXPECT_TRUE(rowsStatus()->isHidden());
}

TEST_F(FilterConditions, AConditionThatCannotBeReadIsToldAndKeepsTheRows) {
    action("Filter1")->trigger();
    addCondition(1, Op::Greater, "100");
    auto* problem = bar()->findChild<QLabel*>("FilterProblem");
    qg::ConditionRow* row = bar()->conditionRow(0);
    row->valueEdit()->setText(QStringLiteral("lots"));
    QTest::keyClick(row->valueEdit(), Qt::Key_Return);
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(problem->text(), qg::UiTexts::english("condbadvalue").arg(1));
    EXPECT_EQ(shown(), (QStringList{"Anna", "Cleo", "Eva"}));
    // A row still waiting for its value does not filter.
    row->valueEdit()->clear();
    QTest::keyClick(row->valueEdit(), Qt::Key_Return);
    EXPECT_TRUE(problem->isHidden());
    EXPECT_FALSE(doc().filtered());
}

TEST_F(FilterConditions, FilterByThisValueAndHideThisValueFromTheCellMenu) {
    const struct {
        const char* name;
        std::vector<std::pair<QPoint, const char*>> steps;  // cell (column, row) and command
        QStringList expected;
    } cases[] = {
        {"filter by a city", {{{2, 1}, "FilterByValue1"}}, {"Anna", "Cleo"}},
        {"the value's own case only", {{{2, 5}, "FilterByValue1"}}, {"Eva"}},
        {"hide a city", {{{2, 2}, "HideValue1"}}, {"Anna", "Cleo", "Dan", "Eva"}},
        {"hide, then filter: both hold",
         {{{2, 2}, "HideValue1"}, {{1, 1}, "FilterByValue1"}},
         {"Anna"}},
        {"an empty cell", {{{1, 4}, "FilterByValue1"}}, {"Dan"}},
        {"hide an empty cell", {{{1, 4}, "HideValue1"}}, {"Anna", "Ben", "Cleo", "Eva"}},
    };
    for (const auto& c : cases) {
        for (const auto& [cell, command] : c.steps) {
            grid().pressCell(cell.x(), cell.y());
            action(command)->trigger();
        }
        EXPECT_EQ(shown(), c.expected) << c.name;
        EXPECT_FALSE(bar()->isHidden()) << c.name;
        EXPECT_EQ(bar()->conditionCount(), static_cast<int>(c.steps.size())) << c.name;
        action("Filter1")->trigger();
        QTest::keyClick(bar()->textEdit(), Qt::Key_Escape);
        EXPECT_FALSE(doc().filtered()) << c.name;
    }
    // A filter cleared does not come back with the next value.
    action("Filter1")->trigger();
    bar()->textEdit()->setText(QStringLiteral("Ben"));
    QTest::keyClick(bar()->textEdit(), Qt::Key_Escape);
    grid().pressCell(2, 1);
    action("FilterByValue1")->trigger();
    EXPECT_EQ(shown(), (QStringList{"Anna", "Cleo"}));
    EXPECT_TRUE(bar()->textEdit()->text().isEmpty());
}

}  // namespace
