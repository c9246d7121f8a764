// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/SplitDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/UiTexts.h"

namespace qg {

// Turns the kind box and the text field into a split rule and shows its effect as a table. A
// change of either control runs updatePreview(), which asks rule() for the rule and its validity,
// sets the OK button by it, and calls the caller's preview function only for a valid rule. The
// constructor runs the first preview itself, so the label, the table and the OK button must exist
// by then. The rule is read from the controls on each call and never stored.
SplitDialog::SplitDialog(const UiTexts& texts,
                         std::function<std::vector<QStringList>(const SplitRule&)> preview,
                         QWidget* parent)
    : QDialog(parent), preview_(std::move(preview)) {
    setObjectName(QStringLiteral("SplitDialog"));
    setWindowTitle(texts.plain("splitcolumn"));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("SplitKind"));
    // rule() casts the box's index straight to SplitRule::Kind, so these captions must stand in
    // the order of its values.
    for (const char* key : {"splitbysep", "splitbypattern", "splitbywidths"})
        kind_->addItem(texts.text(key));
    text_ = new QLineEdit(QStringLiteral(","), this);
    text_->setObjectName(QStringLiteral("SplitText"));
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("SplitProblem"));
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("SplitPreview"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* form = new QFormLayout;
    form->addRow(texts.text("splitkind"), kind_);
    form->addRow(texts.text("splittext"), text_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    connect(kind_, &QComboBox::currentIndexChanged, this, &SplitDialog::updatePreview);
    connect(text_, &QLineEdit::textChanged, this, &SplitDialog::updatePreview);
    updatePreview();
    // Typing starts in the text, replacing the separator offered.
    text_->selectAll();
    text_->setFocus();
}

SplitRule SplitDialog::rule(bool* valid) const {
    SplitRule rule;
    rule.kind = static_cast<SplitRule::Kind>(kind_->currentIndex());
    // An empty field is invalid for each kind.
    bool ok = !text_->text().isEmpty();
    switch (rule.kind) {
        case SplitRule::Kind::Separator:
            rule.text = text_->text();
            break;
        case SplitRule::Kind::Pattern:
            rule.pattern = QRegularExpression(text_->text());
            ok = ok && rule.pattern.isValid();
            break;
        case SplitRule::Kind::Widths:
            // "3 5 2" or "3,5,2"
            for (const QString& part : text_->text().split(
                     QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts)) {
                // toInt() sets ok anew for each part, so the loop must stop at the first bad one.
                // In "3 x 2" the 2 would otherwise turn ok back to true.
                const int w = part.toInt(&ok);
                if (!ok || w <= 0) {
                    ok = false;
                    break;
                }
                rule.widths.push_back(w);
            }
            break;
    }
    // The rule is returned even when invalid and may be half filled: "3 0 2" gives the single
    // width 3 with valid false. Callers need the flag to tell.
    if (valid) *valid = ok;
    return rule;
}

void SplitDialog::updatePreview() {
    bool valid = false;
    const SplitRule r = rule(&valid);
    ok_->setEnabled(valid);
    // An empty field turns OK off without showing a message.
    problem_->setText(valid || text_->text().isEmpty() ? QString() : r.pattern.errorString());
    const std::vector<QStringList> rows = valid ? preview_(r) : std::vector<QStringList>();
    int cols = 0;
    // The rows may differ in length, so the table is as wide as the longest: rows of 2 and 3 parts
    // give 3 columns, and the shorter row leaves its last cell without an item.
    for (const QStringList& parts : rows) cols = std::max(cols, static_cast<int>(parts.size()));
    table_->clear();
    table_->setRowCount(static_cast<int>(rows.size()));
    table_->setColumnCount(cols);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        for (int k = 0; k < rows[static_cast<std::size_t>(i)].size(); ++k)
            table_->setItem(i, k, new QTableWidgetItem(rows[static_cast<std::size_t>(i)].at(k)));
}

}  // namespace qg
