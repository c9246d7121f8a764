// SPDX-License-Identifier: GPL-3.0-or-later
// The Sort dialog (keys, kinds, the heading switch, the rows in scope) and the context menu's
// sorts by the recognised kind.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <functional>

#include "grid/SearchWidgets.h"
#include "grid/SortDialog.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

// One key as the dialog is set: column, descending, kind (index in the kind box: 0 automatic,
// 1 text, 2 number, 3 natural, 4 date).
struct KeyChoice {
    int column;
    bool descending;
    int kind;
};

class SortDialogTest : public FormFixture {
  public:  // the cases of a table drive the window through these
    using FormFixture::action;
    using FormFixture::grid;
    qg::FilterBar* bar() const { return form->findChild<qg::FilterBar*>("FilterBar"); }

  protected:
    // Columns: country, amount, the row's old position. Row 0 reads as headings.
    void fill() {
        const QStringList rows[] = {{"country", "amount"}, {"France", "100"}, {"Spain", "9"},
                                    {"france", "20"},      {"Spain", ""},     {"Italy", "1,000"},
                                    {"Spain", "n/a"}};
        grid().setColCount(3);
        grid().setRowCount(7);
        for (int r = 0; r < 7; ++r) {
            grid().setCell(0, r, rows[r][0]);
            grid().setCell(1, r, rows[r][1]);
            grid().setCell(2, r, QString::number(r));
        }
        doc().history().clear();
    }
    QStringList tags() const {
        QStringList out;
        for (int r = 0; r < grid().rowCount(); ++r) out << grid().cell(2, r);
        return out;
    }
    // The next Sort dialog is set so and OK pressed (or Cancel).
    void answerSort(const std::vector<KeyChoice>& keys, int scope = -1, int heading = -1,
                    bool ok = true) {
        prompts.dialogSteps.push_back([=](QDialog* d) {
            auto* dialog = qobject_cast<qg::SortDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            while (dialog->keyCount() < static_cast<int>(keys.size()))
                dialog->addKeyButton()->click();
            for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
                const KeyChoice& k = keys[static_cast<std::size_t>(i)];
                dialog->columnBox(i)->setCurrentIndex(k.column);
                dialog->directionBox(i)->setCurrentIndex(k.descending ? 1 : 0);
                dialog->kindBox(i)->setCurrentIndex(k.kind);
            }
            if (scope >= 0) dialog->scopeBox()->setCurrentIndex(scope);
            if (heading >= 0) dialog->headingBox()->setChecked(heading == 1);
            if (ok)
                d->accept();
            else
                d->reject();
        });
    }
};

TEST_F(SortDialogTest, SortsByTheKeysKindsAndRowsChosenAsOneStep) {
    struct Case {
        const char* name;
        std::vector<KeyChoice> keys;
        int scope;    // -1: as the dialog starts (all rows, or the shown ones of a filter)
        int heading;  // -1: as the dialog starts; 0 off, 1 on
        std::function<void(SortDialogTest&)> before;
        QStringList expectedTags;
        bool ok = true;
    };
    const auto selectRows2To4 = [](SortDialogTest& t) { t.grid().select({0, 2, 2, 4}, 0, 2); };
    const auto headingRow = [](SortDialogTest& t) { t.action("Label1")->trigger(); };
    const auto filterSpain = [](SortDialogTest& t) {
        t.action("Filter1")->trigger();
        t.bar()->modeBox()->setCurrentIndex(1);
        t.bar()->columnBox()->setCurrentIndex(0);
        t.bar()->textEdit()->setText("spain");
        QTest::keyClick(t.bar()->textEdit(), Qt::Key_Return);
    };
    const auto nothing = [](SortDialogTest&) {};
    const Case cases[] = {
        {"amount descending as numbers, text after them, empty cells last",
         {{1, true, 0}},
         -1,
         1,
         nothing,
         {"0", "5", "1", "3", "2", "6", "4"}},
        {"amount descending as text",
         {{1, true, 1}},
         -1,
         1,
         nothing,
         {"0", "6", "2", "3", "1", "5", "4"}},
        {"country, then amount",
         {{0, false, 0}, {1, false, 0}},
         -1,
         1,
         nothing,
         {"0", "3", "1", "5", "2", "6", "4"}},
        {"the heading row on keeps row 0",
         {{1, false, 2}},
         -1,
         -1,
         headingRow,
         {"0", "2", "3", "1", "5", "6", "4"}},
        {"with the switch off row 0 is data",
         {{0, false, 1}},
         -1,
         0,
         nothing,
         {"0", "1", "3", "5", "2", "4", "6"}},
        {"selected rows only",
         {{1, true, 0}},
         2,
         1,
         selectRows2To4,
         {"0", "1", "3", "2", "4", "5", "6"}},
        {"the shown rows of a filter, as numbers",
         {{1, true, 2}},
         -1,
         1,
         filterSpain,
         {"0", "1", "2", "3", "6", "5", "4"}},
        {"all rows of a filtered view",
         {{1, false, 2}},
         0,
         1,
         filterSpain,
         {"0", "2", "3", "1", "5", "6", "4"}},
        {"cancel sorts nothing",
         {{1, true, 0}},
         -1,
         1,
         nothing,
         {"0", "1", "2", "3", "4", "5", "6"},
         false},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (grid().fixedRows() > 0) action("Label1")->trigger();
        action("Filter1")->trigger();
        bar()->textEdit()->clear();
        QTest::keyClick(bar()->textEdit(), Qt::Key_Escape);
        fill();
        c.before(*this);
        answerSort(c.keys, c.scope, c.heading, c.ok);
        action("SortDialog1")->trigger();
        EXPECT_TRUE(prompts.unexpected.isEmpty());
        EXPECT_EQ(tags(), c.expectedTags);
        // One step takes it all back.
        EXPECT_EQ(doc().history().count(), c.ok ? 1 : 0);
        if (c.ok) {
            action("Undo1")->trigger();
            EXPECT_EQ(tags(), (QStringList{"0", "1", "2", "3", "4", "5", "6"}));
        }
    }
}

TEST_F(SortDialogTest, StartsWithTheCurrentColumnTheHeadingAndTheShownRows) {
    start();
    fill();
    action("Label1")->trigger();
    grid().setCol(1);
    prompts.dialogSteps.push_back([](QDialog* d) {
        auto* dialog = qobject_cast<qg::SortDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(d->windowTitle(), "Sort");
        EXPECT_EQ(dialog->keyCount(), 1);
        EXPECT_EQ(dialog->columnBox(0)->currentIndex(), 1);
        // The heading's texts name the columns; the switch stays on with the heading row.
        EXPECT_EQ(dialog->columnBox(0)->itemText(1), "amount");
        EXPECT_EQ(dialog->columnBox(0)->itemText(2), "0");
        EXPECT_TRUE(dialog->headingBox()->isChecked());
        EXPECT_FALSE(dialog->headingBox()->isEnabled());
        EXPECT_EQ(dialog->kindBox(0)->currentText(), "Automatic");
        EXPECT_EQ(dialog->kindBox(0)->count(), 5);
        EXPECT_EQ(dialog->scopeBox()->currentText(), "All rows");
        // Keys come and go, one always stays.
        dialog->addKeyButton()->click();
        EXPECT_EQ(dialog->keyCount(), 2);
        dialog->removeKey(0);
        dialog->removeKey(0);
        EXPECT_EQ(dialog->keyCount(), 1);
        d->reject();
    });
    action("SortDialog1")->trigger();
    EXPECT_TRUE(prompts.unexpected.isEmpty());
    // In the Edit menu and in the context menu.
    EXPECT_TRUE(menu("Edit1")->actions().contains(action("SortDialog1")));
    EXPECT_TRUE(menu("CellMenu1")->actions().contains(action("SortDialog1")));
}

// The context menu's sorts read the column's kind; "Sort by selected col" keeps its text order.
TEST_F(SortDialogTest, ContextMenuSortsByKindAndTheOldSortStaysText) {
    struct Case {
        const char* command;
        QStringList expectedTags;
    } cases[] = {
        {"SortAscending1", {"0", "2", "3", "1", "5", "6", "4"}},
        {"SortDescending1", {"0", "5", "1", "3", "2", "6", "4"}},
        {"sort", {"0", "4", "5", "1", "3", "2", "6"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        if (grid().fixedRows() == 0) action("Label1")->trigger();
        fill();
        grid().setCol(1);
        action(c.command)->trigger();
        EXPECT_EQ(tags(), c.expectedTags);
        action("Undo1")->trigger();
    }
}

}  // namespace
