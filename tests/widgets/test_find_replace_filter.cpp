// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <array>
#include <functional>

#include "grid/FindController.h"
#include "grid/GridLook.h"
#include "grid/GridModel.h"
#include "grid/SearchWidgets.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

// The settings of one Find or Replace, in an order that lets a table or call give only the leading
// ones: {"crab", 1} is "crab" anywhere in a cell, case ignored, in all columns, with an empty
// replacement. The constructor is deliberately not explicit, since the braced lists in the tables
// and in calls such as find({"apple", 1}) convert through it. The two numbers are positions in the
// dialog's combo boxes, so reordering the entries there changes what these tests ask for.
struct Options {
    Options(QString t = {}, int m = 0, bool c = false, int s = 0, QString r = {})
        : text(std::move(t)), mode(m), matchCase(c), scope(s), replacement(std::move(r)) {}
    QString text;
    int mode;  // whole cell, contains, starts with, regular expression
    bool matchCase;
    int scope;  // all columns, current column, selection
    QString replacement;
};

// Drives the form the way a user does: fill() loads the grid, a script for the dialog is queued,
// an action is triggered, and the result is read back. Two views of the rows matter here. column()
// reads the grid and so includes rows a filter hides, while shown() reads the model and has just
// the rows in view. Comparing both is how a test tells that a command left the hidden rows alone.
class FindReplaceFilter : public FormFixture {
  public:  // the command table of a test calls these
    using FormFixture::action;
    using FormFixture::grid;
    using FormFixture::view;

    // Column 0: a0..a5, column 1 the words below; a heading-free grid of 6 rows and 2 columns.
    void fill(const QStringList& col1) {
        grid().setColCount(2);
        grid().setRowCount(static_cast<int>(col1.size()));
        for (int r = 0; r < col1.size(); ++r) {
            grid().setCell(0, r, QStringLiteral("a%1").arg(r));
            grid().setCell(1, r, col1[r]);
        }
        // Tests compare history().count() with the steps of a single command. QUndoStack counts
        // undone steps too, so without this clear a case that was fully undone would still add to
        // the count of the next one. It also makes the filled grid the state at which the "while
        // canUndo" loops stop.
        doc().history().clear();
    }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < grid().rowCount(); ++r) out << grid().cell(c, r);
        return out;
    }
    // Shared by Find and Replace: where the dialog has no replacement field, replaceEdit() is null
    // and the replacement is dropped.
    static void set(qg::FindDialog* d, const Options& o) {
        d->findEdit()->setText(o.text);
        d->modeBox()->setCurrentIndex(o.mode);
        d->caseBox()->setChecked(o.matchCase);
        d->scopeBox()->setCurrentIndex(o.scope);
        if (d->replaceEdit()) d->replaceEdit()->setText(o.replacement);
    }
    // Find with these options, OK pressed.
    void find(const Options& o) {
        // The step has to be queued before the action is triggered, because it runs while the
        // dialog is open. It holds its own copy of the options. A failing ASSERT in it leaves just
        // this lambda, not the test, and then the dialog is not accepted.
        prompts.dialogSteps.push_back([o](QDialog* d) {
            auto* dialog = qobject_cast<qg::FindDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            set(dialog, o);
            d->accept();
        });
        action("Find1")->trigger();
    }
    // Replace with these options, pressing the buttons named in turn, then Close.
    void replace(const Options& o, const QStringList& buttons) {
        // Several clicks go to one open dialog, so a search started by "FindNextButton" carries
        // over to the "ReplaceButton" after it. Buttons are looked up by object name; one that is
        // missing ends the step before Close is pressed.
        prompts.dialogSteps.push_back([o, buttons](QDialog* d) {
            auto* dialog = qobject_cast<qg::FindDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            set(dialog, o);
            for (const QString& b : buttons) {
                auto* button = d->findChild<QPushButton*>(b);
                ASSERT_NE(button, nullptr) << b.toStdString();
                button->click();
            }
            d->findChild<QPushButton*>("CloseButton")->click();
        });
        action("Replace1")->trigger();
    }
    // Column first, then row, like the expected points in the tables: (1, 4) is column 1 of grid
    // row 4.
    QPoint current() const { return {grid().col(), grid().row()}; }
    QLabel* status(const char* name) const { return form->findChild<QLabel*>(name); }
    qg::FilterBar* bar() const { return form->findChild<qg::FilterBar*>("FilterBar"); }
    qg::GridModel* model() const { return view()->gridModel(); }
    // The filter bar opened, its text typed and Enter pressed.
    void filter(const QString& text, int mode = 1, int column = 0) {
        // Mode counts as in Options::mode. Column 0 means any column and n means grid column n -
        // 1, so the text "a" with mode 2 and column 2 looks at the words, while with column 0 it
        // also meets a0, a1 and so on. Enter comes last, when all three settings are in place.
        action("Filter1")->trigger();
        bar()->modeBox()->setCurrentIndex(mode);
        bar()->columnBox()->setCurrentIndex(column);
        bar()->textEdit()->setText(text);
        QTest::keyClick(bar()->textEdit(), Qt::Key_Return);
    }
    // The column 1 texts of the rows the view shows.
    QStringList shown() const {
        // v is a row of the view, not of the grid: with "apple" filtered in kWords, view row 1 is
        // grid row 2. A heading is not among these rows.
        QStringList out;
        for (int v = 0; v < model()->rowCount(); ++v)
            out << model()->data(model()->index(v, 1), Qt::DisplayRole).toString();
        return out;
    }
};

// The place of each word is its grid row, and the expected positions in the tests rest on it.
// Ignoring case, "apple" is in rows 0, 2 and 4 but fills the whole cell in row 0 alone; "pear" and
// "PEAR" in rows 1 and 3 differ by nothing but case. A changed or moved word shifts the results of
// many tables below.
const QStringList kWords = {"Apple", "pear", "apple pie", "PEAR", "Crab Apple", "plum"};

TEST_F(FindReplaceFilter, FindOptionsChooseTheCell) {
    // Two cases start from row 5 and expect a match above it, (1, 0) and (0, 3), so Find is not
    // limited to the cells after the current one. "a3" is looked for twice in the current column:
    // from column 1 it is missed, as it stands in column 0, and from column 0 it is found. "PEAR"
    // with case has to pass over "pear" in row 1 to reach row 3.
    const struct {
        const char* name;
        Options options;
        QPoint from;      // current cell before (for the column and selection scopes)
        QPoint expected;  // (-1, -1): "Not found records."
    } cases[] = {
        {"defaults: whole cell, case ignored", {"apple"}, {0, 5}, {1, 0}},
        {"whole cell misses parts", {"crab"}, {0, 0}, {-1, -1}},
        {"contains", {"crab", 1}, {0, 0}, {1, 4}},
        {"starts with", {"pie", 2}, {0, 0}, {-1, -1}},
        {"match case", {"PEAR", 0, true}, {0, 0}, {1, 3}},
        {"regular expression", {"^p.*r$", 3}, {0, 0}, {1, 1}},
        {"current column", {"a3", 0, false, 1}, {1, 0}, {-1, -1}},
        {"current column holds it", {"a3", 0, false, 1}, {0, 5}, {0, 3}},
    };
    start();
    fill(kWords);
    for (const auto& c : cases) {
        grid().setCol(c.from.x());
        grid().setRow(c.from.y());
        // Cleared for each case so that the sizes below count this search alone: the dialog is one
        // entry, and a "Not found records." message makes it two.
        prompts.shown.clear();
        find(c.options);
        if (c.expected.x() < 0) {
            ASSERT_EQ(prompts.shown.size(), 2u) << c.name;
            EXPECT_EQ(prompts.last().text, "Not found records.") << c.name;
            // A search that fails must leave the current cell where it was.
            EXPECT_EQ(current(), c.from) << c.name;
        } else {
            EXPECT_EQ(prompts.shown.size(), 1u) << c.name;
            EXPECT_EQ(current(), c.expected) << c.name;
            EXPECT_TRUE(form->look().findHighlight()) << c.name;
        }
    }
}

TEST_F(FindReplaceFilter, FindDialogNamesItsFieldsAndStartsWithTheOldBehaviour) {
    start();
    // The expectations run inside the open dialog, before anything is typed in it. Were the step
    // never run they would be skipped without a failure, which the size check after the action
    // catches.
    prompts.dialogSteps.push_back([](QDialog* d) {
        auto* dialog = qobject_cast<qg::FindDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(d->windowTitle(), "Search...");
        EXPECT_EQ(dialog->findEdit()->accessibleName(), "Find what");
        EXPECT_EQ(dialog->modeBox()->currentText(), "Whole cell");
        EXPECT_FALSE(dialog->caseBox()->isChecked());
        EXPECT_EQ(dialog->scopeBox()->currentText(), "All columns");
        d->reject();
    });
    action("Find1")->trigger();
    EXPECT_EQ(prompts.shown.size(), 1u);  // Cancel: no message
    EXPECT_EQ(action("Findnext1")->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(action("Findprev1")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    EXPECT_EQ(action("Replace1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    EXPECT_EQ(action("Filter1")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
}

TEST_F(FindReplaceFilter, FindNextAndPreviousComeRoundWithANote) {
    start();
    fill(kWords);
    find({"apple", 1});  // matches (1,0), (1,2), (1,4) in this order
    ASSERT_EQ(current(), QPoint(1, 0));
    // Starting on (1, 0), two steps forward reach (1, 4) and the third wraps to (1, 0) with a
    // note. One step back from there wraps again, now to (1, 4), and the next lands on (1, 2) with
    // the note gone. No dialog step is queued, since these actions repeat the last search by
    // themselves.
    const struct {
        const char* action;
        QPoint expected;
        bool note;
    } steps[] = {
        {"Findnext1", {1, 2}, false}, {"Findnext1", {1, 4}, false}, {"Findnext1", {1, 0}, true},
        {"Findprev1", {1, 4}, true},  {"Findprev1", {1, 2}, false},
    };
    for (const auto& s : steps) {
        action(s.action)->trigger();
        EXPECT_EQ(current(), s.expected) << s.action;
        EXPECT_EQ(!status("StatusSearch")->text().isEmpty(), s.note) << s.action;
    }
    EXPECT_EQ(status("StatusSearch")->text(), "");
    action("Findprev1")->trigger();
    EXPECT_EQ(current(), QPoint(1, 0));
    // The step before came to the first match, (1, 0), so this one wraps to (1, 4) and gives the
    // wording for going past the start.
    action("Findprev1")->trigger();
    EXPECT_EQ(status("StatusSearch")->text(),
              "Search went past the start and continued from the end.");
    grid().setRow(0);  // moving on ends the note
    EXPECT_EQ(status("StatusSearch")->text(), "");
    grid().setRow(4);
    // The text gone from the grid: Find next says so and stays.
    grid().setCell(1, 0, "x");
    // Rows 0, 2 and 4 held the three matches; with all of them overwritten, the remembered search
    // has nothing left to stop at.
    grid().setCell(1, 2, "x");
    grid().setCell(1, 4, "x");
    const QPoint before = current();
    action("Findnext1")->trigger();
    EXPECT_EQ(prompts.last().text, "Not found records.");
    EXPECT_EQ(current(), before);
    EXPECT_TRUE(prompts.unexpected.isEmpty());
}

TEST_F(FindReplaceFilter, FindNextBeforeAnyFindAsksForTheText) {
    start();
    fill(kWords);
    find({});  // what F3 opens is the Find dialog; empty text does nothing
    // The empty search above is not kept as one to repeat, so Find next opens the dialog and this
    // step answers it. Nothing but the text is set here, and "plum" is a whole cell in row 5.
    prompts.dialogSteps.push_back([](QDialog* d) {
        EXPECT_EQ(d->objectName(), "FindDialog");
        qobject_cast<qg::FindDialog*>(d)->findEdit()->setText("plum");
        d->accept();
    });
    action("Findnext1")->trigger();
    EXPECT_EQ(current(), QPoint(1, 5));
}

TEST_F(FindReplaceFilter, ReplaceCommandsAndTheirUndo) {
    // Replace all is one undo step however many cells it changes, while each press of Replace is a
    // step of its own. In "replace twice", Find next stops at "pear" in row 1, the first Replace
    // changes it and goes on to "PEAR" in row 3, and the second changes that and finds no further
    // match: hence the message and two steps. The expression with captures needs a space between
    // two words, so it swaps "apple pie" and "Crab Apple" and leaves the single words.
    const struct {
        const char* name;
        Options options;
        QStringList buttons;
        QStringList after;  // column 1
        QString message;    // the last message, "" for none
        int undoSteps;
    } cases[] = {
        {"replace all, case ignored",
         {"apple", 1, false, 0, "fig"},
         {"ReplaceAllButton"},
         {"fig", "pear", "fig pie", "PEAR", "Crab fig", "plum"},
         "3 cells replaced.",
         1},
        {"replace all with case",
         {"Apple", 1, true, 0, "fig"},
         {"ReplaceAllButton"},
         {"fig", "pear", "apple pie", "PEAR", "Crab fig", "plum"},
         "2 cells replaced.",
         1},
        {"regular expression with captures",
         {"^(\\w+) (\\w+)$", 3, false, 0, "\\2 \\1"},
         {"ReplaceAllButton"},
         {"Apple", "pear", "pie apple", "PEAR", "Apple Crab", "plum"},
         "2 cells replaced.",
         1},
        {"find, then replace this one and go on",
         {"pear", 0, false, 0, "fig"},
         {"FindNextButton", "ReplaceButton"},
         {"Apple", "fig", "apple pie", "PEAR", "Crab Apple", "plum"},
         "",
         1},
        {"replace twice",
         {"pear", 0, false, 0, "fig"},
         {"FindNextButton", "ReplaceButton", "ReplaceButton"},
         {"Apple", "fig", "apple pie", "fig", "Crab Apple", "plum"},
         "Not found records.",  // nothing left to go on to
         2},
        {"nothing to replace",
         {"kiwi", 1, false, 0, "fig"},
         {"ReplaceAllButton"},
         kWords,
         "Not found records.",
         0},
        {"bad regular expression",
         {"(apple", 3, false, 0, "fig"},
         {"ReplaceAllButton"},
         kWords,
         "The regular expression is not valid: ",
         0},
    };
    start();
    for (const auto& c : cases) {
        fill(kWords);
        grid().setCol(0);
        grid().setRow(0);
        prompts.shown.clear();
        replace(c.options, c.buttons);
        EXPECT_EQ(column(1), c.after) << c.name;
        // The last prompt may be the dialog itself, which counts as no message. Expected texts are
        // compared as a beginning, because the one for an invalid expression goes on with details
        // that the table does not spell out.
        const QString message = prompts.last().kind == "message" ? prompts.last().text : QString();
        EXPECT_TRUE(c.message.isEmpty() ? message.isEmpty() : message.startsWith(c.message))
            << c.name << ": " << message.toStdString();
        EXPECT_EQ(doc().history().count(), c.undoSteps) << c.name;
        // Undoing exactly as many steps as counted must give back the words, which shows that the
        // steps hold the whole change. Column 0 is compared as well, since the scope is all
        // columns.
        for (int i = 0; i < c.undoSteps; ++i) action("Undo1")->trigger();
        EXPECT_EQ(column(1), kWords) << c.name;
        EXPECT_EQ(column(0), (QStringList{"a0", "a1", "a2", "a3", "a4", "a5"})) << c.name;
    }
}

// The scope "Selection" of Replace is the selection the dialog was opened on, though Find next
// moves the current cell; the rows a filter hides in it are left alone; one step undoes it.
TEST_F(FindReplaceFilter, ReplaceInTheSelectionKeepsItsScopeAndLeavesHiddenRows) {
    start();
    fill(kWords);
    // Filters the document directly, without the bar; the numbers are grid rows.
    doc().rowFilter().showOnly({0, 1, 2, 3, 5});  // "Crab Apple" hidden
    grid().moveCurrent(1, 1, false);
    // Extends the selection from row 1 to row 5 of column 1, so "Apple" in row 0 lies outside it
    // and row 4 lies inside but hidden. That leaves rows 1, 2, 3 and 5 for Replace all. The
    // message counts cells, not matches: "apple pie" has three replaced letters and adds one to
    // the 4.
    grid().moveCurrent(1, 5, true);
    replace({"p", 1, false, 2, "b"}, {"FindNextButton", "ReplaceAllButton"});
    EXPECT_EQ(column(1), (QStringList{"Apple", "bear", "abble bie", "bEAR", "Crab Apple", "blum"}));
    EXPECT_EQ(prompts.last().text, "4 cells replaced.");
    EXPECT_EQ(doc().history().count(), 1);
    action("Undo1")->trigger();
    EXPECT_EQ(column(1), kWords);
}

TEST_F(FindReplaceFilter, FilterShowsMatchingRowsUnderTheHeading) {
    start();
    fill(QStringList{"Fruit"} + kWords);
    action("Label1")->trigger();  // row 0 becomes the heading
    ASSERT_EQ(grid().fixedRows(), 1);
    // Each filter replaces the one before and does not narrow it: after "fruit" shows nothing, the
    // next case shows two rows again. The total in the status is 6 for a grid of 7 rows, as the
    // heading is not counted. The last case also sets up the rows that the invalid pattern below
    // has to keep.
    const struct {
        QString text;
        int mode, column;
        QStringList shown;
        QString status;
    } cases[] = {
        {"apple", 1, 0, {"Apple", "apple pie", "Crab Apple"}, "3 of 6 rows"},
        {"fruit", 1, 0, {}, "0 of 6 rows"},  // the heading is not a row that is filtered
        {"a", 2, 2, {"Apple", "apple pie"}, "2 of 6 rows"},
        {"a", 2, 0, kWords, "6 of 6 rows"},  // every row's column 0 starts with "a"
        {"^p", 3, 2, {"pear", "PEAR", "plum"}, "3 of 6 rows"},
    };
    for (const auto& c : cases) {
        filter(c.text, c.mode, c.column);
        EXPECT_EQ(shown(), c.shown) << c.text.toStdString();
        EXPECT_EQ(status("StatusRows")->text(), c.status) << c.text.toStdString();
        EXPECT_EQ(model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Fruit");
    }
    EXPECT_EQ(bar()->noteLabel()->text(), "Save, Export and Print write all rows.");
    EXPECT_EQ(bar()->textEdit()->accessibleName(), "Filter");
    // Exporting the shown rows is offered while a filter is on and is disabled again once Escape
    // has cleared it.
    EXPECT_TRUE(action("Exportshown1")->isEnabled());
    // A pattern typed half-way keeps the rows and says why.
    filter("(p", 3, 0);
    EXPECT_EQ(shown(), (QStringList{"pear", "PEAR", "plum"}));
    EXPECT_FALSE(bar()->findChild<QLabel*>("FilterProblem")->isHidden());
    QTest::keyClick(bar()->textEdit(), Qt::Key_Escape);
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_FALSE(form->document().filtered());
    EXPECT_EQ(shown(), kWords);
    EXPECT_TRUE(status("StatusRows")->isHidden());
    EXPECT_FALSE(action("Exportshown1")->isEnabled());
}

TEST_F(FindReplaceFilter, CommandsInTheFilteredViewLeaveHiddenRowsAlone) {
    using Command = std::function<void(FindReplaceFilter&)>;
    // The filter "apple" shows grid rows 0, 2 and 4. Expected results are given both for the view
    // and for the whole grid, because a command that hit a hidden row could still leave the view
    // looking right. A new row is shown even though its empty text does not match the filter.
    const struct {
        const char* name;
        Command command;
        QStringList shownAfter;
        QStringList allAfter;  // column 1 of every row once the filter is cleared
    } cases[] = {
        {"edit in place",
         [](FindReplaceFilter& t) {
             // View row 1 is grid row 2, so "apple pie" changes and "pear" in grid row 1 does not.
             auto* m = t.model();
             m->setData(m->index(1, 1), "apple tart", Qt::EditRole);
         },
         {"Apple", "apple tart", "Crab Apple"},
         {"Apple", "pear", "apple tart", "PEAR", "Crab Apple", "plum"}},
        {"sort",
         [](FindReplaceFilter& t) {
             t.grid().setCol(1);
             t.action("sort")->trigger();
         },
         {"Apple", "apple pie", "Crab Apple"},
         kWords},
        {"sort the other way round",
         [](FindReplaceFilter& t) {
             // The sort is the same ascending one as in the case before, where the rows were in
             // order already. Making the first shown text the largest gives it something to move:
             // the three shown rows are dealt out again among grid rows 0, 2 and 4, and rows 1, 3
             // and 5 stay in place.
             t.model()->setData(t.model()->index(0, 1), "zapple", Qt::EditRole);
             t.grid().setCol(1);
             t.action("sort")->trigger();
         },
         {"apple pie", "Crab Apple", "zapple"},
         {"apple pie", "pear", "Crab Apple", "PEAR", "zapple", "plum"}},
        {"delete the current row",
         [](FindReplaceFilter& t) {
             t.grid().setRow(2);
             // The delete is tried with the keyboard focus in the grid's view. The events are
             // processed so that the focus change has taken effect before it is checked.
             t.view()->setFocus();
             QApplication::processEvents();
             ASSERT_TRUE(t.view()->hasFocus());
             t.action("DeleteSelected1")->trigger();
         },
         {"Apple", "Crab Apple"},
         {"Apple", "pear", "PEAR", "Crab Apple", "plum"}},
        {"remove the last line",
         [](FindReplaceFilter& t) { t.action("Remove2")->trigger(); },
         {"Apple", "apple pie"},
         {"Apple", "pear", "apple pie", "PEAR", "plum"}},
        {"add a line",
         [](FindReplaceFilter& t) { t.action("Add2")->trigger(); },
         {"Apple", "apple pie", "Crab Apple", ""},
         {"Apple", "pear", "apple pie", "PEAR", "Crab Apple", "plum", ""}},
        {"replace all",
         [](FindReplaceFilter& t) {
             t.grid().setRow(0);
             t.replace({"p", 1, false, 0, "b"}, {"ReplaceAllButton"});
         },
         {"Abble", "abble bie", "Crab Abble"},
         {"Abble", "pear", "abble bie", "PEAR", "Crab Abble", "plum"}},
    };
    start();
    // A widget can have the keyboard focus only in a window that is shown, and the delete case
    // needs it.
    form->show();
    for (const auto& c : cases) {
        fill(kWords);
        filter("apple");
        ASSERT_EQ(shown(), (QStringList{"Apple", "apple pie", "Crab Apple"})) << c.name;
        prompts.shown.clear();
        prompts.questionAnswers.clear();
        c.command(*this);
        EXPECT_EQ(shown(), c.shownAfter) << c.name;
        // The second number is the size of the whole grid after the command, so it follows added
        // and deleted rows: "2 of 5 rows" after a delete, "4 of 7 rows" after an added line.
        EXPECT_EQ(status("StatusRows")->text(),
                  QStringLiteral("%1 of %2 rows").arg(c.shownAfter.size()).arg(grid().rowCount()))
            << c.name;
        QTest::keyClick(bar()->textEdit(), Qt::Key_Escape);
        EXPECT_EQ(column(1), c.allAfter) << c.name;
        // Undo takes every step back, hidden rows untouched throughout.
        while (doc().history().canUndo()) action("Undo1")->trigger();
        EXPECT_EQ(column(1), kWords) << c.name;
    }
}

TEST_F(FindReplaceFilter, RangeCommandsInTheFilteredViewActOnShownRowsOnly) {
    // Rows 0, 2 and 4 hold an "x" and are shown; 1, 3 and 5 are hidden. Sorting every row, or
    // acting on every row a selection spans, would move or change the hidden ones.
    const QStringList words = {"fig x", "zeta", "pear x", "beta", "apple x", "alpha"};
    // Every row as its cells joined by "|", the form that rows() below gives. Column 0 is included
    // so that a sort which moved texts without the rest of their row would be noticed.
    const QStringList all = {"a0|fig x", "a1|zeta",    "a2|pear x",
                             "a3|beta",  "a4|apple x", "a5|alpha"};
    using Command = std::function<void(FindReplaceFilter&)>;
    // The clipboard is filled when the command runs, not when the table is built, so this text
    // comes after the "untouched" that the loop puts there.
    const auto paste = [](const QString& text) -> Command {
        return [text](FindReplaceFilter& t) {
            QApplication::clipboard()->setText(text);
            t.action("Paste1")->trigger();
        };
    };
    const auto run = [](const char* name) -> Command {
        return [name](FindReplaceFilter& t) { t.action(name)->trigger(); };
    };
    // Selections are left, top, right, bottom. The block of three texts pasted at row 2 goes to
    // rows 2 and 4 and then needs a new row at the end, row 6. Inserting below with rows 0 to 3
    // selected adds two rows, as rows 0 and 2 are the shown ones, right under row 2. Pasted or
    // cleared cells no longer hold an "x", yet their rows stay in view because the filter is not
    // applied again.
    const struct {
        const char* name;
        std::array<int, 4> selection;  // in grid rows; the current cell is its top-left corner
        Command command;
        QStringList after;       // every row once the filter is cleared
        QStringList shownAfter;  // column 1 of the rows in view
        QString clipboard;       // what lands there, when the command copies
    } cases[] = {
        {"copy gives the shown rows as one block",
         {0, 0, 1, 4},
         run("Copy1"),
         all,
         {"fig x", "pear x", "apple x"},
         "a0\tfig x\na2\tpear x\na4\tapple x\n"},
        {"cut clears only the shown rows",
         {0, 0, 1, 4},
         run("Cut1"),
         {"|", "a1|zeta", "|", "a3|beta", "|", "a5|alpha"},
         {"", "", ""},
         "a0\tfig x\na2\tpear x\na4\tapple x\n"},
        {"delete clears part of the shown rows",
         {1, 0, 1, 2},
         run("Clear1"),
         {"a0|", "a1|zeta", "a2|", "a3|beta", "a4|apple x", "a5|alpha"},
         {"", "", "apple x"},
         {}},
        {"one text fills the shown cells",
         {1, 2, 1, 5},
         paste("z"),
         {"a0|fig x", "a1|zeta", "a2|z", "a3|beta", "a4|z", "a5|alpha"},
         {"fig x", "z", "z"},
         {}},
        {"a block goes into consecutive shown rows",
         {0, 2, 0, 2},
         paste("p\tq\nr\ts\n"),
         {"a0|fig x", "a1|zeta", "p|q", "a3|beta", "r|s", "a5|alpha"},
         {"fig x", "q", "s"},
         {}},
        {"a longer block adds shown rows at the end",
         {1, 2, 1, 2},
         paste("p\nq\nr\n"),
         {"a0|fig x", "a1|zeta", "a2|p", "a3|beta", "a4|q", "a5|alpha", "|r"},
         {"fig x", "p", "q", "r"},
         {}},
        {"delete rows takes only the shown ones",
         {0, 2, 1, 5},
         run("DeleteRows1"),
         {"a0|fig x", "a1|zeta", "a3|beta", "a5|alpha"},
         {"fig x"},
         {}},
        {"insert above the first shown row of the selection",
         {0, 1, 1, 2},
         run("InsertRowAbove1"),
         {"a0|fig x", "a1|zeta", "|", "a2|pear x", "a3|beta", "a4|apple x", "a5|alpha"},
         {"fig x", "", "pear x", "apple x"},
         {}},
        {"insert as many rows below the last shown row of the selection as it shows",
         {0, 0, 1, 3},
         run("InsertRowBelow1"),
         {"a0|fig x", "a1|zeta", "a2|pear x", "|", "|", "a3|beta", "a4|apple x", "a5|alpha"},
         {"fig x", "pear x", "", "", "apple x"},
         {}},
        {"sort descending among the shown rows' places",
         {1, 0, 1, 0},
         run("SortDescending1"),
         {"a2|pear x", "a1|zeta", "a0|fig x", "a3|beta", "a4|apple x", "a5|alpha"},
         {"pear x", "fig x", "apple x"},
         {}},
        {"sort ascending among the shown rows' places",
         {1, 0, 1, 0},
         run("SortAscending1"),
         {"a4|apple x", "a1|zeta", "a0|fig x", "a3|beta", "a2|pear x", "a5|alpha"},
         {"apple x", "fig x", "pear x"},
         {}},
    };
    start();
    form->show();
    const auto rows = [this] {
        QStringList out;
        for (int r = 0; r < grid().rowCount(); ++r) out << grid().row(r).join('|');
        return out;
    };
    for (const auto& c : cases) {
        fill(words);
        filter("x");
        ASSERT_EQ(shown(), (QStringList{"fig x", "pear x", "apple x"})) << c.name;
        const auto& s = c.selection;
        grid().select({s[0], s[1], s[2], s[3]}, s[0], s[1]);
        // Copy and cut expect the same clipboard text, so without this reset a cut that copied
        // nothing would pass on what the copy case left there.
        QApplication::clipboard()->setText("untouched");
        c.command(*this);
        EXPECT_EQ(shown(), c.shownAfter) << c.name;
        if (!c.clipboard.isEmpty()) {
            EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard) << c.name;
        }
        // A command that changes nothing, here the copy, must not add an undo step; each of the
        // others must be one step, however many rows it touches.
        EXPECT_EQ(doc().history().count(), c.after == all ? 0 : 1) << c.name;
        // Undo in the filtered view brings back every row as it was.
        action("Undo1")->trigger();
        EXPECT_EQ(rows(), all) << c.name;
        // The change is undone and redone under the filter, then compared with the filter gone,
        // and finally undone without it. The rows a step refers to must therefore mean the same in
        // both states.
        action("Redo1")->trigger();
        QTest::keyClick(bar()->textEdit(), Qt::Key_Escape);
        EXPECT_EQ(rows(), c.after) << c.name;
        while (doc().history().canUndo()) action("Undo1")->trigger();
        EXPECT_EQ(rows(), all) << c.name;
    }
}

TEST_F(FindReplaceFilter, FindAndMovesStayOnShownRows) {
    start();
    fill(kWords);
    filter("p", 2);  // pear, PEAR, plum
    ASSERT_EQ(shown(), (QStringList{"pear", "PEAR", "plum"}));
    EXPECT_EQ(grid().row(), 1);  // the current cell went to a row in view
    // "apple" is in rows 0, 2 and 4, all of them hidden by the filter for texts starting with "p".
    find({"apple", 1});          // every match is hidden
    EXPECT_EQ(prompts.last().text, "Not found records.");
    find({"p", 2});
    // The search begins at (1, 1); these two steps take it through (1, 3) to (1, 5), passing the
    // hidden rows between, and one more wraps to the first shown match.
    action("Findnext1")->trigger();
    action("Findnext1")->trigger();
    EXPECT_EQ(current(), QPoint(1, 5));
    action("Findnext1")->trigger();
    EXPECT_EQ(current(), QPoint(1, 1));
}

TEST_F(FindReplaceFilter, ExportShownRowsWritesOnlyThem) {
    start();
    fill(kWords);
    filter("pear");
    // The name is given without an extension, and entry 3 of the format list, XML, adds ".xml".
    prompts.fileAnswers = {qgtest::ScriptedPrompts::choose(tempPath("shown"), 3)};
    action("Exportshown1")->trigger();
    const QByteArray shownXml = readFile(tempPath("shown.xml"));
    EXPECT_TRUE(shownXml.contains(">PEAR<")) << shownXml.toStdString();
    EXPECT_TRUE(shownXml.contains(">pear<"));
    EXPECT_FALSE(shownXml.contains("Apple"));
    EXPECT_FALSE(shownXml.contains("plum"));
    // Export itself writes every row.
    prompts.fileAnswers = {qgtest::ScriptedPrompts::choose(tempPath("all"), 3)};
    action("Export1")->trigger();
    const QByteArray allXml = readFile(tempPath("all.xml"));
    EXPECT_TRUE(allXml.contains("Apple"));
    EXPECT_TRUE(allXml.contains("plum"));
}

TEST_F(FindReplaceFilter, ExportShownRowsOffersCsvInTheDocumentsSeparatorAndEncoding) {
    start();
    fill(kWords);
    // This character tells the encodings apart: it is the single byte E9 in Windows-1252 but two
    // bytes in UTF-8. The expected file also has ";" between the cells, so both settings of the
    // document are seen to reach the export.
    grid().setCell(0, 1, QStringLiteral("a1\u00e9"));
    doc().setSeparator(QLatin1Char(';'));
    doc().setEncoding(qg::TextEncoding::Windows1252);
    filter("pear");
    prompts.fileAnswers = {qgtest::ScriptedPrompts::choose(tempPath("shown"), 4)};
    action("Exportshown1")->trigger();
    EXPECT_EQ(prompts.last().text,
              "Excel format (*.xls)|*.xls|Html documents (*.html)|*.html|Xml format "
              "(*.xml)|*.xml|Csv file with the document's separator (*.csv)|*.csv|Tab-separated "
              "file (*.tsv *.tab)|*.tsv;*.tab|JSON file (*.json)|*.json|Markdown table "
              "(*.md)|*.md|Excel workbook (*.xlsx)|*.xlsx");
    EXPECT_EQ(readFile(tempPath("shown.csv")), QByteArray("a1\xE9;pear\r\na3;PEAR\r\n"));
    EXPECT_EQ(form->exports().lastFormatId, 4);
    // A name ending in another format's extension writes that format, here too.
    prompts.fileAnswers = {qgtest::ScriptedPrompts::choose(tempPath("shown.xml"), 4)};
    action("Exportshown1")->trigger();
    // The index is the entry preselected when the dialog opened, which is the format used by the
    // export before, CSV.
    EXPECT_EQ(prompts.last().filterIndex, 4);
    EXPECT_TRUE(readFile(tempPath("shown.xml")).startsWith("<?xml"));
    // Export of the whole document has no CSV entry: it preselects its first one.
    prompts.fileAnswers = {qgtest::ScriptedPrompts::cancel()};
    action("Export1")->trigger();
    EXPECT_EQ(prompts.last().filterIndex, 0);
    EXPECT_FALSE(prompts.last().text.contains("Csv"));
}

TEST_F(FindReplaceFilter, OpeningAFileEndsTheFilter) {
    start();
    fill(kWords);
    filter("apple");
    ASSERT_TRUE(form->document().filtered());
    const QString path = writeFile("other.csv", "x,y\r\nz,w\r\n");
    prompts.fileAnswers = {qgtest::ScriptedPrompts::choose(path, 1)};
    prompts.questionAnswers = {qg::Prompts::Answer::No};
    action("Open1")->trigger();
    EXPECT_FALSE(form->document().filtered());
    // Both lines of the new file are in view. Neither contains "apple", so a filter carried over
    // would have left no rows.
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_TRUE(status("StatusRows")->isHidden());
}

}  // namespace
