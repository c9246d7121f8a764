// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/SummaryPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

#include "core/UiTexts.h"
#include "grid/SummaryController.h"

namespace qg {

// Shows a controller's summary text in a label and copies the figures on a left click. follow()
// drops the old connection before making the new one, so one controller at a time feeds display(),
// which hides the label for an empty text. Copying asks the controller for its ungrouped text
// instead of taking the label's.
SummaryPanel::SummaryPanel(const UiTexts& texts, QWidget* parent) : QLabel(parent), texts_(texts) {
    setObjectName(QStringLiteral("StatusSummary"));
    setFrameShape(QFrame::StyledPanel);
    setCursor(Qt::PointingHandCursor);
    hide();
    applyTexts();
}

void SummaryPanel::follow(SummaryController& summaries) {
    disconnect(connection_);
    summaries_ = &summaries;
    connection_ =
        connect(&summaries, &SummaryController::summaryChanged, this, &SummaryPanel::display);
    display(summaries.text());
}

void SummaryPanel::applyTexts() {
    setAccessibleName(texts_.text("sumpanel"));
    setToolTip(texts_.text("sumcopyhint"));
    if (summaries_) display(summaries_->text());
}

bool SummaryPanel::copyFigures() {
    // The QPointer turns null once the followed controller is destroyed, which then counts as
    // having no figures.
    const QString figures = summaries_ ? summaries_->copyText() : QString();
    if (figures.isEmpty()) return false;
    QApplication::clipboard()->setText(figures);
    return true;
}

void SummaryPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && copyFigures()) {
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void SummaryPanel::display(const QString& text) {
    setText(text);
    setAccessibleDescription(text);
    setVisible(!text.isEmpty());
}

}  // namespace qg
