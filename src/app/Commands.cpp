// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "core/UiTexts.h"

namespace qg {

namespace {

// Turns a table of commands into the window's actions and lays those out as menus and tool
// buttons. addCommands() has to run first, because buildMenus() and buildToolBar() look commands
// up by id in the actions it registered and throw on an id they can't resolve. Menus share the
// action itself, while a tool button is a separate widget that triggers its action and follows its
// enabled state. The rows, menu titles and hint keys are kept, so that applyTexts() can fetch the
// captions again and holdWhileBusy() can tell which actions to switch off.
QIcon commandIcon(int index) {
    // Pads the number to two decimal digits: 7 gives ":/icons/07.svg" and 12 gives
    // ":/icons/12.svg".
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(index, 2, 10, QLatin1Char('0')));
}

// An action's own enabled state, kept while a job holds it off.
const char* const kEnabledBeforeJob = "qgEnabledBeforeJob";

// Being noreturn lets toolButton() end in this call without a return value.
[[noreturn]] void unknown(const char* what, const char* id) {
    throw std::logic_error(std::string("no ") + what + " named " + id);
}

}  // namespace

CommandSet::CommandSet(QWidget& window, const UiTexts& texts) : window_(window), texts_(texts) {}

void CommandSet::addCommands(std::vector<Command> rows, const Guard& guard) {
    for (Command& row : rows) {
        auto* action = new QAction(row.textKey ? texts_.text(row.textKey) : QString(), &window_);
        action->setObjectName(QString::fromLatin1(row.id));
        if (row.icon >= 0) action->setIcon(commandIcon(row.icon));
        if (!row.keys.isEmpty()) action->setShortcuts(row.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(row.check != Command::Plain);
        action->setChecked(row.check == Command::Checked);
        action->setEnabled(row.startsEnabled);
        window_.addAction(action);
        // Checked before the insert, because QHash::insert would replace the first action under
        // that id.
        if (actions_.contains(action->objectName())) unknown("second command", row.id);
        actions_.insert(action->objectName(), action);
        // The lambda holds its own copy of run, taken before the row is moved into rows_ below.
        QObject::connect(action, &QAction::triggered, &window_,
                         [run = row.run, guard] { guard(run); });
        rows_.push_back(std::move(row));
    }
}

// Builds one menu and, by recursion, the submenus it names. Each entry is tried as a separator,
// then as the recent files mark, then as a command, then as another layout, so a command wins over
// a layout with the same id. Layouts must not contain each other in a circle, since nothing else
// would end the recursion.
QMenu* CommandSet::buildMenu(const MenuLayout& layout, QWidget* parent,
                             const std::vector<MenuLayout>& layouts) {
    auto* menu = new QMenu(layout.titleKey ? texts_.text(layout.titleKey) : QString(), parent);
    menu->setObjectName(QString::fromLatin1(layout.id));
    menus_.insert(menu->objectName(), menu);
    // Untitled menus stay out of menuTitles_, so applyTexts() leaves them alone.
    if (layout.titleKey) menuTitles_.insert(menu->objectName(), layout.titleKey);
    for (const char* entry : layout.entries) {
        const QString id = QString::fromLatin1(entry);
        if (id == QLatin1String("-")) {
            menu->addSeparator();
        } else if (id == QLatin1String(kRecentFiles)) {
            // The recent documents are inserted before this separator.
            QAction* place = menu->addSeparator();
            place->setObjectName(id);
            // Registered like a command, so that action(kRecentFiles) finds the place to insert
            // before.
            actions_.insert(id, place);
        } else if (actions_.contains(id)) {
            menu->addAction(actions_.value(id));
        } else {
            const auto sub = std::find_if(layouts.begin(), layouts.end(), [&](const MenuLayout& m) {
                return id == QLatin1String(m.id);
            });
            if (sub == layouts.end()) unknown("command or menu", entry);
            // The new menu becomes the submenu's parent and so owns it.
            menu->addMenu(buildMenu(*sub, menu, layouts));
        }
    }
    return menu;
}

void CommandSet::buildMenus(const std::vector<MenuLayout>& layouts, QMenuBar* bar,
                            const QList<const char*>& barMenus) {
    for (const MenuLayout& layout : layouts) {
        const bool inBar = std::any_of(barMenus.begin(), barMenus.end(),
                                       [&](const char* id) { return qstrcmp(id, layout.id) == 0; });
        // Submenus are built inside their parents; context menus belong to the window.
        const bool isSubmenu =
            std::any_of(layouts.begin(), layouts.end(), [&](const MenuLayout& m) {
                // qstrcmp compares the characters; == on two const char* would compare addresses.
                return std::any_of(m.entries.begin(), m.entries.end(),
                                   [&](const char* e) { return qstrcmp(e, layout.id) == 0; });
            });
        if (isSubmenu) continue;
        buildMenu(layout, inBar ? static_cast<QWidget*>(bar) : &window_, layouts);
    }
    // Done after all menus exist: the bar follows the order of barMenus, not that of the layouts,
    // and menu() throws for a name without a layout.
    for (const char* id : barMenus) bar->addMenu(this->menu(id));
}

void CommandSet::buildToolBar(QToolBar& toolBar, const std::vector<ToolButtonLayout>& buttons) {
    for (const ToolButtonLayout& layout : buttons) {
        if (layout.gapBefore > 0) {
            auto* spacer = new QWidget(&toolBar);
            spacer->setFixedWidth(layout.gapBefore);
            toolBar.addWidget(spacer);
        }
        QAction* command = action(layout.command);
        auto* b = new QToolButton(&toolBar);
        b->setObjectName(QString::fromLatin1(layout.id));
        b->setIcon(command->icon());
        b->setAutoRaise(true);
        b->setToolTip(texts_.plain(layout.hintKey));
        b->setAccessibleName(texts_.plain(layout.hintKey));
        // A click goes through the action, so it reaches run through the same guard as a menu
        // choice or a shortcut.
        QObject::connect(b, &QToolButton::clicked, command, &QAction::trigger);
        // A disabled command disables its button too.
        QObject::connect(command, &QAction::changed, b,
                         [b, command] { b->setEnabled(command->isEnabled()); });
        toolBar.addWidget(b);
        // The hint key is kept beside the button for applyTexts(); toolButton() searches this list
        // too.
        buttons_.emplace_back(b, layout.hintKey);
    }
}

QAction* CommandSet::action(const char* id) const {
    // value() gives nullptr for an id that isn't there, which is turned into an exception here so
    // that callers can use the result unchecked.
    QAction* a = actions_.value(QString::fromLatin1(id));
    if (!a) unknown("command", id);
    return a;
}

QMenu* CommandSet::menu(const char* id) const {
    QMenu* m = menus_.value(QString::fromLatin1(id));
    if (!m) unknown("menu", id);
    return m;
}

QToolButton* CommandSet::toolButton(const char* id) const {
    for (const auto& [button, key] : buttons_)
        if (button->objectName() == QLatin1String(id)) return button;
    unknown("tool button", id);
}

void CommandSet::applyTexts() {
    // Rows without a text key are skipped, which keeps the captions their owners set.
    for (const Command& row : rows_)
        if (row.textKey) action(row.id)->setText(texts_.text(row.textKey));
    for (auto it = menuTitles_.begin(); it != menuTitles_.end(); ++it)
        menus_.value(it.key())->setTitle(texts_.text(it.value()));
    // Hints share their text with a menu caption, but have no accelerator to mark.
    for (const auto& [button, key] : buttons_) {
        button->setToolTip(texts_.plain(key));
        button->setAccessibleName(texts_.plain(key));
    }
}

// Saves each Idle action's enabled state in a property on the action, then restores it from there.
// A command that was already off before the job stores false and so stays off afterwards.
void CommandSet::holdWhileBusy(bool busy) {
    for (const Command& row : rows_) {
        if (row.needs != CommandNeeds::Idle) continue;
        QAction* a = action(row.id);
        if (busy) {
            a->setProperty(kEnabledBeforeJob, a->isEnabled());
            a->setEnabled(false);
        } else if (a->property(kEnabledBeforeJob).isValid()) {
            a->setEnabled(a->property(kEnabledBeforeJob).toBool());
            // Setting an invalid QVariant removes the dynamic property, so a further call with
            // false finds nothing to restore.
            a->setProperty(kEnabledBeforeJob, QVariant());
        }
    }
}

}  // namespace qg
