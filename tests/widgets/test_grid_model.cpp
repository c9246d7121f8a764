// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's model under Qt's model tester, and the order of its reports: a view hears of a change
// before the model shows it, so it never asks the changed model about its old rows.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLoggingCategory>
#include <QStringList>
#include <functional>

#include "core/Grid.h"
#include "core/Sort.h"
#include "csv/RowFilter.h"
#include "grid/GridModel.h"

namespace {

// Qt's tester reports in the qt.modeltest category; its warnings are gathered here.
QStringList* gWarnings = nullptr;
QtMessageHandler gPrevious = nullptr;
// Only non-debug messages of the qt.modeltest category are kept; the rest, including messages with
// no category, go on to the handler that was installed before. The null test on the category must
// come first, and the QByteArray comparison compares the text, not the pointers.
void gather(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (gWarnings && context.category && QByteArray(context.category) == "qt.modeltest" &&
        type != QtDebugMsg) {
        *gWarnings << text;
        return;
    }
    gPrevious(type, context, text);
}

// What a view knows of the model: the counts of the last reset or insertion. When told that a
// change is coming, the model must still show those counts.
class ViewKnowledge : public QObject {
  public:
    // The counts are read at once, so the view starts out knowing the model as it is at
    // construction. Passing this as the context of each connection ends the connections with this
    // object, which the lambdas point to.
    explicit ViewKnowledge(QAbstractItemModel* model) : model_(model), rows_(model->rowCount()) {
        cols_ = model->columnCount();
        // Runs while a change is only announced. If the model goes from 8 rows to 4, it must still
        // answer 8 here; an answer of 4 adds a fault. The text is gathered instead of failing at
        // once, so that the test can name the step that caused it.
        auto stillAsKnown = [this](const char* what) {
            if (model_->rowCount() != rows_ || model_->columnCount() != cols_)
                faults << QStringLiteral("%1: the model shows %2 x %3 where the view knows %4 x %5")
                              .arg(QLatin1String(what))
                              .arg(model_->rowCount())
                              .arg(model_->columnCount())
                              .arg(rows_)
                              .arg(cols_);
        };
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                [stillAsKnown] { stillAsKnown("reset"); });
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [stillAsKnown] { stillAsKnown("insert"); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { learn(); });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { learn(); });
    }
    QStringList faults;

  private:
    // Called once a reset or insertion is complete. Removals and column changes signalled in other
    // ways are not learned here, so after one of those the counts would be stale and the next
    // announcement would record a fault.
    void learn() {
        rows_ = model_->rowCount();
        cols_ = model_->columnCount();
    }
    QAbstractItemModel* model_;
    int rows_, cols_ = 0;
};

class GridModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the handler is installed, so that gather has a list to write to from its
        // first message.
        gWarnings = &warnings;
        gPrevious = qInstallMessageHandler(gather);
        QLoggingCategory::setFilterRules(QStringLiteral("qt.modeltest.warning=true"));
        grid.setColCount(3);
        grid.setRowCount(5);
        // Each text is the column digit followed by the row digit, so column 1 of row 2 holds "12"
        // and no two cells are alike.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c) grid.setCell(c, r, QStringLiteral("%1%2").arg(c).arg(r));
    }
    void TearDown() override {
        // The old handler comes back before the pointer is cleared, because the list it points to
        // goes away with the fixture.
        qInstallMessageHandler(gPrevious);
        gWarnings = nullptr;
    }
    // Takes rows first, while CellStore takes columns first. Only column 0 is filled: store(6, 2)
    // holds "0" to "5" there and leaves column 1 as it was made.
    static qg::CellStore store(int rows, int cols) {
        qg::CellStore s(cols, rows);
        for (int r = 0; r < rows; ++r) s.setCell(0, r, QString::number(r));
        return s;
    }

    QStringList warnings;
    qg::Grid grid;
};

TEST_F(GridModelTest, EveryChangeIsReportedInQtsOrder) {
    qg::RowFilter rows(grid);
    qg::GridModel model(&grid, &rows);
    // In Warning mode a broken rule is logged instead of ending the program, which is what lets
    // gather collect it.
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    ViewKnowledge view(&model);
    using Change = std::function<void(qg::Grid&, qg::RowFilter&)>;
    // The steps run in this order on one grid, and each starts from what the last one left. Moving
    // or removing a step changes what the later ones test: the heading turned on early stays on
    // until the last step.
    const struct {
        const char* name;
        Change change;
    } changes[] = {
        {"cell", [](qg::Grid& g, qg::RowFilter&) { g.setCell(1, 2, "x"); }},
        {"more rows", [](qg::Grid& g, qg::RowFilter&) { g.setRowCount(8); }},
        {"fewer rows", [](qg::Grid& g, qg::RowFilter&) { g.setRowCount(4); }},
        {"more columns", [](qg::Grid& g, qg::RowFilter&) { g.setColCount(5); }},
        {"fewer columns", [](qg::Grid& g, qg::RowFilter&) { g.setColCount(3); }},
        {"heading on", [](qg::Grid& g, qg::RowFilter&) { g.setFixedRows(1); }},
        {"heading cell", [](qg::Grid& g, qg::RowFilter&) { g.setCell(0, 0, "h"); }},
        {"rows inserted", [](qg::Grid& g, qg::RowFilter&) { g.insertRows(2, 2); }},
        {"rows removed and back",
         [](qg::Grid& g, qg::RowFilter&) {
             g.restoreRows(g.removeRows({1, 3}));
         }},
        {"every row removed",
         [](qg::Grid& g, qg::RowFilter&) {
             // The list runs from 0 to rowCount() - 1, so it includes the heading row that an
             // earlier step turned on.
             std::vector<int> all(static_cast<std::size_t>(g.rowCount()));
             for (int r = 0; r < g.rowCount(); ++r) all[static_cast<std::size_t>(r)] = r;
             g.restoreRows(g.removeRows(all));
         }},
        {"row removed", [](qg::Grid& g, qg::RowFilter&) { g.removeRow(2); }},
        {"row inserted",
         [](qg::Grid& g, qg::RowFilter&) {
             g.insertRow(1, {"a", "b"});
         }},
        {"sorted",
         [](qg::Grid& g, qg::RowFilter&) {
             qg::sortGrid(g, qg::SortSpec::byColumn(0, qg::SortDirection::Descending));
         }},
        {"column inserted and removed",
         [](qg::Grid& g, qg::RowFilter&) {
             g.insertColumn(1);
             g.restoreColumn(g.removeColumn(1), 64);
             g.restoreLastColumn(g.removeLastColumn(), 64);
         }},
        {"cells written",
         [](qg::Grid& g, qg::RowFilter&) {
             // The second row of the block is shorter than the first, so the write is ragged.
             g.writeBlock(0, 1, {{"p", "q"}, {"r"}});
             g.applyEdits({{0, 2, "r", "s"}}, false);
             g.setRow(1, {"t"});
         }},
        {"filtered",
         [](qg::Grid&, qg::RowFilter& m) {
             // The filter stays on for the next step, which removes row 2 while rows are hidden.
             m.showOnly({2, 3});
         }},
        {"row removed while filtered", [](qg::Grid& g, qg::RowFilter&) { g.removeRow(2); }},
        {"filter off", [](qg::Grid&, qg::RowFilter& m) { m.showAll(); }},
        {"new content", [](qg::Grid& g, qg::RowFilter&) { g.replaceContent(store(6, 2), {}); }},
        {"rows appended", [](qg::Grid& g, qg::RowFilter&) { g.growContent(store(9, 2), {}); }},
        {"cleared", [](qg::Grid& g, qg::RowFilter&) { g.clearCells(); }},
        {"heading off", [](qg::Grid& g, qg::RowFilter&) { g.setFixedRows(0); }},
    };
    for (const auto& c : changes) {
        c.change(grid, rows);
        EXPECT_TRUE(warnings.isEmpty()) << c.name << ": " << warnings.join('\n').toStdString();
        EXPECT_TRUE(view.faults.isEmpty())
            << c.name << ": " << view.faults.join('\n').toStdString();
        // Both lists are emptied after each step, so a complaint is blamed on the step that caused
        // it and not on those after it.
        warnings.clear();
        view.faults.clear();
        EXPECT_EQ(model.rowCount(), rows.shownCount()) << c.name;
        // Without a filter, only heading rows are missing from the model: 4 grid rows with 1 fixed
        // row give 3 model rows. With a filter on, only the comparison with shownCount() holds.
        if (!rows.active()) {
            EXPECT_EQ(model.rowCount(), grid.rowCount() - grid.fixedRows()) << c.name;
        }
        EXPECT_EQ(model.columnCount(), grid.colCount()) << c.name;
    }
}

}  // namespace
