// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/TransformDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/Grid.h"
#include "core/UiTexts.h"

namespace qg {

namespace {

// A cell's text on one line of the preview: line breaks shown as a symbol.
QString oneLine(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\n'), QChar(0x23CE));
    return out;
}

}  // namespace

// The preview function is called before the constructor returns, so it must be callable and
// whatever it refers to must be ready by then.
TransformDialog::TransformDialog(const UiTexts& texts,
                                 std::function<std::vector<CellEdit>(const CellTransform&)> preview,
                                 QWidget* parent)
    : QDialog(parent), preview_(std::move(preview)) {
    setObjectName(QStringLiteral("TransformDialog"));
    setWindowTitle(texts.plain("transform"));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("TransformKind"));
    // transform() casts the box's index straight to CellTransform::Kind, so the captions must keep
    // the order of its values.
    for (const char* key :
         {"trtrim", "trcollapse", "trupper", "trlower", "trtitle", "trprefix", "trsuffix"})
        kind_->addItem(texts.text(key));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("TransformText"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("TransformPreview"));
    auto* form = new QFormLayout;
    form->addRow(texts.text("trkind"), kind_);
    form->addRow(texts.text("trtext"), text_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    connect(kind_, &QComboBox::currentIndexChanged, this, &TransformDialog::updatePreview);
    connect(text_, &QLineEdit::textChanged, this, &TransformDialog::updatePreview);
    // Fills the list for the first kind, as the connected signals fire only on later changes.
    updatePreview();
}

CellTransform TransformDialog::transform() const {
    // The text goes along for each kind, even while its field is disabled.
    return {static_cast<CellTransform::Kind>(kind_->currentIndex()), text_->text()};
}

void TransformDialog::updatePreview() {
    const CellTransform t = transform();
    // Only a prefix or a suffix needs the text. The field is disabled but not cleared, so what was
    // typed is back when the user returns to one of them.
    text_->setEnabled(t.kind == CellTransform::Kind::Prefix ||
                      t.kind == CellTransform::Kind::Suffix);
    // Emptied first, so a transform that changes no cell leaves an empty list instead of the
    // previous examples.
    list_->clear();
    // A change from "a" to "A" gives the line "a  →  A".
    for (const CellEdit& e : preview_(t))
        list_->addItem(oneLine(e.before) + QStringLiteral("  \u2192  ") + oneLine(e.after));
}

}  // namespace qg
