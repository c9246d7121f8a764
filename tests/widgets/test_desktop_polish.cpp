// SPDX-License-Identifier: GPL-3.0-or-later
// What a desktop user and a screen reader meet: names of the window's parts, labelled dialog
// fields, dialog titles that fit and a way out of the About box from the keyboard.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "platform/QtPrompts.h"
#include "support/FormFixture.h"
#include "support/SourceDir.h"

using qgtest::FormFixture;

namespace {

// Drives the main form through scripted prompts and reads back what a screen reader or keyboard
// user gets: accessible names, label buddies, dialog geometry and dialog results. The tests on the
// fixture call start() before they touch the form and queue a dialog step before they trigger the
// action, because the step runs while the dialog is open. The last test leaves the fixture out and
// opens a real QtPrompts box, so it reaches into the box with a timer.
class DesktopPolish : public FormFixture {
  protected:
    // The void return type is needed for ASSERT_TRUE. A failed copy, for instance onto a file that
    // already exists, leaves only this helper, and the calling test runs on.
    void copyShippedLanguage(const QString& name) {
        const QString src = testSourceDir();
        QDir().mkpath(tempPath("lang"));
        ASSERT_TRUE(QFile::copy(src + "/lang/" + name, tempPath("lang/" + name)));
    }
    QString nameOf(const char* objectName) const {
        auto* widget = form->findChild<QWidget*>(objectName);
        // A widget that is not found gives a text that matches no expected name, so the comparison
        // fails and shows the object name instead of reading through a null pointer.
        return widget ? widget->accessibleName() : QStringLiteral("<missing %1>").arg(objectName);
    }
};

TEST_F(DesktopPolish, PartsAreAnnouncedWithWordsThatFollowTheLanguage) {
    copyShippedLanguage(QStringLiteral("Deutsch.lng"));
    start();
    struct Case {
        const char* objectName;
        QString english;
        QString german;
    };
    const std::vector<Case> cases{
        {"StringGrid1", "Grid", "Tabelle"},
        {"ToolBar1", "Tool bar", "Werkzeugleiste"},
        {"StatusPanel0", "Position", "Zellenposition"},
        {"StatusPanel1", "Separator", "Trennzeichen"},
        {"StatusPanel2", "File", "Datei"},
    };
    for (const Case& c : cases) EXPECT_EQ(nameOf(c.objectName), c.english) << c.objectName;
    // The language is changed directly here and through the menu entry below. Names set only once
    // at startup would pass the first loop and fail this second one.
    form->languages().applyLanguage(QStringLiteral("Deutsch"));
    for (const Case& c : cases) EXPECT_EQ(nameOf(c.objectName), c.german) << c.objectName;
    action("English1")->trigger();
    for (const Case& c : cases) EXPECT_EQ(nameOf(c.objectName), c.english) << c.objectName;
}

TEST_F(DesktopPolish, FindAsksWithALabelledField) {
    start();
    QString labelText, fieldName;
    prompts.dialogSteps.push_back([&](QDialog* d) {
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("FindText"));
        ASSERT_NE(field, nullptr);
        // The buddy link ties a label to its field, so the text is taken from the label that
        // points at this field and not from the first label found.
        for (QLabel* label : d->findChildren<QLabel*>())
            if (label->buddy() == field) labelText = label->text();
        fieldName = field->accessibleName();
        d->reject();
    });
    action("Find1")->trigger();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.front().kind, "dialog");
    EXPECT_EQ(prompts.shown.front().title, "Search...");
    EXPECT_EQ(labelText, "Find what:");
    // The visible label ends in a colon, the name read aloud does not.
    EXPECT_EQ(fieldName, "Find what");
}

TEST_F(DesktopPolish, AboutBoxClosesWithItsOkButton) {
    start();
    bool closedByOk = false;
    prompts.dialogSteps.push_back([&](QDialog* d) {
        auto* buttons = d->findChild<QDialogButtonBox*>("AboutButtons");
        ASSERT_NE(buttons, nullptr);
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        // The box is made one pixel smaller at the right and bottom before the test, so an overrun
        // of a single pixel there still passes.
        EXPECT_TRUE(d->rect().contains(buttons->geometry().adjusted(0, 0, -1, -1)));
        // Below the last line of text, so it hides none of it.
        for (QLabel* label : d->findChildren<QLabel*>())
            EXPECT_LE(label->geometry().bottom(), buttons->geometry().top() + ok->y())
                << label->objectName().toStdString();
        ok->click();
        // Read inside the step, while the dialog pointer is still valid; only the plain bool
        // leaves the lambda.
        closedByOk = d->result() == QDialog::Accepted;
    });
    action("About1")->trigger();
    EXPECT_TRUE(closedByOk);
}

// The real input box: its field has the prompt as its label and the box is as wide as its title.
TEST(InputBox, FieldIsLabelledAndTitleFits) {
    const QString title = QStringLiteral("A rather long title for a small question box");
    QString labelText;
    bool labelled = false;
    int width = 0;
    int titleAdvance = 0;
    // inputBox() blocks in its own event loop, so the timer has to be set before the call. It
    // fires once that loop runs and the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        auto* field = box->findChild<QLineEdit*>();
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->buddy() && label->buddy() == field) {
                labelled = true;
                labelText = label->text();
            }
        // Both widths are taken before accept(), while the box is still open and laid out.
        width = box->width();
        titleAdvance = QFontMetrics(box->font()).horizontalAdvance(title);
        field->setText(QStringLiteral("typed"));
        box->accept();
    });
    qg::QtPrompts prompts;
    EXPECT_EQ(prompts.inputBox(nullptr, title, QStringLiteral("Find what:"), QString()), "typed");
    EXPECT_TRUE(labelled);
    EXPECT_EQ(labelText, "Find what:");
    // With an advance of zero the next check would pass for a box of any width.
    EXPECT_GT(titleAdvance, 0);
    EXPECT_GT(width, titleAdvance);
}

}  // namespace
