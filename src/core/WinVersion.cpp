// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WinVersion.h"

namespace qg {

// Maps a Windows version to a small code, family first because the numbers overlap: 4.0 gives 0
// under Windows9x but 4 under WindowsNt. WinVersionCode does not use the mapping.
int classifyWindowsVersion(const WindowsVersion& v) {
    using Family = WindowsVersion::Family;
    switch (v.family) {
        case Family::Windows9x:
            if (v.major == 4 && v.minor == 0) return 0;
            // The second character decides: " A " gives 2, an empty text 1.
            if (v.major == 4 && v.minor == 10)
                return v.servicePack.size() >= 2 && v.servicePack.at(1) == QLatin1Char('A') ? 2 : 1;
            if (v.major == 4 && v.minor == 90) return 3;
            return -1;
        case Family::WindowsNt:
            if (v.major <= 4) return 4;
            if (v.major == 5 && v.minor == 0) return 5;
            if (v.major == 5 && v.minor == 1) return 6;
            if (v.major == 6) return 7;
            return -1;
        case Family::Other:
            break;
    }
    return -1;
}

int WinVersionCode() {
    return -1;
}

}  // namespace qg
