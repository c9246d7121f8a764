// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/reshape/SplitMerge.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace qg {

class UiTexts;

// Chooses how a column is split (a separator, a regular expression with groups, fixed widths),
// with the first cells shown cut into their parts.
class SplitDialog : public QDialog {
    Q_OBJECT
  public:
    SplitDialog(const UiTexts& texts,
                std::function<std::vector<QStringList>(const SplitRule&)> preview,
                QWidget* parent = nullptr);
    // The rule chosen; an invalid expression or width list gives none (the OK button is off).
    SplitRule rule(bool* valid = nullptr) const;

  private:
    void updatePreview();

    std::function<std::vector<QStringList>(const SplitRule&)> preview_;
    QComboBox* kind_;
    QLineEdit* text_;
    QLabel* problem_;
    QTableWidget* table_;
    QWidget* ok_;
};

}  // namespace qg
