// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPointer>

namespace qg {

class SummaryController;
class UiTexts;

// The status bar's figures of the selection. It belongs to the window and shows the summary of
// the document shown: follow() points it at another document's controller. A click copies the
// figures.
class SummaryPanel : public QLabel {
    Q_OBJECT
  public:
    SummaryPanel(const UiTexts& texts, QWidget* parent = nullptr);
    void follow(SummaryController& summaries);
    void applyTexts();
    // Puts the figures on the clipboard; false while there are none.
    bool copyFigures();

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void display(const QString& text);

    const UiTexts& texts_;
    QPointer<SummaryController> summaries_;
    QMetaObject::Connection connection_;
};

}  // namespace qg
