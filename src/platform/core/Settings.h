// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "core/Colors.h"
#include "core/Maker.h"

namespace qg {

class ProfileFile;

// Everything settings.cfg keeps. The member defaults are the states of a newly created window.
struct Settings {
    bool settingsSave = true;
    int top = 207;
    int left = 480;
    int width = 650;
    int height = 485;
    int openFilter = 0, saveFilter = 0, exportFormat = 0;
    bool autoResize = false;
    bool label = false;
    bool toolBar = true;
    bool statusBar = true;
    bool alwaysOnTop = false;
    Color line1 = DefaultLine1Color;
    Color line2 = DefaultLine2Color;
    Color font = DefaultFontColor;
    int engineIndex = 0;
    int languageIndex = 0;
    QString language;
    // Added later: written after all the others (writeLaterSettings).
    bool rowNumbers = true;
    QStringList recentFiles;
    // At a start without files, the files open when the window last closed open again.
    bool restoreSession = true;
    // The grid's font as the user chose it, in QFont's text form ("DejaVu Sans,11"); empty: the
    // grid follows the system font. Only read: the key is set by hand and kept as it stands.
    QString gridFont;
    // Number columns right-aligned (View, Align numbers right); off keeps the grid's old look.
    bool alignNumbers = false;
};

constexpr int MinWindowWidth = 650;
constexpr int MinWindowHeight = 350;

// Reads the values in their stored order (the later ones last); each key that is absent (or, for
// numbers, unusable) leaves the value that s holds. A colour that is neither a name nor an integer
// throws the colour error, leaving the values after it untouched.
void readSettings(const ProfileFile& file, Settings& s);

// Writes every value (when s.settingsSave) in the order that gives a new file the sections
// Settings, View, Search, Language, Main; SettingsSave is written in any case, last.
void writeSettings(ProfileFile& file, const Settings& s);

// The values added after the first set: the row numbers switch (View, RowNumbers) and the
// recent documents (section Recent, File1 to File8). Written after writeSettings, and like it
// only when s.settingsSave, so that a file keeps the lines of the first set as they were and a
// new file starts with them in their order; a value at its default that the file does not hold
// yet is not added.
void writeLaterSettings(ProfileFile& file, const Settings& s);

// The maker's addresses, section Maker, when the file gives them; never written.
void readMakerAddresses(const ProfileFile& file, MakerAddresses& maker);

}  // namespace qg
