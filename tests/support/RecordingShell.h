// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "platform/Shell.h"

namespace qgtest {

// Records what the program hands to the desktop instead of opening it.
class RecordingShell : public qg::Shell {
  public:
    void open(const QString& target) override { opened << target; }
    QStringList opened;
};

}  // namespace qgtest
