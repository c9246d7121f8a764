// SPDX-License-Identifier: GPL-3.0-or-later
// The table of commands: actions, menus, tool buttons and enabling built from rows.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <stdexcept>

#include "app/Commands.h"
#include "core/UiTexts.h"
#include "support/FormFixture.h"

namespace {

using qg::Command;
using qg::CommandNeeds;

// A small command table is built on a bare window, and the tests check the actions, menus and tool
// button that come out of it. Handlers add a word to ran, so the order of runs can be compared as
// one list. Each handler is called through the runner given to addCommands, which turns an
// exception into the word "guarded". Commands have to be added before the menus and the tool bar
// that refer to them by id. The last test leaves this table and walks the actions of the real
// form.
class CommandTable : public ::testing::Test {
  protected:
    // Two commands, a submenu and the place of the recent files.
    void build() {
        std::vector<Command> rows = {
            {"Open1",
             "open",
             1,
             {QKeySequence(Qt::CTRL | Qt::Key_O)},
             CommandNeeds::Idle,
             [this] { ran << "open"; }},
            {"aotop",
             "aotop",
             -1,
             {},
             CommandNeeds::Nothing,
             [this] { ran << "aotop"; },
             Command::Checked},
            {"Undo1",
             "undo",
             -1,
             {},
             CommandNeeds::Idle,
             [] { throw std::runtime_error("x"); },
             Command::Plain,
             false},
        };
        // The runner surrounds each handler, so the exception thrown by Undo1 ends here and does
        // not pass through Qt's signal delivery.
        commands.addCommands(std::move(rows), [this](const std::function<void()>& run) {
            try {
                run();
            } catch (const std::exception&) {
                ran << "guarded";
            }
        });
        // Entries are looked up by id: "-" gives a separator, and View1 names another menu, which
        // may stand later in the list. Only the menus named in the last argument go on the bar.
        commands.buildMenus(
            {{"File1", "file", {"Open1", "-", "View1", qg::CommandSet::kRecentFiles, "Undo1"}},
             {"View1", "view", {"aotop"}},
             {"CellMenu1", nullptr, {"Undo1", "Open1"}}},
            &bar, {"File1"});
        commands.buildToolBar(toolBar, {{"ToolButton2", "Open1", "open", 8}});
    }

    // Declared first so that it is destroyed last. The bars are its children but also members, and
    // they must leave it before it would delete its children itself.
    QWidget window;
    QMenuBar bar{&window};
    QToolBar toolBar{&window};
    qg::UiTexts texts;
    qg::CommandSet commands{window, texts};
    QStringList ran;
};

TEST_F(CommandTable, RowsBecomeActionsWithTheirNamesCaptionsKeysAndChecks) {
    build();
    QAction* open = commands.action("Open1");
    EXPECT_EQ(open->objectName(), "Open1");
    EXPECT_EQ(open->text(), texts.text("open"));
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_FALSE(open->isCheckable());
    EXPECT_TRUE(commands.action("aotop")->isChecked());
    EXPECT_FALSE(commands.action("Undo1")->isEnabled());
    // Shortcuts work while the menus are hidden: the window holds every action.
    EXPECT_TRUE(window.actions().contains(open));

    open->trigger();
    commands.action("aotop")->trigger();
    // Undo1 starts disabled, and a disabled action does not run its handler when triggered.
    commands.action("Undo1")->setEnabled(true);
    commands.action("Undo1")->trigger();
    EXPECT_EQ(ran, QStringList({"open", "aotop", "guarded"}));
}

TEST_F(CommandTable, MenusAndToolButtonsFollowTheirLayouts) {
    build();
    // Three menus are built but only File1 is on the bar: View1 hangs under it and CellMenu1
    // stands alone.
    ASSERT_EQ(bar.actions().size(), 1);
    QMenu* file = commands.menu("File1");
    EXPECT_EQ(bar.actions().front(), file->menuAction());
    const QList<QAction*> entries = file->actions();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0], commands.action("Open1"));
    EXPECT_TRUE(entries[1]->isSeparator());
    EXPECT_EQ(entries[2]->menu(), commands.menu("View1"));
    // The place of the recent files is an entry of its own, found by its object name, so it counts
    // among the five.
    EXPECT_EQ(entries[3]->objectName(), qg::CommandSet::kRecentFiles);
    EXPECT_EQ(entries[4], commands.action("Undo1"));
    EXPECT_EQ(commands.menu("View1")->actions(), QList<QAction*>{commands.action("aotop")});
    // A menu outside the bar (a context menu) is built as well.
    EXPECT_EQ(commands.menu("CellMenu1")->actions().size(), 2);

    QToolButton* button = commands.toolButton("ToolButton2");
    EXPECT_EQ(button->toolTip(), texts.plain("open"));
    button->click();
    EXPECT_EQ(ran, QStringList{"open"});
    // The button has no state of its own to set: turning the action off turns the button off.
    commands.action("Open1")->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(CommandTable, AJobHoldsOnlyTheCommandsThatNeedAnIdleDocument) {
    build();
    // Open1 needs an idle document and goes off, while aotop needs nothing and stays on. Undo1 is
    // already off, which must be remembered for the end of the job.
    commands.holdWhileBusy(true);
    EXPECT_FALSE(commands.action("Open1")->isEnabled());
    EXPECT_TRUE(commands.action("aotop")->isEnabled());
    // Each comes back as it was before the job: Undo stays off.
    commands.holdWhileBusy(false);
    EXPECT_TRUE(commands.action("Open1")->isEnabled());
    EXPECT_FALSE(commands.action("Undo1")->isEnabled());
    // An end without a start changes nothing.
    commands.holdWhileBusy(false);
    EXPECT_TRUE(commands.action("Open1")->isEnabled());
}

TEST_F(CommandTable, UnknownIdsAndTwiceUsedIdsAreRefused) {
    build();
    EXPECT_THROW(commands.action("Nothing1"), std::logic_error);
    EXPECT_THROW(commands.menu("Nothing1"), std::logic_error);
    EXPECT_THROW(commands.toolButton("Nothing1"), std::logic_error);
    // Open1 was already added by build(), so the second use of the id is refused even with another
    // handler.
    EXPECT_THROW(commands.addCommands({{"Open1", "open", -1, {}, CommandNeeds::Nothing, [] {}}},
                                      [](const std::function<void()>& run) { run(); }),
                 std::logic_error);
    // A fresh set has no commands, so Missing1 cannot be found and building the menu throws.
    qg::CommandSet other(window, texts);
    EXPECT_THROW(other.buildMenus({{"Edit1", "edit", {"Missing1"}}}, &bar, {"Edit1"}),
                 std::logic_error);
}

// The window's own table: every command is offered somewhere a user finds it.
class WindowCommands : public qgtest::FormFixture {};

TEST_F(WindowCommands, EveryCommandIsInAMenuOnTheToolBarOrOnAKey) {
    start();
    for (QAction* a : form->actions()) {
        if (a->objectName() == QLatin1String("MenuBarKey")) continue;
        bool offered = !a->shortcuts().isEmpty();
        // The window is itself among the associated objects, so only menus and tool bars count. A
        // command held by the window alone, without a key, fails here.
        for (QObject* o : a->associatedObjects())
            offered = offered || qobject_cast<QMenu*>(o) || qobject_cast<QToolBar*>(o);
        // The name is streamed into the message, and EXPECT lets the loop go on, so one run
        // reports all commands that fail.
        EXPECT_TRUE(offered) << a->objectName().toStdString();
        EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
    }
}

}  // namespace
