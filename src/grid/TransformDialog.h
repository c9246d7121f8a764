// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "core/reshape/CellTransform.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace qg {

class UiTexts;

// Chooses a change of the selected cells, with the first cells it changes shown before and after.
class TransformDialog : public QDialog {
    Q_OBJECT
  public:
    // preview gives the first changed cells for a transform.
    TransformDialog(const UiTexts& texts,
                    std::function<std::vector<CellEdit>(const CellTransform&)> preview,
                    QWidget* parent = nullptr);
    CellTransform transform() const;

  private:
    void updatePreview();

    std::function<std::vector<CellEdit>(const CellTransform&)> preview_;
    QComboBox* kind_;
    QLineEdit* text_;
    QListWidget* list_;
};

}  // namespace qg
