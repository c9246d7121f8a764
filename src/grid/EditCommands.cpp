// Row and column commands, Copy and Paste, Find and Sort.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>

#include "app/TForm1.h"
#include "core/EditSteps.h"
#include "core/Find.h"
#include "core/Sort.h"
#include "grid/GridView.h"
#include "platform/Prompts.h"
#include "platform/core/CollationHints.h"
#include "platform/core/UserCollationKeys.h"

// Handlers that change, copy and search the grid around its current cell or at its last row and
// column. Each change is built as a step by a qg function and handed to pushStep instead of being
// written to the cells here. Copy and Find push no step: one only reads the current cell, the
// other moves it.
void TForm1::Add1Click() {
    pushStep(qg::addColumnStep(grid_));
}

void TForm1::Remove1Click() {
    pushStep(qg::removeLastColumnStep(grid_));
}

void TForm1::Add2Click() {
    pushStep(qg::addRowStep(grid_));
    Resized();
}

void TForm1::Remove2Click() {
    pushStep(qg::removeRowStep(grid_, grid_.rowCount() - 1));
    Resized();
}

void TForm1::DeleteSelected1Click() {
    // Only while the grid itself holds the focus: not from an open cell editor.
    if (!StringGrid1->hasFocus() || StringGrid1->isEditing()) return;
    const int r = grid_.row();
    // With two rows the current one is only emptied and the count stays 2; with three it is
    // removed, leaving two.
    if (grid_.rowCount() < 3) {
        pushStep(qg::clearRowStep(grid_, r));
        return;
    }
    pushStep(qg::removeRowStep(grid_, r));
}

void TForm1::Copy1Click() {
    QApplication::clipboard()->setText(grid_.cell(grid_.col(), grid_.row()));
}

void TForm1::Paste1Click() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Clipboard content without text, such as an image alone, leaves the cell as it was instead of
    // blanking it.
    if (!data || !data->hasText()) return;
    const QString text = data->text();
    pushStep(qg::setCellStep(grid_, grid_.col(), grid_.row(), text));
    // An open editor shows the pasted text, so that closing it keeps it.
    if (StringGrid1->isEditing())
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            editor->setText(text);
}

void TForm1::Find1Click() {
    const QString s = prompts_->inputBox(this, texts.text("scr"), QString(), QString());
    if (s.isEmpty()) return;
    const QPoint hit = qg::findCell(grid_, s, qg::collationFindHints(s));
    // A negative x means no match; the current cell then stays where it was.
    if (hit.x() < 0) {
        prompts_->message(this, texts.text("scr"), texts.text("norecords"),
                          qg::Prompts::Icon::Information);
        return;
    }
    grid_.setCol(hit.x());
    grid_.setRow(hit.y());
    StringGrid1->setFocus();
    setFindHighlight(true);
}

void TForm1::sortClick() {
    // The keys stay owned here while sortStep works through the raw pointer, so they must live
    // until that call returns.
    const std::unique_ptr<qg::CollationKeys> keys = qg::userCollationKeys();
    pushStep(qg::sortStep(grid_, grid_.col(), keys.get()));
}
