// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "core/Grid.h"
#include "csv/Document.h"
#include "support/FormFixture.h"

namespace qgtest {

// A table's cells, row by row.
using Rows = std::vector<QStringList>;

// The window over a small grid whose cells say where they are, and the ways the range and
// reshaping tests set a selection and compare the cells.
class LetterGridFixture : public FormFixture {
  protected:
    // A 4x4 grid of "cr" texts (column letter, row number), with a fresh history.
    void startWithLetters() {
        start();
        grid().setColCount(4);
        grid().setRowCount(4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                grid().setCell(c, r, QString(QChar('a' + c)) + QString::number(r));
        doc().startHistory();
    }
    Rows cells() const {
        Rows rows;
        for (int r = 0; r < grid().rowCount(); ++r) rows.push_back(grid().row(r));
        return rows;
    }
    // Rows as one line, "[a0|b0][a1|b1]", so that a failure shows the whole table.
    static std::string show(const Rows& rows) {
        std::string out;
        for (const QStringList& r : rows) out += "[" + r.join("|").toStdString() + "]";
        return out;
    }
    // From (left, top) to (right, bottom) as the keyboard selects, the current cell at the end.
    void selectRange(int left, int top, int right, int bottom) {
        grid().moveCurrent(left, top, false);
        grid().moveCurrent(right, bottom, true);
    }
};

}  // namespace qgtest
