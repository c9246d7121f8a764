// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qg {

// Makes the program the handler of CSV files for the current user, the freedesktop way. An
// installed copy already has its desktop entry (with its translations): it is only made the
// default for text/csv. A copy without one (portable, build tree, moved install) gets a desktop
// entry of its own in the user's folder, named after the executable so that it never shadows a
// packaged entry installed later, and the program's icons. The default is set with
// `xdg-mime default`, or by editing mimeapps.list where xdg-mime is missing.
// Each step is one operation, run in this order by associate(); a step that cannot write throws
// qg::Error "Failed to set data for '<file>'" and the later steps are not done.
class FileAssociation {
  public:
    struct Places {
        QString dataHome;      // $XDG_DATA_HOME, or ~/.local/share
        QString configHome;    // $XDG_CONFIG_HOME, or ~/.config
        QStringList dataDirs;  // $XDG_DATA_DIRS, or /usr/local/share and /usr/share
    };
    // The application id: the installed desktop entry's name and the icons' names.
    static const QString kAppId;
    static Places userPlaces();

    // executablePath is the running program; the icons are SVG files (resource paths work).
    FileAssociation(Places places, QString executablePath, QString documentIcon, QString appIcon);

    // The installed entry's id when it runs this executable, else the id of the entry this
    // class writes: named after the executable's file name, so a renamed copy registers anew.
    QString desktopId() const;
    // The id of the first installed entry named after kAppId when it runs this executable.
    QString installedDesktopId() const;
    QString desktopEntryPath() const;
    QString mimeAppsPath() const;
    QString documentIconPath() const;
    QString appIconPath() const;

    void associate();

    // 1. A user override that hides this program from text/csv is dropped.
    void clearRemovedAssociation();
    // Without an installed entry only:
    // 2. The desktop entry: open a file with the program (path quoted, the file one argument).
    void writeDesktopEntry();
    // 3. The program's own icon and its CSV document icon, both under the program's names.
    void installIcons();
    // 4. The desktop database is refreshed where the tool exists; not checked.
    void notifyChanged();
    // 5. text/csv opens with this program by default.
    void setDefaultApplication();

    // The Exec value: the program path quoted for a desktop entry, then the file argument.
    static QString execLine(const QString& executablePath);
    // The program an Exec value starts (its first argument, unquoted), or empty.
    static QString execProgram(const QString& execValue);
    static QString desktopEntryText(const QString& executablePath, const QString& iconName);
    // mimeapps.list with this entry set as text/csv's default and first added handler.
    static QByteArray withDefault(const QByteArray& mimeApps, const QString& desktopId);
    // mimeapps.list without this entry among text/csv's removed handlers.
    static QByteArray withoutRemoved(const QByteArray& mimeApps, const QString& desktopId);

  private:
    Places places_;
    QString executablePath_;
    QString documentIcon_;
    QString appIcon_;
};

}  // namespace qg
