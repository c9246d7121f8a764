// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

#include "core/reshape/Duplicates.h"

class QCheckBox;
class QListWidget;

namespace qg {

class UiTexts;

// Chooses the columns compared for duplicate rows (all by default) and whether case and blanks
// at the ends count.
class DuplicatesDialog : public QDialog {
    Q_OBJECT
  public:
    DuplicatesDialog(const UiTexts& texts, const QString& title, const QStringList& columnNames,
                     QWidget* parent = nullptr);
    DuplicateRule rule() const;

  private:
    QListWidget* columns_;
    QCheckBox* ignoreCase_;
    QCheckBox* ignoreBlanks_;
};

}  // namespace qg
