// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPrompts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "platform/SystemColors.h"

namespace qg {
namespace {

// Turns each request of the Prompts interface into a modal Qt dialog and translates the outcome
// back into the interface's own types. The two file requests share runFileDialog, which gets its
// filters from nameFiltersFromSpec, and the message and question boxes share this icon mapping.
// Dialogs are built on the stack for one call, so no state is kept between requests. Cancelling is
// reported in the form each request has for it: a choice not accepted, an empty optional, false,
// or the preset text.
QMessageBox::Icon boxIcon(Prompts::Icon icon) {
    switch (icon) {
        case Prompts::Icon::Information:
            return QMessageBox::Information;
        case Prompts::Icon::Warning:
            return QMessageBox::Warning;
        case Prompts::Icon::Question:
            return QMessageBox::Question;
        case Prompts::Icon::Error:
            return QMessageBox::Critical;
        case Prompts::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Works with 1-based filter numbers on both sides, while the list is 0-based: the index loses 1 on
// the way in and gains 1 on the way out.
Prompts::FileChoice runFileDialog(QWidget* owner, const QString& title, const QString& filterSpec,
                                  int filterIndex, QFileDialog::AcceptMode mode,
                                  const QString& fileName = QString()) {
    QFileDialog dialog(owner, title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::AnyFile
                                                       : QFileDialog::AnyFile);
    // The program itself appends extensions and asks about existing files.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(QString());
    const QStringList filters = nameFiltersFromSpec(filterSpec);
    dialog.setNameFilters(filters);
    // Out-of-range numbers are pulled in: with two filters, 0 becomes 1 and 5 becomes 2. The inner
    // max keeps the upper bound at 1 for an empty list, since std::clamp needs bounds in order.
    const int index =
        std::clamp(filterIndex, 1, std::max<int>(1, static_cast<int>(filters.size())));
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.at(index - 1));
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    Prompts::FileChoice choice;
    // A cancelled dialog returns the defaults: not accepted, an empty path, filter 1.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return choice;
    choice.accepted = true;
    choice.path = dialog.selectedFiles().first();
    choice.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // A filter that is not in the list gives -1 + 1 = 0, which is no valid 1-based number.
    if (choice.filterIndex < 1) choice.filterIndex = 1;
    return choice;
}

}  // namespace

// Labels and patterns alternate, and only the labels are kept because Qt reads the pattern from
// their parentheses. Four parts give the entries at 0 and 2; a last label without a pattern is
// dropped, and an empty spec gives an empty list.
QStringList nameFiltersFromSpec(const QString& filterSpec) {
    const QStringList parts = filterSpec.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts.at(i);
    return filters;
}

Prompts::FileChoice QtPrompts::openFile(QWidget* owner, const QString& title,
                                        const QString& filterSpec, int filterIndex) {
    return runFileDialog(owner, title, filterSpec, filterIndex, QFileDialog::AcceptOpen);
}

Prompts::FileChoice QtPrompts::saveFile(QWidget* owner, const QString& title,
                                        const QString& filterSpec, int filterIndex,
                                        const QString& fileName) {
    return runFileDialog(owner, title, filterSpec, filterIndex, QFileDialog::AcceptSave, fileName);
}

void QtPrompts::message(QWidget* owner, const QString& title, const QString& text, Icon icon) {
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, owner);
    // Messages carry texts from outside (file names, the update server's answer): markup in
    // them is shown as it stands, never rendered.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Prompts::Answer QtPrompts::question(QWidget* owner, const QString& title, const QString& text,
                                    Icon icon, bool withCancel) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    QMessageBox box(boxIcon(icon), title, text, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            // Covers results other than the two buttons. Cancel is returned only to a caller that
            // offered it, so the others need to handle just Yes and No.
            return withCancel ? Answer::Cancel : Answer::No;
    }
}

Prompts::Answer QtPrompts::question(QWidget* owner, const QString& title, const QString& text,
                                    Icon icon, const QString& yesText, const QString& noText) {
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText);
    // Only the captions change: the buttons keep their standard codes, so the result can still be
    // compared with Yes.
    box.button(QMessageBox::Yes)->setText(yesText);
    box.button(QMessageBox::No)->setText(noText);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

// Cancel and an unedited OK return the same text, so the caller cannot tell them apart.
QString QtPrompts::inputBox(QWidget* owner, const QString& title, const QString& prompt,
                            const QString& preset) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(preset);
    // The window manager cuts a title that is wider than the dialog (its layout sets the
    // dialog's size, so the field is widened); leave room for the title bar's buttons.
    if (auto* field = dialog.findChild<QLineEdit*>())
        field->setMinimumWidth(dialog.fontMetrics().horizontalAdvance(title) + 120);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : preset;
}

std::optional<int> QtPrompts::chooseItem(QWidget* owner, const QString& title,
                                         const QString& prompt, const QStringList& items,
                                         int current) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // An index outside the list, such as -1 for no current item, sets no preset.
    if (current >= 0 && current < items.size()) dialog.setTextValue(items.at(current));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Items may repeat: the combo box's own position says which one was taken.
    if (auto* box = dialog.findChild<QComboBox*>()) return box->currentIndex();
    // Without a combo box to ask, the text is looked up instead, which finds the first of equal
    // items.
    const qsizetype at = items.indexOf(dialog.textValue());
    return at < 0 ? std::nullopt : std::optional<int>(static_cast<int>(at));
}

std::optional<Color> QtPrompts::chooseColor(QWidget* owner) {
    const QColor chosen = QColorDialog::getColor(Qt::black, owner);
    // The colour dialog reports Cancel as an invalid colour.
    if (!chosen.isValid()) return std::nullopt;
    return fromQColor(chosen);
}

// The dialog works directly on the caller's printer object.
bool QtPrompts::printerSetup(QWidget* owner, QPrinter* printer) {
    QPrintDialog dialog(printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

// The result code is passed on as it is, and the dialog still belongs to the caller.
int QtPrompts::execDialog(QDialog* dialog) {
    return dialog->exec();
}

}  // namespace qg
