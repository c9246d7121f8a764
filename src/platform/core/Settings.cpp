// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Settings.h"

#include <algorithm>

#include "platform/core/ProfileFile.h"

namespace qg {
namespace {

// Carries settings between a ProfileFile and the Settings structure, key by key. Reading mostly
// passes the value the structure already holds as the default, so an absent key changes nothing
// there. Writing alters only the ProfileFile in memory; the caller still has to call its save().
// On a new file writeSettings must come before writeLaterSettings, because missing sections and
// keys are added at the end, in the order they are written.
const QString kMain = QStringLiteral("Main");
const QString kSettings = QStringLiteral("Settings");
const QString kView = QStringLiteral("View");
const QString kSearch = QStringLiteral("Search");
const QString kLanguage = QStringLiteral("Language");
const QString kRecent = QStringLiteral("Recent");
constexpr int kRecentSlots = 8;

// Slots count from 0 here and from 1 in the file: slot 0 is File1, slot 7 is File8.
QString recentKey(int i) {
    return QStringLiteral("File%1").arg(i + 1);
}

// When the key is absent the current colour goes through its text and back, so StringToColor has
// to read what ColorToString writes.
Color readColor(const ProfileFile& file, const QString& key, Color current) {
    return StringToColor(file.readString(kSettings, key, ColorToString(current)));
}

}  // namespace

void readSettings(const ProfileFile& f, Settings& s) {
    s.settingsSave = f.readBool(kMain, QStringLiteral("SettingsSave"), s.settingsSave);
    s.top = f.readInteger(kMain, QStringLiteral("Top"), s.top);
    s.left = f.readInteger(kMain, QStringLiteral("Left"), s.left);
    // A stored width of 300 comes back as 650. The minimum also raises a smaller value that s
    // already held.
    s.width = std::max(MinWindowWidth, f.readInteger(kMain, QStringLiteral("Width"), s.width));
    s.height = std::max(MinWindowHeight, f.readInteger(kMain, QStringLiteral("Height"), s.height));
    s.openFilter = f.readInteger(kMain, QStringLiteral("LID"), s.openFilter);
    s.saveFilter = f.readInteger(kMain, QStringLiteral("SID"), s.saveFilter);
    s.exportFormat = f.readInteger(kMain, QStringLiteral("EID"), s.exportFormat);
    s.autoResize = f.readBool(kSettings, QStringLiteral("AutoResize"), s.autoResize);
    s.label = f.readBool(kSettings, QStringLiteral("Label"), s.label);
    s.toolBar = f.readBool(kView, QStringLiteral("ToolBar"), s.toolBar);
    s.statusBar = f.readBool(kView, QStringLiteral("StatusBar"), s.statusBar);
    s.alwaysOnTop = f.readBool(kView, QStringLiteral("AlwaysOnTop"), s.alwaysOnTop);
    s.line1 = readColor(f, QStringLiteral("Line1"), s.line1);
    // A colour that throws here leaves s half read: line1 is already the file's, while line2, font
    // and the recent files keep their old values.
    s.line2 = readColor(f, QStringLiteral("Line2"), s.line2);
    s.font = readColor(f, QStringLiteral("Font"), s.font);
    s.engineIndex = f.readInteger(kSearch, QStringLiteral("Online"), s.engineIndex);
    s.languageIndex = f.readInteger(kLanguage, QStringLiteral("ID"), 0);
    // Key names match without regard to case, so this finds the "Current" that writeSettings
    // writes.
    s.language = f.readString(kLanguage, QStringLiteral("current"), s.language);
    s.rowNumbers = f.readBool(kView, QStringLiteral("RowNumbers"), s.rowNumbers);
    s.alignNumbers = f.readBool(kView, QStringLiteral("AlignNumbers"), s.alignNumbers);
    // Empty and repeated entries (a hand-edited file) are passed over.
    QStringList recent;
    for (int i = 0; i < kRecentSlots; ++i) {
        const QString path = f.readString(kRecent, recentKey(i), QString());
        if (!path.isEmpty() && !recent.contains(path)) recent << path;
    }
    // The list is replaced, not merged: a file without recent entries empties it.
    s.recentFiles = recent;
    s.gridFont = f.readString(kSettings, QStringLiteral("GridFont"), s.gridFont);
    s.restoreSession = f.readBool(kSettings, QStringLiteral("RestoreSession"), s.restoreSession);
}

void writeSettings(ProfileFile& f, const Settings& s) {
    if (s.settingsSave) {
        f.writeBool(kSettings, QStringLiteral("AutoResize"), s.autoResize);
        f.writeBool(kSettings, QStringLiteral("Label"), s.label);
        f.writeString(kSettings, QStringLiteral("Line1"), ColorToString(s.line1));
        f.writeString(kSettings, QStringLiteral("Line2"), ColorToString(s.line2));
        f.writeString(kSettings, QStringLiteral("Font"), ColorToString(s.font));
        f.writeBool(kView, QStringLiteral("ToolBar"), s.toolBar);
        f.writeBool(kView, QStringLiteral("StatusBar"), s.statusBar);
        f.writeBool(kView, QStringLiteral("AlwaysOnTop"), s.alwaysOnTop);
        f.writeInteger(kSearch, QStringLiteral("Online"), s.engineIndex);
        f.writeInteger(kLanguage, QStringLiteral("ID"), s.languageIndex);
        f.writeString(kLanguage, QStringLiteral("Current"), s.language);
        f.writeInteger(kMain, QStringLiteral("Left"), s.left);
        f.writeInteger(kMain, QStringLiteral("Top"), s.top);
        f.writeInteger(kMain, QStringLiteral("Width"), s.width);
        f.writeInteger(kMain, QStringLiteral("Height"), s.height);
        f.writeInteger(kMain, QStringLiteral("LID"), s.openFilter);
        f.writeInteger(kMain, QStringLiteral("SID"), s.saveFilter);
        f.writeInteger(kMain, QStringLiteral("EID"), s.exportFormat);
    }
    // Outside the condition so that switching saving off is itself remembered; otherwise the next
    // read could find the old value and saving would be on again.
    f.writeBool(kMain, QStringLiteral("SettingsSave"), s.settingsSave);
}

void writeLaterSettings(ProfileFile& f, const Settings& s) {
    if (!s.settingsSave) return;
    // Only what differs from the first set's file is added: with these values at their
    // defaults, a file is written byte for byte as before.
    const QString rowNumbers = QStringLiteral("RowNumbers");
    // True is the default. The contains test serves the way back: once the file holds false, a
    // return to true must overwrite it, or the old false would be read again.
    if (!s.rowNumbers || f.contains(kView, rowNumbers))
        f.writeBool(kView, rowNumbers, s.rowNumbers);
    for (int i = 0; i < kRecentSlots; ++i) {
        // With two recent files and a file holding File1 to File3, File3 is written empty and
        // File4 to File8 are not added.
        const QString path = i < s.recentFiles.size() ? s.recentFiles.at(i) : QString();
        // Slots beyond the list are emptied only where the file has them.
        if (!path.isEmpty() || f.contains(kRecent, recentKey(i)))
            f.writeString(kRecent, recentKey(i), path);
    }
    const QString restore = QStringLiteral("RestoreSession");
    if (!s.restoreSession || f.contains(kSettings, restore))
        f.writeBool(kSettings, restore, s.restoreSession);
    const QString alignNumbers = QStringLiteral("AlignNumbers");
    // The default is false here, so it is true that gets added to a file without the key.
    if (s.alignNumbers || f.contains(kView, alignNumbers))
        f.writeBool(kView, alignNumbers, s.alignNumbers);
}

void readMakerAddresses(const ProfileFile& f, MakerAddresses& maker) {
    // An empty value would leave a later command without an address: the built-in one stays.
    const auto read = [&f](const char* key, QString& value) {
        // An absent key and an empty value both give empty text, so one test covers them.
        const QString text =
            f.readString(QStringLiteral("Maker"), QString::fromLatin1(key), QString());
        if (!text.isEmpty()) value = text;
    };
    read("UpdateServer", maker.updateServer);
    read("Homepage", maker.homepage);
    read("Email", maker.email);
}

}  // namespace qg
