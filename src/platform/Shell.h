// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qg {

// The desktop's default action on an address, a mailto: text or a folder. Tests replace it
// with a recorder.
class Shell {
  public:
    virtual ~Shell() = default;
    virtual void open(const QString& target) = 0;
};

// Opens through the desktop (QDesktopServices); only http, https, mailto and local folders.
class DesktopShell : public Shell {
  public:
    void open(const QString& target) override;
};

}  // namespace qg
