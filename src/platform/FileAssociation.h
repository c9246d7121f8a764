#pragma once

#include <QByteArray>
#include <QString>

namespace qg {

// Makes the program the handler of CSV files for the current user, the freedesktop way: a
// desktop entry that opens a file, the default application for text/csv in mimeapps.list, the
// document icon of text/csv in the user's icon theme, and a refresh of the desktop database.
// Each step is one operation, run in this order by associate(); a step that cannot write throws
// qg::Error "Failed to set data for '<file>'" and the later steps are not done.
class FileAssociation {
  public:
    struct Places {
        QString dataHome;    // $XDG_DATA_HOME, or ~/.local/share
        QString configHome;  // $XDG_CONFIG_HOME, or ~/.config
    };
    static Places userPlaces();

    // executablePath is the running program; the icons are SVG files (resource paths work).
    FileAssociation(Places places, QString executablePath, QString documentIcon, QString appIcon);

    // The entry is named after the executable's file name, so a renamed copy registers anew.
    QString desktopId() const;
    QString desktopEntryPath() const;
    QString mimeAppsPath() const;
    QString documentIconPath() const;
    QString appIconPath() const;

    void associate();

    // 1. A user override that hides this program from text/csv is dropped.
    void clearRemovedAssociation();
    // 2. text/csv opens with this program by default.
    void setDefaultApplication();
    // 3. The desktop entry: open a file with the program (path quoted, the file one argument).
    void writeDesktopEntry();
    // 4. The document icon of text/csv and the program's own icon.
    void installIcons();
    // 5. The desktop database is refreshed where the tool exists; not checked.
    void notifyChanged();

    // The Exec value: the program path quoted for a desktop entry, then the file argument.
    static QString execLine(const QString& executablePath);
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
