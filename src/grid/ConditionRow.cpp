// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/ConditionRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/UiTexts.h"

namespace qg {

namespace {

// The operators in the order offered, with their caption keys.
struct OpChoice {
    // Stored as the item's data in the operator box, which is how a choice is turned back into an
    // operator.
    ConditionOp op;
    const char* key;
};
// The constructor adds one item for each entry in this order, and applyTexts() pairs item i with
// entry i. Moving an entry here is therefore fine, but sorting or inserting items in the box
// itself would put captions on the wrong operators.
constexpr OpChoice kOps[] = {
    {ConditionOp::Contains, "condcontains"},
    {ConditionOp::NotContains, "condnotcontains"},
    {ConditionOp::Equals, "condequals"},
    {ConditionOp::NotEqual, "condnotequal"},
    {ConditionOp::StartsWith, "condstarts"},
    {ConditionOp::EndsWith, "condends"},
    {ConditionOp::Regex, "condregex"},
    {ConditionOp::IsEmpty, "condempty"},
    {ConditionOp::IsNotEmpty, "condnotempty"},
    {ConditionOp::OneOf, "condoneof"},
    {ConditionOp::ValueEqual, "condeq"},
    {ConditionOp::ValueNotEqual, "condne"},
    {ConditionOp::Less, "condlt"},
    {ConditionOp::LessOrEqual, "condle"},
    {ConditionOp::Greater, "condgt"},
    {ConditionOp::GreaterOrEqual, "condge"},
    {ConditionOp::Between, "condbetween"},
};

}  // namespace

ConditionRow::ConditionRow(const UiTexts& texts, QWidget* parent) : QWidget(parent), texts_(texts) {
    setObjectName(QStringLiteral("FilterCondition"));
    column_ = new QComboBox(this);
    column_->setObjectName(QStringLiteral("ConditionColumn"));
    column_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    column_->setMinimumContentsLength(10);
    op_ = new QComboBox(this);
    op_->setObjectName(QStringLiteral("ConditionOperator"));
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("ConditionValue"));
    value_->setClearButtonEnabled(true);
    and_ = new QLabel(this);
    upTo_ = new QLineEdit(this);
    upTo_->setObjectName(QStringLiteral("ConditionUpTo"));
    case_ = new QToolButton(this);
    case_->setObjectName(QStringLiteral("ConditionMatchCase"));
    case_->setText(QStringLiteral("Aa"));
    case_->setCheckable(true);
    case_->setAutoRaise(true);
    remove_ = new QToolButton(this);
    remove_->setObjectName(QStringLiteral("ConditionRemove"));
    remove_->setText(QStringLiteral("\u2212"));
    remove_->setAutoRaise(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(column_, 1);
    row->addWidget(op_);
    row->addWidget(value_, 2);
    row->addWidget(and_);
    row->addWidget(upTo_, 1);
    row->addWidget(case_);
    row->addWidget(remove_);
    // Captions start empty and are filled by applyTexts(), which can run again later without
    // disturbing the chosen operator. All of this happens before the connections below, so filling
    // the boxes reports no change.
    for (const OpChoice& choice : kOps) op_->addItem(QString(), static_cast<int>(choice.op));
    applyTexts();
    followOperator();

    connect(column_, &QComboBox::currentIndexChanged, this, &ConditionRow::submitted);
    // The fields are adjusted before submitted goes out, so a listener that asks for condition()
    // at once finds the value field already matching the operator.
    connect(op_, &QComboBox::currentIndexChanged, this, [this] {
        followOperator();
        emit submitted();
    });
    // textEdited fires for the user's typing but not for setText(), so filling the field from
    // setCondition() or followOperator() is not reported as an edit. Leaving OneOf here also runs
    // the operator's own handler, so submitted is emitted before edited.
    connect(value_, &QLineEdit::textEdited, this, [this] {
        // Typing over a list of values makes the row a plain comparison again.
        if (op() == ConditionOp::OneOf)
            op_->setCurrentIndex(op_->findData(static_cast<int>(ConditionOp::Equals)));
        emit edited();
    });
    connect(upTo_, &QLineEdit::textEdited, this, &ConditionRow::edited);
    // Enter does the same in both fields, and submitted is sent ahead of entered so that the
    // condition is reported before the keyboard may move on.
    for (QLineEdit* field : {value_, upTo_}) {
        connect(field, &QLineEdit::returnPressed, this, [this] {
            emit submitted();
            emit entered();
        });
    }
    connect(case_, &QToolButton::toggled, this, &ConditionRow::submitted);
    connect(remove_, &QToolButton::clicked, this, &ConditionRow::removeRequested);
}

void ConditionRow::applyTexts() {
    for (int i = 0; i < op_->count(); ++i) op_->setItemText(i, texts_.text(kOps[i].key));
    and_->setText(texts_.text("condand"));
    column_->setAccessibleName(texts_.text("condcolumn"));
    op_->setAccessibleName(texts_.text("condoperator"));
    value_->setAccessibleName(texts_.text("condvalue"));
    upTo_->setAccessibleName(texts_.text("condupto"));
    case_->setToolTip(texts_.plain("matchcase"));
    case_->setAccessibleName(texts_.plain("matchcase"));
    remove_->setToolTip(texts_.text("condremove"));
    remove_->setAccessibleName(texts_.text("condremove"));
}

// The choice is kept by position, not by name: index 2 survives a new list of five columns but
// falls back to 0 with a list of two. Signals are blocked because clearing and refilling would
// otherwise emit submitted for passing states.
void ConditionRow::setColumns(const QStringList& names) {
    const int keep = column_->currentIndex();
    const QSignalBlocker quiet(column_);
    column_->clear();
    column_->addItems(names);
    column_->setCurrentIndex(keep >= 0 && keep < column_->count() ? keep : 0);
}

ConditionOp ConditionRow::op() const {
    return static_cast<ConditionOp>(op_->currentData().toInt());
}

// Shows the fields the operator uses. Hidden ones keep their text, so going from Equals to IsEmpty
// and back brings the typed value back.
void ConditionRow::followOperator() {
    const ConditionOp o = op();
    const bool needsValue = !takesNoValue(o);
    value_->setVisible(needsValue || o == ConditionOp::OneOf);
    value_->setReadOnly(false);
    // The joined text is for display: "a" and "b" show as "a, b", while condition() hands out the
    // list itself. It is never split again, so a text containing a comma stays whole.
    if (o == ConditionOp::OneOf) value_->setText(values_.join(QStringLiteral(", ")));
    and_->setVisible(o == ConditionOp::Between);
    upTo_->setVisible(o == ConditionOp::Between);
    case_->setVisible(!isValueOp(o) && o != ConditionOp::IsEmpty && o != ConditionOp::IsNotEmpty &&
                      o != ConditionOp::OneOf);
}

// Every field is copied, even one the operator hides, so a reader has to go by op. Between with
// "5" and an empty upper field gives nothing, as does Equals with an empty value.
std::optional<RowCondition> ConditionRow::condition() const {
    RowCondition c;
    // A box without columns has index -1, which is reported as column 0.
    c.column = std::max(0, column_->currentIndex());
    c.op = op();
    c.value = value_->text();
    c.upTo = upTo_->text();
    c.values = values_;
    c.matchCase = case_->isChecked();
    // Returned ahead of the empty checks because its texts are in values, not in the value field.
    if (c.op == ConditionOp::OneOf) return c;
    if (!takesNoValue(c.op) && c.value.isEmpty()) return std::nullopt;
    if (c.op == ConditionOp::Between && c.upTo.isEmpty()) return std::nullopt;
    return c;
}

// Loads a condition without emitting any signal of this row. The blocked operator box cannot call
// followOperator(), so it is called by hand, and only at the end: for OneOf it joins values_ over
// the text just set, so the list must be in place by then.
void ConditionRow::setCondition(const RowCondition& condition) {
    const QSignalBlocker quietColumn(column_), quietOp(op_), quietCase(case_);
    column_->setCurrentIndex(condition.column);
    op_->setCurrentIndex(op_->findData(static_cast<int>(condition.op)));
    values_ = condition.values;
    value_->setText(condition.value);
    upTo_->setText(condition.upTo);
    case_->setChecked(condition.matchCase);
    followOperator();
}

}  // namespace qg
