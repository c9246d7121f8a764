// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/SortDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/UiTexts.h"

namespace qg {

namespace {

// The kinds in the order of the kind box.
constexpr SortKind kKinds[] = {SortKind::Auto, SortKind::Text, SortKind::Number, SortKind::Natural,
                               SortKind::Date};
// Runs parallel to kKinds: the kind box is filled from these captions and choice() uses the box's
// index in kKinds. An entry added or moved here must be added or moved there too, and the upper
// bound 4 in choice() must follow the count.
constexpr const char* kKindKeys[] = {"sortauto", "sorttext", "sortnumber", "sortnatural",
                                     "sortdate"};
// Same order as the captions of the scope box, so index 2 stands for the selection in both. The
// loop bound 3 in the constructor and the clamp to 2 in choice() depend on this length.
constexpr RowScope kScopes[] = {RowScope::All, RowScope::Shown, RowScope::Selection};

}  // namespace

// At least one column is assumed even when columns is 0, which keeps the range 0 to columns_ - 1
// valid for the clamps here and in addKey().
SortDialog::SortDialog(const UiTexts& texts, int columns, QStringList firstRow, int currentColumn,
                       bool heading, bool headingLocked, RowScope scope, QWidget* parent)
    : QDialog(parent),
      texts_(texts),
      columns_(std::max(1, columns)),
      firstRow_(std::move(firstRow)) {
    setObjectName(QStringLiteral("SortDialog"));
    setWindowTitle(texts.plain("sorttitle"));
    auto* layout = new QVBoxLayout(this);
    keys_ = new QGridLayout;
    layout->addLayout(keys_);
    addKey_ = new QPushButton(texts.text("sortaddkey"), this);
    addKey_->setObjectName(QStringLiteral("SortAddKey"));
    connect(addKey_, &QPushButton::clicked, this, [this] { addKey(0); });
    layout->addWidget(addKey_, 0, Qt::AlignLeft);

    auto* form = new QFormLayout;
    heading_ = new QCheckBox(texts.text("sortheading"), this);
    heading_->setObjectName(QStringLiteral("SortHeading"));
    // A locked heading is ticked whatever heading says, and since the box is then disabled,
    // choice() reports it as a heading too.
    heading_->setChecked(heading || headingLocked);
    heading_->setEnabled(!headingLocked);
    connect(heading_, &QCheckBox::toggled, this, [this] { nameColumns(); });
    form->addRow(heading_);
    scope_ = new QComboBox(this);
    scope_->setObjectName(QStringLiteral("SortScope"));
    for (const char* key : {"sortscopeall", "sortscopeshown", "sortscopeselection"})
        scope_->addItem(texts.text(key));
    // A scope found nowhere in kScopes would leave the box on its first entry, all rows.
    for (int i = 0; i < 3; ++i)
        if (kScopes[i] == scope) scope_->setCurrentIndex(i);
    auto* scopeLabel = new QLabel(texts.text("sortscope"), this);
    scopeLabel->setBuddy(scope_);
    scope_->setAccessibleName(texts.plain("sortscope").remove(QLatin1Char(':')).trimmed());
    form->addRow(scopeLabel, scope_);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("SortButtons"));
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(texts.text("cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Comes after the heading box is made, because addKey() names the columns by its state. With 5
    // columns a current column of -1 becomes 0 and one of 9 becomes 4.
    addKey(std::clamp(currentColumn, 0, columns_ - 1));
    // The keyboard starts on the first key's column, then runs along the key.
    rows_.front().column->setFocus();
}

// Builds the four controls of a key, stores them in rows_ and only then names the columns, since
// nameColumns() fills just the boxes it finds there. layOutKeys() puts the new line on screen.
void SortDialog::addKey(int column) {
    KeyRow row;
    const int n = keyCount();
    row.column = new QComboBox(this);
    row.column->setObjectName(QStringLiteral("SortColumn%1").arg(n + 1));
    row.direction = new QComboBox(this);
    row.direction->setObjectName(QStringLiteral("SortDirection%1").arg(n + 1));
    // Ascending has to be the first entry: choice() reads index 1 as descending.
    row.direction->addItem(texts_.text("sortascending"));
    row.direction->addItem(texts_.text("sortdescending"));
    row.direction->setAccessibleName(texts_.plain("sortorder"));
    row.kind = new QComboBox(this);
    row.kind->setObjectName(QStringLiteral("SortKind%1").arg(n + 1));
    for (const char* key : kKindKeys) row.kind->addItem(texts_.text(key));
    row.kind->setAccessibleName(texts_.plain("sortkind"));
    row.remove = new QToolButton(this);
    row.remove->setText(QStringLiteral("\u2212"));
    row.remove->setToolTip(texts_.plain("sortremovekey"));
    row.remove->setAccessibleName(texts_.plain("sortremovekey"));
    QToolButton* remove = row.remove;
    // The key is looked up by its button at each click, because removing an earlier key shifts the
    // later ones: after key 0 goes, key 2 is key 1. The loop ends with the removal, as rows_ has
    // changed under it.
    connect(remove, &QToolButton::clicked, this, [this, remove] {
        for (int i = 0; i < keyCount(); ++i)
            if (rows_[static_cast<std::size_t>(i)].remove == remove) return removeKey(i);
    });
    // Links the new key behind the last one, so Tab runs through the keys in their order.
    if (!rows_.empty()) setTabOrder(rows_.back().remove, row.column);
    setTabOrder(row.column, row.direction);
    setTabOrder(row.direction, row.kind);
    setTabOrder(row.kind, row.remove);
    rows_.push_back(row);
    nameColumns();
    // Must follow nameColumns(): before it the new box has no entries to select, and filling it
    // selects the first column.
    row.column->setCurrentIndex(std::clamp(column, 0, columns_ - 1));
    layOutKeys();
}

void SortDialog::removeKey(int index) {
    if (keyCount() <= 1 || index < 0 || index >= keyCount()) return;  // one key always stays
    // A copy, since the erase below would leave a reference pointing at another key or past the
    // end.
    const KeyRow row = rows_[static_cast<std::size_t>(index)];
    rows_.erase(rows_.begin() + index);
    for (QWidget* w : {static_cast<QWidget*>(row.column), static_cast<QWidget*>(row.direction),
                       static_cast<QWidget*>(row.kind), static_cast<QWidget*>(row.remove)}) {
        keys_->removeWidget(w);
        // Deletion waits for the event loop because this may run inside the clicked signal of the
        // very button being removed.
        w->deleteLater();
    }
    layOutKeys();
}

void SortDialog::layOutKeys() {
    // Labels first go; then each row takes its line again.
    while (QLayoutItem* item = keys_->takeAt(0)) {
        // Taking an item from the layout does not destroy its widget. The labels are made anew
        // below, while the boxes and buttons still belong to rows_ and are put back.
        if (auto* label = qobject_cast<QLabel*>(item->widget())) label->deleteLater();
        delete item;
    }
    for (int i = 0; i < keyCount(); ++i) {
        const KeyRow& row = rows_[static_cast<std::size_t>(i)];
        // The wording follows the position, so when the first key is removed the second one takes
        // over its caption.
        auto* label = new QLabel(texts_.text(i == 0 ? "sortby" : "sortthenby"), this);
        label->setBuddy(row.column);
        row.column->setAccessibleName(texts_.plain(i == 0 ? "sortby" : "sortthenby"));
        keys_->addWidget(label, i, 0);
        keys_->addWidget(row.column, i, 1);
        keys_->addWidget(row.direction, i, 2);
        keys_->addWidget(row.kind, i, 3);
        keys_->addWidget(row.remove, i, 4);
        row.remove->setEnabled(keyCount() > 1);
    }
}

// Refills each column box when a key is added or the heading switch changes, keeping the column
// chosen in it.
void SortDialog::nameColumns() {
    const bool named = heading_ && heading_->isChecked();
    for (const KeyRow& row : rows_) {
        // Read before clear(), which resets the index to -1.
        const int keep = row.column->currentIndex();
        row.column->clear();
        for (int c = 0; c < columns_; ++c) {
            // With the heading on, 3 columns and a first row of "Name" and an empty text, the
            // first column shows "Name" and the others their numbers, 2 and 3.
            const QString title = named && c < firstRow_.size() ? firstRow_[c] : QString();
            row.column->addItem(title.isEmpty() ? texts_.text("sortcolumnname").arg(c + 1) : title);
        }
        row.column->setCurrentIndex(keep < 0 ? 0 : keep);
    }
}

// Reads the controls as they stand; the keys come out in the order of their lines, which is their
// rank in the sort.
SortDialog::Choice SortDialog::choice() const {
    Choice c;
    for (const KeyRow& row : rows_) {
        SortKey key(row.column->currentIndex(),
                    row.direction->currentIndex() == 1 ? SortDirection::Descending
                                                       : SortDirection::Ascending,
                    kKinds[std::clamp(row.kind->currentIndex(), 0, 4)], true);
        c.keys.push_back(key);
    }
    c.firstRowHeading = heading_->isChecked();
    c.scope = kScopes[std::clamp(scope_->currentIndex(), 0, 2)];
    return c;
}

}  // namespace qg
