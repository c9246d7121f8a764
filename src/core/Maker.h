// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qg {

// Where the program's maker is reached: the update server, the homepage and the contact address.
// Read from the settings file's Maker section when present; never written back.
struct MakerAddresses {
    QString updateServer = QStringLiteral("http://updates.quillgrid.example.org");
    QString homepage = QStringLiteral("https://quillgrid.example.org/");
    QString email = QStringLiteral("support@quillgrid.example.org");
};

}  // namespace qg
