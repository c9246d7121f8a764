// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace qg {

class UiTexts;

// When a command may run.
enum class CommandNeeds {
    Nothing,  // always: view switches, settings, help, selections, reading the cells
    Idle,     // changes the document or starts a long job: off while a job runs
};

// One row of the table of commands: everything the window needs to offer a command.
struct Command {
    enum Check { Plain, Unchecked, Checked };

    const char* id;            // the action's object name, which menus, tests and tools find it by
    const char* textKey;       // its caption's UI text key; nullptr for a caption its owner sets
    int icon;                  // resources/icons/NN.svg, or -1
    QList<QKeySequence> keys;  // shortcuts; the first is the one menus show
    CommandNeeds needs;
    std::function<void()> run;
    Check check = Plain;
    bool startsEnabled = true;  // false: off until its owner says it applies
};

// A menu as the ids of its entries, in order: "-" is a separator, the id of another menu
// layout is that submenu, and kRecentFiles marks where the recent documents go.
struct MenuLayout {
    const char* id;
    const char* titleKey;  // nullptr for a menu without a title (a context menu)
    QList<const char*> entries;
};

// A tool button: the command it triggers, its hint's text key, and the gap before it.
struct ToolButtonLayout {
    const char* id;
    const char* command;
    const char* hintKey;
    int gapBefore = 0;
};

// The window's commands as actions, built from the table, with the menus and tool buttons
// laid out from their layouts. Captions follow the language through applyTexts(), and
// holdWhileBusy() switches off what must not run during a long job.
class CommandSet {
  public:
    static constexpr const char* kRecentFiles = "RecentFiles1";

    CommandSet(QWidget& window, const UiTexts& texts);

    // Creates one action per row (added to the window, so that shortcuts work while the menu
    // bar or tool bar is hidden); run is called through guard, which reports what it throws.
    using Guard = std::function<void(const std::function<void()>& run)>;
    void addCommands(std::vector<Command> rows, const Guard& guard);
    // Builds the menus of the layouts; those named in bar become the menu bar's, in that order.
    void buildMenus(const std::vector<MenuLayout>& layouts, QMenuBar* bar,
                    const QList<const char*>& barMenus);
    void buildToolBar(QToolBar& toolBar, const std::vector<ToolButtonLayout>& buttons);

    // The action, menu or tool button with that id; an id the table does not hold is a
    // programming error and throws.
    QAction* action(const char* id) const;
    QMenu* menu(const char* id) const;
    QToolButton* toolButton(const char* id) const;
    const std::vector<Command>& rows() const { return rows_; }

    // Every caption, title and hint in the language in use.
    void applyTexts();
    // Switches the Idle commands off while a job runs, and back to their own state after it.
    void holdWhileBusy(bool busy);

  private:
    QMenu* buildMenu(const MenuLayout& layout, QWidget* parent,
                     const std::vector<MenuLayout>& layouts);

    QWidget& window_;
    const UiTexts& texts_;
    std::vector<Command> rows_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QString, const char*> menuTitles_;
    std::vector<std::pair<QToolButton*, const char*>> buttons_;
};

}  // namespace qg
