// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qg {

// The version data a Windows system reports about itself.
struct WindowsVersion {
    enum class Family { Windows9x, WindowsNt, Other };
    Family family = Family::Other;
    unsigned major = 0;
    unsigned minor = 0;
    QString servicePack;
};

// The small code of a Windows version: 0 Windows 95, 1 Windows 98, 2 Windows 98 SE, 3 Windows Me,
// 4 NT 4.0 and older, 5 Windows 2000, 6 Windows XP, 7 any 6.x; -1 for everything else.
int classifyWindowsVersion(const WindowsVersion& version);

// The code of the running system: -1, as this system has no Windows version to report. Newer
// systems (a code above 6) keep the association command disabled.
int WinVersionCode();

}  // namespace qg
