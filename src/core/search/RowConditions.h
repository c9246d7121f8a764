// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/values/ColumnReading.h"

namespace qg {

class Grid;
class JobControl;

// What a condition asks of a cell. The text ones compare texts; the value ones read the cell and
// the value as the column's numbers or dates (a text column: as the value is written).
enum class ConditionOp {
    Contains,
    NotContains,
    Equals,
    NotEqual,
    StartsWith,
    EndsWith,
    Regex,
    IsEmpty,
    IsNotEmpty,
    OneOf,  // the cell is one of a list of texts
    ValueEqual,
    ValueNotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Between,  // value to upTo, both included
};

bool isValueOp(ConditionOp op);
// The operator takes no value (is empty, is not empty) or a list (one of).
bool takesNoValue(ConditionOp op);

// One condition of a filter: a column, an operator and its value.
struct RowCondition {
    int column = 0;
    ConditionOp op = ConditionOp::Contains;
    QString value;
    QString upTo;        // the upper end of Between
    QStringList values;  // OneOf
    bool matchCase = false;
};

// All the conditions must hold, or any one of them.
enum class ConditionJoin { All, Any };

// Conditions made ready to test rows of a grid: each column's reading is recognised once and the
// values read once. The grid must not change while it is in use.
class RowConditions {
  public:
    RowConditions(const Grid& grid, std::vector<RowCondition> conditions, ConditionJoin join,
                  const ValueConventions& prefer);

    // Why the conditions cannot be used, the first that fails: its index and the problem.
    enum class Problem { None, BadPattern, NotANumberOrDate, NoColumn };
    Problem problem() const { return problem_; }
    int problemIndex() const { return problemIndex_; }
    // The regular expression's own message for BadPattern.
    QString problemText() const { return problemText_; }
    bool valid() const { return problem_ == Problem::None; }
    bool empty() const { return tests_.empty(); }

    bool meets(int row) const;
    // The rows among candidates (ascending) that meet the conditions; with a job, progress and
    // a stop at a checkpoint after a cancel (JobCancelled).
    std::vector<int> rowsMeeting(const std::vector<int>& candidates,
                                 JobControl* job = nullptr) const;

  private:
    struct Test {
        RowCondition condition;
        Qt::CaseSensitivity cs = Qt::CaseInsensitive;
        QRegularExpression pattern;
        QSet<QString> oneOf;
        // Value operators: how the cells are read, and the value(s) read so.
        bool dates = false;
        NumberFormat numbers;
        DateOrder order = DateOrder::DayFirst;
        double low = 0, high = 0;
    };
    bool passes(const Test& test, int row) const;
    std::optional<double> cellValue(const Test& test, std::string_view utf8) const;

    const Grid& grid_;
    ConditionJoin join_;
    std::vector<Test> tests_;
    Problem problem_ = Problem::None;
    int problemIndex_ = -1;
    QString problemText_;
};

}  // namespace qg
