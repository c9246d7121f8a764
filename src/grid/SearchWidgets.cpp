// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/SearchWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/UiTexts.h"
#include "grid/ConditionRow.h"

namespace qg {

namespace {

// The filter's text field never gets narrower than this, whatever the language of the labels.
constexpr int kMinimumTextWidth = 220;

// The mode choice in the order of SearchMode.
void fillModes(QComboBox* box, const UiTexts& texts) {
    // Clearing a combo box drops its current index to -1, so the choice is read first and put back
    // after the refill. A box that was still empty reports -1 and starts at the first mode.
    const int keep = box->currentIndex();
    box->clear();
    // query() in both widgets casts the index straight to SearchMode, so a new mode needs the same
    // position here and in the enum.
    for (const char* key : {"modewhole", "modecontains", "modestarts", "moderegex"})
        box->addItem(texts.text(key));
    box->setCurrentIndex(keep < 0 ? 0 : keep);
}

// A label that names its field, for the eye and for screen readers.
QLabel* labelFor(QWidget* field, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    QString name = text;
    // The accessible name drops the shortcut mark and the final colon: "Fi&nd:" is shown as a
    // label with a shortcut and read out as "Find".
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    field->setAccessibleName(name.trimmed());
    return label;
}

}  // namespace

// Builds one form for both kinds. Find ends with accept or reject and the caller then reads
// query(); Replace keeps the dialog open and reports each button through a signal.
FindDialog::FindDialog(Kind kind, const UiTexts& texts, QWidget* parent) : QDialog(parent) {
    setObjectName(kind == Kind::Find ? QStringLiteral("FindDialog")
                                     : QStringLiteral("ReplaceDialog"));
    setWindowTitle(texts.text(kind == Kind::Find ? "scr" : "replacetitle"));
    auto* form = new QFormLayout;
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("FindText"));
    form->addRow(labelFor(find_, texts.text("findwhat"), this), find_);
    // For Find, replace_ stays null, which replacement() and users of replaceEdit() have to allow
    // for.
    if (kind == Kind::Replace) {
        replace_ = new QLineEdit(this);
        replace_->setObjectName(QStringLiteral("ReplaceText"));
        form->addRow(labelFor(replace_, texts.text("replacewith"), this), replace_);
    }
    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("FindMode"));
    fillModes(mode_, texts);
    form->addRow(labelFor(mode_, texts.text("searchmode"), this), mode_);
    scope_ = new QComboBox(this);
    scope_->setObjectName(QStringLiteral("FindScope"));
    // The index is cast to SearchScope in query(), so these keys have to keep the order of that
    // enum.
    for (const char* key : {"scopeall", "scopecolumn", "scopeselection"})
        scope_->addItem(texts.text(key));
    form->addRow(labelFor(scope_, texts.text("scope"), this), scope_);
    case_ = new QCheckBox(texts.text("matchcase"), this);
    case_->setObjectName(QStringLiteral("MatchCase"));
    form->addRow(QString(), case_);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("FindButtons"));
    if (kind == Kind::Find) {
        buttons->addButton(QDialogButtonBox::Ok);
        buttons->addButton(texts.text("cancel"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    } else {
        // Each button's click is forwarded to one of the dialog's own signals, so no slot is
        // needed in between. The button is returned so that the caller can make it the default.
        const auto add = [&](const char* name, const char* key, void (FindDialog::*signal)()) {
            QPushButton* b = buttons->addButton(texts.text(key), QDialogButtonBox::ActionRole);
            b->setObjectName(QString::fromLatin1(name));
            // Push buttons in a dialog are auto-default, and a focused one would take Enter. With
            // that off, Enter goes to the default button, Find next.
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, signal);
            return b;
        };
        add("FindNextButton", "findnextbutton", &FindDialog::findNextClicked)->setDefault(true);
        add("ReplaceButton", "replacebutton", &FindDialog::replaceClicked);
        add("ReplaceAllButton", "replaceall", &FindDialog::replaceAllClicked);
        QPushButton* close = buttons->addButton(texts.text("close"), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("CloseButton"));
        // The Close button ends the dialog as accepted, while Escape still goes through QDialog's
        // reject().
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Typing starts in the text field, whatever the window system does with focus on show.
    find_->setFocus();
}

// An index of -1, which a combo box gives when nothing is chosen, is raised to 0 so that the casts
// yield the first mode and scope.
SearchQuery FindDialog::query() const {
    SearchQuery q;
    q.text = find_->text();
    q.mode = static_cast<SearchMode>(std::max(0, mode_->currentIndex()));
    q.matchCase = case_->isChecked();
    q.scope = static_cast<SearchScope>(std::max(0, scope_->currentIndex()));
    return q;
}

void FindDialog::setOptions(const SearchQuery& query) {
    // The text last looked for comes back selected: typing replaces it, Enter finds it again.
    find_->setText(query.text);
    // This has to follow setText(), which removes any selection.
    find_->selectAll();
    mode_->setCurrentIndex(static_cast<int>(query.mode));
    case_->setChecked(query.matchCase);
    scope_->setCurrentIndex(static_cast<int>(query.scope));
}

QString FindDialog::replacement() const {
    // Without a replace field the answer is a null string, the same as empty for most uses.
    return replace_ ? replace_->text() : QString();
}

// Creates the widgets, lays them out, fills in the texts and the starting choices, and connects
// the signals last, so that none of the setup is announced as a change of the filter.
FilterBar::FilterBar(const UiTexts& texts, QWidget* parent) : QWidget(parent), texts_(texts) {
    setObjectName(QStringLiteral("FilterBar"));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("FilterText"));
    text_->setClearButtonEnabled(true);
    // Key presses in the text field pass through eventFilter() first, which takes Escape out.
    text_->installEventFilter(this);
    textLabel_ = new QLabel(this);
    textLabel_->setBuddy(text_);
    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("FilterMode"));
    modeLabel_ = new QLabel(this);
    modeLabel_->setBuddy(mode_);
    case_ = new QCheckBox(this);
    case_->setObjectName(QStringLiteral("FilterMatchCase"));
    column_ = new QComboBox(this);
    column_->setObjectName(QStringLiteral("FilterColumn"));
    // Long headings do not widen the choice at the expense of the text field.
    column_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    column_->setMinimumContentsLength(10);
    columnLabel_ = new QLabel(this);
    columnLabel_->setBuddy(column_);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("FilterNote"));
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("FilterProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->hide();
    clear_ = new QToolButton(this);
    clear_->setObjectName(QStringLiteral("FilterClear"));
    clear_->setText(QStringLiteral("\u00D7"));
    clear_->setAutoRaise(true);
    addCondition_ = new QToolButton(this);
    addCondition_->setObjectName(QStringLiteral("AddCondition"));
    addCondition_->setText(QStringLiteral("+"));
    addCondition_->setAutoRaise(true);
    joinRow_ = new QWidget(this);
    joinLabel_ = new QLabel(joinRow_);
    join_ = new QComboBox(joinRow_);
    join_->setObjectName(QStringLiteral("ConditionJoin"));
    // Two blank items hold the places for "all" (0) and "any" (1). applyTexts() only renames
    // existing items, so they must be there before it runs.
    join_->addItems({QString(), QString()});
    joinLabel_->setBuddy(join_);
    auto* joinLine = new QHBoxLayout(joinRow_);
    joinLine->setContentsMargins(0, 0, 0, 0);
    joinLine->addWidget(joinLabel_);
    joinLine->addWidget(join_);
    joinLine->addStretch(1);
    // The join choice means nothing without a condition; addCondition() shows it and removing the
    // last condition hides it again.
    joinRow_->hide();

    // The note goes on a line of its own, whole in every language, so that the row keeps its
    // width for the text being typed.
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(4, 2, 4, 2);
    lines->setSpacing(1);
    auto* row = new QHBoxLayout;
    lines->addLayout(row);
    // The conditions follow the text, which stays the first of them.
    lines->addWidget(joinRow_);
    conditionLines_ = new QVBoxLayout;
    conditionLines_->setSpacing(1);
    lines->addLayout(conditionLines_);
    lines->addWidget(note_);
    text_->setMinimumWidth(kMinimumTextWidth);
    row->addWidget(textLabel_);
    // Spare width is shared 2 to 1 between the text field and the column choice: of 90 extra
    // pixels the text gets about 60.
    row->addWidget(text_, 2);
    row->addWidget(modeLabel_);
    row->addWidget(mode_);
    row->addWidget(case_);
    row->addWidget(columnLabel_);
    row->addWidget(column_, 1);
    row->addWidget(problem_);
    row->addWidget(addCondition_);
    row->addWidget(clear_);
    // Runs while column_ is still empty, which is why the item for all columns is added separately
    // below. It also fills mode_, so the default mode can only be chosen afterwards.
    applyTexts();
    // Rows are filtered by a part of a cell unless chosen otherwise.
    mode_->setCurrentIndex(static_cast<int>(SearchMode::Contains));
    column_->addItem(texts_.text("scopeall"));

    // Typing reports changed(), whereas Enter and the option boxes report submitted(), so the
    // receiver can delay the first and act at once on the second.
    connect(text_, &QLineEdit::textChanged, this, &FilterBar::changed);
    connect(text_, &QLineEdit::returnPressed, this, &FilterBar::submitted);
    connect(mode_, &QComboBox::currentIndexChanged, this, &FilterBar::submitted);
    connect(case_, &QCheckBox::toggled, this, &FilterBar::submitted);
    connect(column_, &QComboBox::currentIndexChanged, this, &FilterBar::submitted);
    connect(clear_, &QToolButton::clicked, this, &FilterBar::clearRequested);
    connect(addCondition_, &QToolButton::clicked, this, [this] {
        // Only the button moves the focus to the new row; code that calls addCondition() leaves it
        // where it is.
        ConditionRow* row = addCondition();
        row->valueEdit()->setFocus();
    });
    connect(join_, &QComboBox::currentIndexChanged, this, &FilterBar::submitted);
    // The keyboard reaches "+" before the button that clears the filter.
    setTabOrder(column_, addCondition_);
    setTabOrder(addCondition_, clear_);
}

// Can be called again whenever the language changes: the mode, column and join choices keep their
// positions and only their wording is replaced.
void FilterBar::applyTexts() {
    // Refilling the modes moves the index through -1 and 0, and each move would otherwise go out
    // as submitted().
    const QSignalBlocker quiet(mode_);
    fillModes(mode_, texts_);
    const auto name = [](QLabel* label, QWidget* field, const QString& text) {
        label->setText(text);
        QString plain = text;
        if (plain.endsWith(QLatin1Char(':'))) plain.chop(1);
        field->setAccessibleName(plain.trimmed());
    };
    name(textLabel_, text_, texts_.text("filterwhat"));
    name(modeLabel_, mode_, texts_.text("searchmode"));
    name(columnLabel_, column_, texts_.text("filtercolumn"));
    case_->setText(texts_.text("matchcase"));
    note_->setText(texts_.text("filternote"));
    clear_->setToolTip(texts_.text("filterclear"));
    clear_->setAccessibleName(texts_.text("filterclear"));
    setAccessibleName(texts_.text("filterbar"));
    // Only the first entry is a translated text; the others are headings set by setColumns().
    if (column_->count() > 0) column_->setItemText(0, texts_.text("scopeall"));
    addCondition_->setToolTip(texts_.text("condadd"));
    addCondition_->setAccessibleName(texts_.text("condadd"));
    joinLabel_->setText(texts_.text("condjoin"));
    join_->setAccessibleName(texts_.plain("condjoin"));
    join_->setItemText(0, texts_.text("condall"));
    join_->setItemText(1, texts_.text("condany"));
    for (ConditionRow* row : conditions_) row->applyTexts();
}

// Keeps the choice by position, not by name. With position 3 chosen and two new names, the list
// has 3 entries (0 to 2), so the choice falls back to 0, all columns. The signals are blocked, so
// a caller must reapply the filter itself if the choice matters.
void FilterBar::setColumns(const QStringList& names) {
    const int keep = column_->currentIndex();
    const QSignalBlocker quiet(column_);
    column_->clear();
    column_->addItem(texts_.text("scopeall"));
    column_->addItems(names);
    column_->setCurrentIndex(keep >= 0 && keep < column_->count() ? keep : 0);
    // Kept for condition rows added later, which get their column list from here.
    columnNames_ = names;
    for (ConditionRow* row : conditions_) row->setColumns(names);
}

// Appends a row and returns it; the bar is its Qt parent, and conditions_ holds plain pointers in
// display order. Nothing is emitted, and the column list is set before the signals are connected.
ConditionRow* FilterBar::addCondition() {
    auto* row = new ConditionRow(texts_, this);
    row->setColumns(columnNames_);
    conditions_.push_back(row);
    conditionLines_->addWidget(row);
    joinRow_->show();
    connect(row, &ConditionRow::edited, this, &FilterBar::changed);
    connect(row, &ConditionRow::submitted, this, &FilterBar::submitted);
    connect(row, &ConditionRow::entered, this, &FilterBar::conditionEntered);
    connect(row, &ConditionRow::removeRequested, this, [this, row] {
        // The position is looked up at the time of the click, because earlier removals shift it:
        // the row at 2 moves to 1 once row 0 is gone.
        const auto at = std::find(conditions_.begin(), conditions_.end(), row);
        if (at != conditions_.end()) removeCondition(static_cast<int>(at - conditions_.begin()));
    });
    return row;
}

// Ignores an index out of range. The row leaves conditions_ before submitted() goes out, so a
// receiver that calls conditions() sees the new state.
void FilterBar::removeCondition(int index) {
    if (index < 0 || index >= conditionCount()) return;
    ConditionRow* row = conditions_[static_cast<std::size_t>(index)];
    conditions_.erase(conditions_.begin() + index);
    // Focus leaves the row before it goes, to the text the filter starts with.
    if (row->isAncestorOf(focusWidget())) text_->setFocus();
    row->hide();
    // The request can come from the row's own signal, so the row must outlive this call; deletion
    // waits for the event loop, and hide() removes it from sight now.
    row->deleteLater();
    joinRow_->setVisible(!conditions_.empty());
    emit submitted();
}

// Unlike removeCondition() this emits nothing, and the choice of join is kept. The caller has to
// refresh the filter.
void FilterBar::clearConditions() {
    for (ConditionRow* row : conditions_) {
        row->hide();
        row->deleteLater();
    }
    conditions_.clear();
    joinRow_->hide();
}

// Follows the order of the rows but can be shorter than conditionCount(): three rows with one
// unfinished give two entries, so positions here are not row indexes.
std::vector<RowCondition> FilterBar::conditions() const {
    std::vector<RowCondition> out;
    for (const ConditionRow* row : conditions_)
        if (const std::optional<RowCondition> c = row->condition()) out.push_back(*c);
    return out;
}

ConditionJoin FilterBar::join() const {
    // Any index other than 1, even -1, counts as "all".
    return join_->currentIndex() == 1 ? ConditionJoin::Any : ConditionJoin::All;
}

void FilterBar::setJoin(ConditionJoin join) {
    // Setting the join from code must not look like a choice by the user, which would emit
    // submitted().
    const QSignalBlocker quiet(join_);
    join_->setCurrentIndex(join == ConditionJoin::Any ? 1 : 0);
}

SearchQuery FilterBar::query() const {
    SearchQuery q;
    q.text = text_->text();
    q.mode = static_cast<SearchMode>(std::max(0, mode_->currentIndex()));
    q.matchCase = case_->isChecked();
    const int c = column_->currentIndex();
    // Entry 0 stands for all columns, so column numbers are one lower than the index: entry 3
    // gives column 2, and entry 0 gives AllColumns with column 0.
    q.scope = c > 0 ? SearchScope::Column : SearchScope::AllColumns;
    q.column = std::max(0, c - 1);
    return q;
}

// An empty text hides the message, so the same call both reports and clears a problem.
void FilterBar::setProblem(const QString& text) {
    problem_->setText(text);
    problem_->setAccessibleName(text);
    problem_->setVisible(!text.isEmpty());
}

// Catches Escape from child widgets that pass the key on to the bar. Returning without the base
// call leaves the event accepted, so it does not travel on to the parent.
void FilterBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit clearRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Escape in the text field clears the filter, before the field's own handling sees it.
bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
    // The type is checked before the cast, since only a key press may be treated as a QKeyEvent.
    if (watched == text_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit clearRequested();
        // True ends the handling here, so the field never gets the key and clearRequested() is
        // emitted once.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qg
