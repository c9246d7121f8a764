// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

#include "core/csv/CsvFile.h"

class QProgressDialog;
class QWidget;

namespace qg {

class UiTexts;

struct ProgressDialogHook {
    // Files from this size on are read with the progress dialog.
    qint64 fromBytes = qint64(16) << 20;
    // Told when the dialog is shown (tests watch it).
    std::function<void(QProgressDialog&)> shown;
};

// Opens a CSV file; a big one on a worker thread behind a modal progress dialog whose Cancel
// stops the read, while the window stays responsive. Read errors are thrown as for any command.
OpenedCsv openCsvWithProgress(const QString& path, OpenCsvOptions options, const UiTexts& texts,
                              QWidget* owner, const ProgressDialogHook& hook);

}  // namespace qg
