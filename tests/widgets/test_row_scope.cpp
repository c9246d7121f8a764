// SPDX-License-Identifier: GPL-3.0-or-later
// The rows a command acts on come from the document: every row below the heading, the rows a
// filter shows, or the shown rows of the selection; the filter follows rows that move.
#include <gtest/gtest.h>

#include <QUndoStack>
#include <vector>

#include "core/EditSteps.h"
#include "csv/Document.h"

namespace {

using Rows = std::vector<int>;

void sixRows(qg::Document& doc, bool heading) {
    qg::Grid& grid = doc.grid();
    grid.setColCount(2);
    grid.setRowCount(6);
    for (int r = 0; r < 6; ++r) grid.setCell(0, r, QString::number(r));
    grid.setFixedRows(heading ? 1 : 0);
}

TEST(RowScope, TheDocumentAnswersWhichRowsAreInScope) {
    const struct {
        const char* name;
        bool heading;
        Rows shown;  // the filter's rows; empty: no filter
        int top, bottom;
        Rows all, inView, selection;
    } cases[] = {
        {"no filter", false, {}, 2, 3, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {2, 3}},
        {"heading row", true, {}, 0, 2, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2}},
        {"filter", false, {1, 3, 4}, 2, 5, {0, 1, 2, 3, 4, 5}, {1, 3, 4}, {3, 4}},
        {"filter and heading", true, {2, 5}, 1, 5, {1, 2, 3, 4, 5}, {2, 5}, {2, 5}},
        {"selection all hidden", false, {0, 5}, 1, 4, {0, 1, 2, 3, 4, 5}, {0, 5}, {}},
    };
    for (const auto& c : cases) {
        qg::Document doc;
        sixRows(doc, c.heading);
        if (!c.shown.empty()) doc.rowFilter().showOnly(c.shown);
        doc.grid().select({0, c.top, 1, c.bottom}, 0, c.top);
        EXPECT_EQ(doc.filtered(), !c.shown.empty()) << c.name;
        EXPECT_EQ(doc.rowsInScope(qg::RowScope::All), c.all) << c.name;
        EXPECT_EQ(doc.rowsInScope(qg::RowScope::Shown), c.inView) << c.name;
        EXPECT_EQ(doc.rowsInScope(qg::RowScope::Selection), c.selection) << c.name;
        EXPECT_EQ(doc.rowFilter().shownCount(), int(c.inView.size())) << c.name;
        for (int k = 0; k < int(c.inView.size()); ++k) {
            EXPECT_EQ(doc.rowFilter().gridRow(k), c.inView[size_t(k)]) << c.name;
            EXPECT_EQ(doc.rowFilter().indexOf(c.inView[size_t(k)]), k) << c.name;
        }
    }
}

TEST(RowScope, ShownRowsFollowTheRowsThroughStepsAndUndo) {
    qg::Document doc;
    sixRows(doc, false);
    doc.rowFilter().showOnly({1, 4});
    // A row inserted above moves the shown ones down and is shown itself.
    doc.pushStep(qg::insertRowsStep(doc.grid(), 0));
    EXPECT_EQ(doc.rowsInScope(qg::RowScope::Shown), (Rows{0, 2, 5}));
    doc.history().undo();
    EXPECT_EQ(doc.rowsInScope(qg::RowScope::Shown), (Rows{1, 4}));
    // A shown row removed leaves; undo brings it back in sight.
    doc.pushStep(qg::removeRowsStep(doc.grid(), {1}));
    EXPECT_EQ(doc.rowsInScope(qg::RowScope::Shown), (Rows{3}));
    doc.history().undo();
    EXPECT_EQ(doc.rowsInScope(qg::RowScope::Shown), (Rows{1, 4}));
    EXPECT_EQ(doc.grid().cell(0, 1), "1");
    // A new content shows every row again.
    qg::CellStore store(1, 2);
    doc.grid().replaceContent(store, {});
    EXPECT_FALSE(doc.filtered());
    EXPECT_EQ(doc.rowsInScope(qg::RowScope::Shown), (Rows{0, 1}));
}

}  // namespace
