// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/DuplicatesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/UiTexts.h"

namespace qg {

// Lets the user tick columns and two options, then turns the ticks into a DuplicateRule. List rows
// are added in the order of columnNames, so a row's position in the list is the column index that
// rule() reports. OK and Cancel only close the dialog with a result; rule() reads the widgets when
// called, so the caller must ask for it while the dialog still exists.
DuplicatesDialog::DuplicatesDialog(const UiTexts& texts, const QString& title,
                                   const QStringList& columnNames, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("DuplicatesDialog"));
    setWindowTitle(title);
    columns_ = new QListWidget(this);
    columns_->setObjectName(QStringLiteral("DuplicateColumns"));
    for (const QString& name : columnNames) {
        // Passing the list as parent appends the item and gives the list ownership, so no addItem
        // call follows.
        auto* item = new QListWidgetItem(name, columns_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    ignoreCase_ = new QCheckBox(texts.text("dupignorecase"), this);
    ignoreCase_->setObjectName(QStringLiteral("DuplicateIgnoreCase"));
    ignoreBlanks_ = new QCheckBox(texts.text("dupignoreblanks"), this);
    ignoreBlanks_->setObjectName(QStringLiteral("DuplicateIgnoreBlanks"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(texts.text("dupcolumns"), this));
    layout->addWidget(columns_);
    layout->addWidget(ignoreCase_);
    layout->addWidget(ignoreBlanks_);
    layout->addWidget(buttons);
}

// With three columns, ticks on the first and third give cols {0, 2}, in ascending order. An empty
// cols can mean all ticked or none ticked.
DuplicateRule DuplicatesDialog::rule() const {
    DuplicateRule rule;
    for (int i = 0; i < columns_->count(); ++i)
        if (columns_->item(i)->checkState() == Qt::Checked) rule.cols.push_back(i);
    // Every column chosen is the same as none chosen: all of them are compared.
    if (static_cast<int>(rule.cols.size()) == columns_->count()) rule.cols.clear();
    rule.ignoreCase = ignoreCase_->isChecked();
    rule.ignoreEndBlanks = ignoreBlanks_->isChecked();
    return rule;
}

}  // namespace qg
