// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace qg {

class ProfileController;
class UiTexts;

// The column profile panel: the current column's counts, kind and figures, and its most
// frequent values as a small bar chart. A click on a value filters the grid to it; the check
// boxes pick several. It belongs to the window and shows the profile of the document shown:
// follow() points it at another document's controller.
class ProfilePanel : public QWidget {
    Q_OBJECT
  public:
    ProfilePanel(const UiTexts& texts, QWidget* parent = nullptr);
    void follow(ProfileController& profiles);
    // Profiles are found while the panel is shown.
    void setShown(bool on);
    void applyTexts();

    QLabel* figuresLabel() const { return figures_; }
    QTreeWidget* valueList() const { return values_; }
    QPushButton* showCheckedButton() const { return showChecked_; }
    QProgressBar* progressBar() const { return progress_; }
    // Filters the grid to the value of row index of the list, as a click on it does.
    void chooseValue(int index);

  private:
    void display();
    void valueClicked(QTreeWidgetItem* item);
    void showChecked();

    const UiTexts& texts_;
    QPointer<ProfileController> profiles_;
    QMetaObject::Connection connection_;
    bool shown_ = false;
    QLabel* title_;
    QLabel* figures_;
    QProgressBar* progress_;
    QTreeWidget* values_;
    QPushButton* showChecked_;
    QTimer* poll_;
};

}  // namespace qg
