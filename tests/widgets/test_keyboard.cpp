// SPDX-License-Identifier: GPL-3.0-or-later
// The program by keyboard alone: every menu command through its accelerators in each shipped
// language, F10, and the grid's keys (Enter, F2, typing, Ctrl+arrows, Ctrl+Home and Ctrl+End).
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "core/UiTexts.h"
#include "support/FormFixture.h"
#include "support/SourceDir.h"

using qgtest::FormFixture;

namespace {

// The letter an "&" marks ("&&" is a literal ampersand); all marks of the caption.
QString marks(const QString& caption) {
    QString found;
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] != QLatin1Char('&')) found += caption[i + 1].toLower();
        ++i;
    }
    return found;
}

void closePopups() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QApplication::processEvents();
}

class Keyboard : public FormFixture {
  protected:
    // Starts the window shown and active, in a language ("English": the built-in texts).
    void startIn(const QString& language) {
        for (const char* name : {"Deutsch.lng", "Français.lng"}) {
            const QString file = QString::fromUtf8(name);
            QFile::copy(testSourceDir() + "/lang/" + file, tempPath("lang/" + file));
        }
        writeFile("config/settings.cfg", "[Language]\r\nCurrent=" + language.toUtf8() + "\r\n");
        start();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        view()->setFocus();
    }

    // Closes the menus; a closed popup may leave no window active here, and the menu keys
    // need the main window.
    bool backToWindow() {
        closePopups();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        return QTest::qWaitForWindowActive(form.get()) &&
               QApplication::activeWindow() == form.get();
    }

    // Types one access letter, also one beyond ASCII (German and French captions have some).
    static void typeLetter(QWidget* widget, QChar letter,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(letter.toUpper().unicode()),
                            QString(letter), modifiers);
    }

    // Opens a menu by keys: Alt and the menu bar letter, then the letters of the submenus.
    QMenu* openByKeys(const QString& path) {
        if (!backToWindow()) return nullptr;
        typeLetter(form.get(), path[0], Qt::AltModifier);
        for (int i = 1; i < path.size(); ++i) {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) return nullptr;
            typeLetter(popup, path[i]);
        }
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // Walks a menu: each item's letter is unique there, opens its submenu or fires its command.
    void walk(QMenu* menu, const QString& path, const QString& where) {
        QString taken;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible()) continue;
            const QString letter = marks(item->text());
            const std::string what = (where + " > " + item->text()).toStdString();
            ASSERT_EQ(letter.size(), 1) << what;
            ASSERT_FALSE(taken.contains(letter)) << what << ": letter used twice";
            taken += letter;
            ASSERT_EQ(openByKeys(path), menu) << what;
            if (QMenu* sub = item->menu()) {
                typeLetter(menu, letter[0]);
                ASSERT_EQ(QApplication::activePopupWidget(), sub) << what;
                walk(sub, path + letter, where + " > " + item->text());
                continue;
            }
            QSignalSpy fired(item, &QAction::triggered);
            typeLetter(menu, letter[0]);
            EXPECT_EQ(fired.count(), 1) << what;
            ++reached;
        }
    }

    // Every command of the menus keeps its caption but does nothing here but report.
    void quietCommands() {
        for (QAction* a : form->findChildren<QAction*>()) {
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            a->setEnabled(true);
        }
    }

    int reached = 0;
};

class EveryLanguage : public Keyboard, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryLanguage, EveryMenuCommandIsReachedByItsAccelerators) {
    const QString language = QString::fromUtf8(GetParam());
    startIn(language);
    ASSERT_EQ(form->languages().CurrentLanguage, language);
    // A recent document lists one more entry in the File menu.
    const QString csv = writeFile("t&t.csv", "a,b\r\n");
    prompts.fileAnswers.push_back(qgtest::ScriptedPrompts::choose(csv, 1));
    action("Open1")->trigger();
    ASSERT_TRUE(action("Recent1")->isVisible());
    quietCommands();

    QMenuBar* bar = form->menuBar();
    QString taken;
    for (QAction* top : bar->actions()) {
        const QString letter = marks(top->text());
        ASSERT_EQ(letter.size(), 1) << top->text().toStdString();
        ASSERT_FALSE(taken.contains(letter)) << top->text().toStdString();
        taken += letter;
        walk(top->menu(), letter, top->text());
    }
    closePopups();
    // Every command of the menu bar and its submenus, one recent document included: the same
    // count in every language.
    EXPECT_EQ(reached, 88);
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage,
                         ::testing::Values("English", "Deutsch", "Français"), [](const auto& info) {
                             return std::string(info.index == 0   ? "English"
                                                : info.index == 1 ? "German"
                                                                  : "French");
                         });

TEST_P(EveryLanguage, HintsTitlesAndNamesShowNoAcceleratorMark) {
    startIn(QString::fromUtf8(GetParam()));
    for (QToolButton* b : form->findChildren<QToolButton*>()) {
        EXPECT_FALSE(b->toolTip().contains('&')) << b->toolTip().toStdString();
        EXPECT_FALSE(b->accessibleName().contains('&')) << b->accessibleName().toStdString();
    }
    EXPECT_FALSE(form->searches().searchEnginesTitle().contains('&'));
    // The titles of the file dialogs that take a caption's text.
    for (const char* command : {"Export1", "Screenshot1"}) {
        prompts.fileAnswers.push_back(qgtest::ScriptedPrompts::cancel());
        action(command)->trigger();
        ASSERT_EQ(prompts.last().kind, "save");
        EXPECT_FALSE(prompts.last().title.isEmpty()) << command;
        EXPECT_FALSE(prompts.last().title.contains('&')) << prompts.last().title.toStdString();
    }
    QString aboutTitle;
    prompts.dialogSteps.push_back([&](QDialog* d) { aboutTitle = d->windowTitle(); });
    action("About1")->trigger();
    EXPECT_TRUE(aboutTitle.startsWith("Quillgrid ")) << aboutTitle.toStdString();
    EXPECT_FALSE(aboutTitle.contains('&')) << aboutTitle.toStdString();
    // Screen readers announce the menus and their items without the marks.
    int announced = 0;
    QList<QWidget*> menus{form->menuBar()};
    for (QMenu* m : form->findChildren<QMenu*>()) menus << m;
    for (QWidget* m : menus) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(m);
        ASSERT_NE(face, nullptr);
        for (int i = 0; i < face->childCount(); ++i) {
            const QString name = face->child(i)->text(QAccessible::Name);
            EXPECT_FALSE(name.contains('&')) << name.toStdString();
            announced += name.isEmpty() ? 0 : 1;
        }
    }
    EXPECT_GE(announced, 40);
    // The status bar shows positions and paths, never a caption.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(statusPanel(i)->text().contains('&'));
}

TEST_F(Keyboard, F10OpensTheFileMenuEvenFromAnOpenEditor) {
    startIn("English");
    for (bool editing : {false, true}) {
        ASSERT_TRUE(backToWindow());
        view()->setFocus();
        if (editing) {
            QTest::keyClick(view(), Qt::Key_F2);
            ASSERT_TRUE(view()->isEditing());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        EXPECT_EQ(QApplication::activePopupWidget(), menu("File1")) << editing;
    }
    closePopups();
}

class GridKeys : public Keyboard {
  protected:
    void fill(const std::vector<QStringList>& rows) {
        grid().setRowCount(static_cast<int>(rows.size()));
        grid().setColCount(static_cast<int>(rows.front().size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < rows[r].size(); ++c) grid().setCell(c, r, rows[r][c]);
    }
    QPoint current() const { return {grid().col(), grid().row()}; }
    QPoint cellCenter(int c, int r) const {
        return view()->visualRect(view()->model()->index(r - grid().fixedRows(), c)).center();
    }
};

TEST_F(GridKeys, EnterCommitsAndMovesDownTypingStartsAnEditF2EditsTheText) {
    startIn("English");
    fill({{"a", "b"}, {"c", "d"}, {"e", "f"}});
    grid().setCol(1);
    grid().setRow(0);
    // Typing a character starts an edit with it, replacing the text.
    QTest::keyClick(view(), 'x');
    ASSERT_TRUE(view()->isEditing());
    QTest::keyClicks(QApplication::focusWidget(), "y");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!view()->isEditing());
    EXPECT_EQ(grid().cell(1, 0), "xy");
    EXPECT_EQ(current(), QPoint(1, 1));
    EXPECT_TRUE(doc().history().canUndo());
    // F2 opens the editor on the text as it is; Enter keeps it and moves down too.
    QTest::keyClick(view(), Qt::Key_F2);
    ASSERT_TRUE(view()->isEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "d");
    QTest::keyClicks(editor, "!");
    QTest::keyClick(editor, Qt::Key_Enter);
    QTRY_VERIFY(!view()->isEditing());
    EXPECT_EQ(grid().cell(1, 1), "d!");
    EXPECT_EQ(current(), QPoint(1, 2));
    // Enter on the last row commits and stays; Enter without an editor moves down as well.
    QTest::keyClick(view(), 'z');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!view()->isEditing());
    EXPECT_EQ(grid().cell(1, 2), "z");
    EXPECT_EQ(current(), QPoint(1, 2));
    grid().setRow(0);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(current(), QPoint(1, 1));
    EXPECT_FALSE(view()->isEditing());
    // Escape drops an edit.
    QTest::keyClick(view(), 'q');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!view()->isEditing());
    EXPECT_EQ(grid().cell(1, 1), "d!");
}

TEST_F(GridKeys, AClickSelectsADoubleClickEdits) {
    startIn("English");
    fill({{"a", "b"}, {"c", "d"}});
    QWidget* port = view()->viewport();
    for (int click = 0; click < 2; ++click) {  // the second click lands on the current cell
        QTest::mouseClick(port, Qt::LeftButton, {}, cellCenter(1, 1));
        QApplication::processEvents();
        EXPECT_EQ(current(), QPoint(1, 1));
        EXPECT_FALSE(view()->isEditing()) << "click " << click;
    }
    // A double click as the window system sends it: a click, then the second press.
    QTest::mouseClick(port, Qt::LeftButton, {}, cellCenter(0, 1));
    EXPECT_FALSE(view()->isEditing());
    QTest::mouseDClick(port, Qt::LeftButton, {}, cellCenter(0, 1));
    EXPECT_EQ(current(), QPoint(0, 1));
    EXPECT_TRUE(view()->isEditing());
}

TEST_F(GridKeys, CtrlArrowsJumpToTheDataEdgesCtrlHomeAndEndToTheCorners) {
    startIn("English");
    // Column 0 holds a run, a gap and a lone cell; row 0 the same across.
    fill({{"a", "b", "c", "", "", "f"},
          {"a", "", "", "", "", ""},
          {"a", "", "", "", "", ""},
          {"", "", "", "", "", ""},
          {"a", "", "", "", "", ""},
          {"", "", "", "", "", ""}});
    struct Case {
        QPoint from;
        Qt::Key key;
        QPoint to;
    } cases[] = {
        {{0, 0}, Qt::Key_Down, {0, 2}},   // to the end of the run
        {{0, 2}, Qt::Key_Down, {0, 4}},   // over the gap to the next filled cell
        {{0, 4}, Qt::Key_Down, {0, 5}},   // nothing further: the last row
        {{0, 5}, Qt::Key_Down, {0, 5}},   // already at the edge
        {{0, 5}, Qt::Key_Up, {0, 4}},     // from an empty cell to the next filled one
        {{0, 2}, Qt::Key_Up, {0, 0}},     // back along the run
        {{0, 0}, Qt::Key_Right, {2, 0}},  // along row 0
        {{2, 0}, Qt::Key_Right, {5, 0}},  // over the gap
        {{5, 0}, Qt::Key_Left, {2, 0}},  {{3, 3}, Qt::Key_Left, {0, 3}},  // an empty row: its edge
        {{3, 3}, Qt::Key_Up, {3, 0}},  // an empty column: its edge
    };
    for (const Case& c : cases) {
        grid().setCol(c.from.x());
        grid().setRow(c.from.y());
        QTest::keyClick(view(), c.key, Qt::ControlModifier);
        EXPECT_EQ(current(), c.to) << c.from.x() << "," << c.from.y() << " key " << c.key;
        EXPECT_FALSE(view()->isEditing());
    }
    grid().setCol(2);
    grid().setRow(3);
    QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(current(), QPoint(5, 5));
    QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(current(), QPoint(0, 0));
    // With the heading row, the jumps and Ctrl+Home stop below it.
    action("Label1")->trigger();
    grid().setRow(2);
    QTest::keyClick(view(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(current(), QPoint(0, 1));  // row 0 is filled, but it is the heading
    grid().setRow(4);
    QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(current(), QPoint(0, 1));
    // Ctrl+A stays the design's Always on top, not a select-all.
    EXPECT_EQ(action("aotop")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
}

}  // namespace
