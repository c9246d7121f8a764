// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FormFixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace qgtest {

// A failed ASSERT here makes GoogleTest skip the test body. The three folders are the ones start()
// hands to the window.
void FormFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("config");
    QDir(dir.path()).mkpath("lang");
    QDir(dir.path()).mkpath("downloads");
}

// The window goes first, so that a prompt raised while it is destroyed is still counted.
// ScriptedPrompts only notes an unscripted prompt and carries on; this check is what turns it into
// a test failure.
void FormFixture::TearDown() {
    form.reset();
    EXPECT_TRUE(prompts.unexpected.isEmpty()) << prompts.unexpected.join("; ").toStdString();
}

// The services point at the fixture's own prompts and shell, so what a test queues later still
// reaches the running window.
void FormFixture::start(const QStringList& arguments) {
    TForm1Services services;
    services.prompts = &prompts;
    services.shell = &shell;
    services.folders =
        qg::AppFolders(dir.filePath("config"), {dir.filePath("lang")}, dir.filePath("downloads"));
    services.arguments = arguments;
    form = std::make_unique<TForm1>(services);
    form->FormCreate();
    form->FormShow();
    form->FormActivate();
}

namespace {

// EXPECT_NE does not stop the test: a wrong name or type is reported and a null pointer returned.
// The window must have been started, since form is dereferenced by the callers.
template <typename T>
T* findPart(const TForm1& form, const char* objectName) {
    T* part = form.findChild<T*>(QString::fromLatin1(objectName));
    EXPECT_NE(part, nullptr) << "no part named " << objectName;
    return part;
}

}  // namespace

QAction* FormFixture::action(const char* objectName) const {
    return findPart<QAction>(*form, objectName);
}

QMenu* FormFixture::menu(const char* objectName) const {
    return findPart<QMenu>(*form, objectName);
}

QToolButton* FormFixture::toolButton(const char* objectName) const {
    return findPart<QToolButton>(*form, objectName);
}

QLabel* FormFixture::statusPanel(int index) const {
    // Index 2 looks for "StatusPanel2". The temporary byte array lives until the call returns.
    return findPart<QLabel>(*form,
                            QStringLiteral("StatusPanel%1").arg(index).toLatin1().constData());
}

// The step runs later, inside execDialog, so it holds its own copy of the text.
void FormFixture::answerFind(const QString& text) {
    prompts.dialogSteps.push_back([text](QDialog* d) {
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("FindText"));
        // ASSERT_NE leaves only this step; the dialog then keeps the Rejected result that
        // execDialog set beforehand.
        ASSERT_NE(field, nullptr) << "no Find text field in " << d->windowTitle().toStdString();
        field->setText(text);
        if (text.isEmpty())
            d->reject();
        else
            d->accept();
    });
}

// The name is relative to the temporary folder, and a subfolder in it must already exist.
QString FormFixture::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

// An unreadable file and an empty one both give an empty array.
QByteArray FormFixture::readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace qgtest
