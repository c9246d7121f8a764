// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

#include "platform/FileAssociation.h"
#include "support/EnvScope.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

// Runs the About, Homepage, Email and csv association commands of the form and compares what they
// show, open or write. Dialogs are answered by the scripted prompts, and opened addresses are read
// from the fixture's shell. The association tests work either through the form, with the user
// folders set in the environment before start(), or on a FileAssociation built with folders and a
// program path of their own. They read the resulting files back, and several also ask xdg-mime and
// desktop-file-validate through runTool, so those tools have to be installed. The last test checks
// the parsing of Exec values alone, without a form.
class AboutAndLinks : public FormFixture {};

TEST_F(AboutAndLinks, AboutBoxTitleFollowsTheMenuCaption) {
    start();
    struct Case {
        QString caption;
        QString title;
    };
    // The ampersands of a caption are dropped, not turned into text: "Ab&out && more" loses all
    // three, and the blanks on both sides of "&&" stay, which gives two blanks in "About  more".
    const std::vector<Case> cases{
        {"About...", "Quillgrid About..."},
        {"&Info", "Quillgrid Info"},
        {"Ab&out && more", "Quillgrid About  more"},
    };
    for (const Case& c : cases) {
        action("About1")->setText(c.caption);
        QStringList texts;
        QObject* seen = nullptr;
        // The step captures locals of the loop body by reference. That holds because trigger()
        // runs the dialog, and with it the step, before it returns; a step left in the queue would
        // refer to dead variables.
        prompts.dialogSteps.push_back([&](QDialog* d) {
            seen = d;
            EXPECT_EQ(d->size(), QSize(300, 150));
            EXPECT_EQ(d->parentWidget(), form.get());
            for (int i = 1; i <= 5; ++i) {
                auto* label = d->findChild<QLabel*>(QString("Label%1").arg(i));
                // ASSERT leaves just this lambda when a label is missing, not the test. The count
                // of texts checked after trigger() is what then stops the test.
                ASSERT_NE(label, nullptr) << i;
                texts << label->text();
                EXPECT_TRUE(label->font().bold());
                EXPECT_EQ(label->width(), 290);
                // One line of text high, so every text has to fit the width.
                EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), 290) << i;
            }
            EXPECT_EQ(d->findChild<QLabel*>("Label1")->palette().color(QPalette::WindowText),
                      QColor(1, 96, 199));
            EXPECT_TRUE(d->findChild<QLabel*>("Label3")->font().underline());
            EXPECT_EQ(d->palette().color(QPalette::Window), QColor(0xEE, 0xEE, 0xEE));
            EXPECT_EQ(d->findChild<QLabel*>("Label1")->font().pointSize(), 14);
        });
        action("About1")->trigger();
        EXPECT_EQ(prompts.last().kind, "dialog");
        EXPECT_EQ(prompts.last().title, c.title);
        // Has to stay an ASSERT ahead of the indexed reads: with fewer than five labels collected,
        // texts[4] would be out of range.
        ASSERT_EQ(texts.size(), 5);
        EXPECT_EQ(texts[0], "Quillgrid v2.3");
        EXPECT_EQ(texts[2], "Thanks to:");
        EXPECT_FALSE(texts[3].isEmpty());
        EXPECT_FALSE(texts[4].isEmpty());
        // Built anew every time: nothing of the box is left behind.
        EXPECT_NE(seen, nullptr);
        // The box has the form as its parent, so one that was merely hidden, or still waited for a
        // deferred delete, would be found here by its name.
        EXPECT_TRUE(form->findChildren<QDialog*>("AboutBox").isEmpty());
    }
}

TEST_F(AboutAndLinks, HomepageAndEmailOpenTheMakerAddresses) {
    start();
    for (QAction* command : {action("About1"), action("Homepage1"), action("Email1")})
        EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();
    action("Homepage1")->trigger();
    action("Email1")->trigger();
    EXPECT_EQ(shell.opened,
              QStringList({"https://quillgrid.example.org/",
                           "mailto:support@quillgrid.example.org?subject=Quillgrid%20v2.0"}));
    // An address from the settings cannot add header fields of its own.
    shell.opened.clear();
    // Everything that could end the address part has to be percent-encoded: "?" becomes %3F, "="
    // becomes %3D and "&" becomes %26, while "@" stays. The command reads maker() when it is
    // triggered, so changing it after start() takes effect.
    form->maker().email = "me@x.org?cc=evil@y.org&bcc=z";
    form->maker().homepage = "http://home.example/";
    action("Homepage1")->trigger();
    action("Email1")->trigger();
    EXPECT_EQ(
        shell.opened,
        QStringList({"http://home.example/",
                     "mailto:me@x.org%3Fcc%3Devil@y.org%26bcc%3Dz?subject=Quillgrid%20v2.0"}));
    // The strict parse rejects badly encoded text instead of repairing it. The decoded query then
    // has to hold the subject and nothing else, which shows that cc and bcc stayed inside the
    // address.
    const QUrl mail(shell.opened.at(1), QUrl::StrictMode);
    EXPECT_TRUE(mail.isValid());
    EXPECT_EQ(mail.query(QUrl::FullyDecoded), "subject=Quillgrid v2.0");
    EXPECT_TRUE(prompts.shown.empty());
}

// Runs a tool with the user folders of the test and no desktop of its own.
QString runTool(const QString& tool, const QStringList& args, const QString& dataHome,
                const QString& configHome, int* exitCode = nullptr) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dataHome);
    env.insert("XDG_CONFIG_HOME", configHome);
    // xdg-mime works out the running desktop from variables like these and may hand over to that
    // desktop's own tool. Without them it takes its generic path, which works on mimeapps.list in
    // the folders given above.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"})
        env.remove(name);
    process.setProcessEnvironment(env);
    // Errors and warnings land in the same text as normal output, so a caller that expects an
    // empty report also fails on a mere warning.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, args);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // returns a QString.
    EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
    if (exitCode) *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAll()).trimmed();
}

// Points the user's data and configuration folders into the test's own folder, so that associating
// a file type never touches the real ones. The variables are set before a test calls start(), and
// places holds the same paths for the checks.
class Association : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        // An unset variable is read as an empty array, so TearDown leaves it set but empty. The
        // XDG base directory rules treat the two alike.
        saved = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME")};
        places = {dir.filePath("data"), dir.filePath("cfg"), {}};
        qputenv("XDG_DATA_HOME", places.dataHome.toUtf8());
        qputenv("XDG_CONFIG_HOME", places.configHome.toUtf8());
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", saved.first);
        qputenv("XDG_CONFIG_HOME", saved.second);
        FormFixture::TearDown();
    }
    std::pair<QByteArray, QByteArray> saved;
    qg::FileAssociation::Places places;
};

TEST_F(Association, TheCommandMakesThisProgramOpenCsvFiles) {
    start();
    EXPECT_TRUE(action("Associatedcsvfiles1")->isEnabled());
    // The count of shown dialogs has to be round + 1: one message after the first trigger, two
    // after the second. A silent second run or an additional box fails.
    for (int round = 0; round < 2;
         ++round) {  // choosing it again writes the same and confirms again
        action("Associatedcsvfiles1")->trigger();
        ASSERT_EQ(prompts.shown.size(), size_t(round + 1));
        EXPECT_EQ(prompts.last().kind, "message");
        EXPECT_EQ(prompts.last().title, "File Association");
        EXPECT_EQ(prompts.last().text,
                  "The (*.csv) files successfully Quillgrid they were associated.");
        EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Information);
    }
    // The entry is named after the running executable, here the test program itself, so the
    // expected id is computed and not written out.
    const QString id = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".desktop";
    const QString entry = places.dataHome + "/applications/" + id;
    ASSERT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(readFile(entry).contains(
        "\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" %f\n"));
    // The icons carry the program's names; the icon theme's own text-csv is left alone.
    EXPECT_TRUE(readFile(entry).contains("\nIcon=org.quillgrid.Quillgrid\n"));
    EXPECT_TRUE(QFileInfo::exists(
        places.dataHome +
        "/icons/hicolor/scalable/mimetypes/org.quillgrid.Quillgrid-text-csv.svg"));
    EXPECT_TRUE(QFileInfo::exists(places.dataHome +
                                  "/icons/hicolor/scalable/apps/org.quillgrid.Quillgrid.svg"));
    EXPECT_FALSE(
        QFileInfo::exists(places.dataHome + "/icons/hicolor/scalable/mimetypes/text-csv.svg"));
    // The leading line break ties the match to the start of a line. Nothing is asked after the id,
    // so the value may end with or without a semicolon.
    EXPECT_TRUE(
        readFile(places.configHome + "/mimeapps.list").contains("\ntext/csv=" + id.toUtf8()));

    ASSERT_FALSE(QStandardPaths::findExecutable("xdg-mime").isEmpty());
    EXPECT_EQ(
        runTool("xdg-mime", {"query", "default", "text/csv"}, places.dataHome, places.configHome),
        id);
    // Starts at -1 so that the check for 0 can pass only on a code that runTool stored.
    int code = -1;
    const QString report =
        runTool("desktop-file-validate", {entry}, places.dataHome, places.configHome, &code);
    EXPECT_EQ(code, 0) << report.toStdString();
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();
}

TEST_F(Association, PathsWithBlanksAndShellCharactersAreQuoted) {
    struct Case {
        QString path;
        QString id;
        QString exec;
    };
    // Two layers of escaping apply. Quoting puts a backslash before a double quote, backtick,
    // dollar sign or backslash, and the entry's string format then doubles each backslash: $HOME
    // becomes \$HOME and then \\$HOME, and a single backslash ends up as four. A percent sign is
    // doubled because %f and its like are field codes. In the id, the blank of "quill grid"
    // becomes an underscore.
    const std::vector<Case> cases{
        {"/opt/my apps/quill grid", "quill_grid.desktop", R"("/opt/my apps/quill grid" %f)"},
        {"/opt/a\"b/q", "q.desktop", R"("/opt/a\\"b/q" %f)"},
        {"/opt/$HOME/`x`/q", "q.desktop", R"("/opt/\\$HOME/\\`x\\`/q" %f)"},
        {"/opt/back\\slash/q", "q.desktop", R"("/opt/back\\\\slash/q" %f)"},
        {"/opt/100%/q", "q.desktop", R"("/opt/100%%/q" %f)"},
        {"/opt/x/quillgrid", "quillgrid.desktop", R"("/opt/x/quillgrid" %f)"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, since several cases share the id q.desktop and would
        // otherwise find the entry of the case before.
        QTemporaryDir home;
        qg::FileAssociation association({home.filePath("data"), home.filePath("cfg"), {}}, c.path,
                                        ":/icons/document.svg", ":/icons/app.svg");
        EXPECT_EQ(association.desktopId(), c.id);
        EXPECT_EQ(qg::FileAssociation::execLine(c.path), c.exec) << c.path.toStdString();
        // Read back as a launcher reads it, the Exec value starts exactly this program.
        EXPECT_EQ(qg::FileAssociation::execProgram(c.exec), c.path) << c.path.toStdString();
        association.associate();
        const QString entry = home.filePath("data/applications/") + c.id;
        EXPECT_TRUE(readFile(entry).contains(("\nExec=" + c.exec + "\n").toUtf8()));
        int code = -1;
        const QString report = runTool("desktop-file-validate", {entry}, home.filePath("data"),
                                       home.filePath("cfg"), &code);
        EXPECT_EQ(code, 0) << c.path.toStdString() << ": " << report.toStdString();
        EXPECT_TRUE(report.isEmpty()) << c.path.toStdString() << ": " << report.toStdString();
        EXPECT_EQ(runTool("xdg-mime", {"query", "default", "text/csv"}, home.filePath("data"),
                          home.filePath("cfg")),
                  c.id);
    }
}

TEST_F(Association, XdgMimeSetsTheDefaultKeepingOtherLinesAndDropsAnOverrideAgainstUs) {
    struct Case {
        QByteArray before;
        QList<QByteArray> kept, gone;
    };
    // The program /opt/q gives the id q.desktop. In the second case it leaves the removed list and
    // gnumeric.desktop stays; in the third it was the sole item, so the text/csv line goes as
    // well. Expected pieces that include a section header also check that the line stands in the
    // right section.
    const std::vector<Case> cases{
        {"", {}, {}},
        {"[Default Applications]\ntext/html=firefox.desktop\ntext/csv=calc.desktop;\n\n"
         "[Added Associations]\ntext/csv=calc.desktop;q.desktop;\n"
         "[Removed Associations]\ntext/csv=q.desktop;gnumeric.desktop;\n",
         {"text/html=firefox.desktop\n", "[Removed Associations]\ntext/csv=gnumeric.desktop;\n"},
         {"calc.desktop;\n\n"}},
        {"# mine\r\n[Removed Associations]\r\ntext/csv=q.desktop\r\n[Default Applications]\r\n"
         "image/png=eog.desktop\r\n",
         {"# mine\n", "image/png=eog.desktop\n"},
         {"[Removed Associations]\ntext/csv"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        QDir().mkpath(home.filePath("cfg"));
        // With empty content no file is made at all, so that case covers a user who has no
        // mimeapps.list yet.
        if (!c.before.isEmpty()) {
            // The file object ends with this block, which writes its buffer out before associate()
            // reads the list.
            QFile f(home.filePath("cfg/mimeapps.list"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        qg::FileAssociation({home.filePath("data"), home.filePath("cfg"), {}}, "/opt/q",
                            ":/icons/document.svg", ":/icons/app.svg")
            .associate();
        const QByteArray after = readFile(home.filePath("cfg/mimeapps.list"));
        for (const QByteArray& line : c.kept)
            EXPECT_TRUE(after.contains(line)) << after.toStdString();
        for (const QByteArray& line : c.gone)
            EXPECT_FALSE(after.contains(line)) << after.toStdString();
        EXPECT_EQ(runTool("xdg-mime", {"query", "default", "text/csv"}, home.filePath("data"),
                          home.filePath("cfg")),
                  "q.desktop")
            << after.toStdString();
    }
}

TEST_F(Association, WithoutXdgMimeMimeappsListIsEditedByHand) {
    QTemporaryDir emptyBin;  // nothing to run on PATH: neither xdg-mime nor the database tool
    EnvScope path("PATH", emptyBin.path().toUtf8());
    struct Case {
        QByteArray before;
        QByteArray after;
    };
    // The exact result of the edit. An existing default is replaced in place, and our id moves to
    // the front of the added list: "calc.desktop;q.desktop;" becomes "q.desktop;calc.desktop;". A
    // removed list that becomes empty loses its line but keeps its header. A missing key goes to
    // the end of its section, a missing section to the end of the file, and CRLF line ends become
    // LF.
    const std::vector<Case> cases{
        {"",
         "[Default Applications]\ntext/csv=q.desktop;\n[Added "
         "Associations]\ntext/csv=q.desktop;\n"},
        {"[Default Applications]\ntext/html=firefox.desktop\ntext/csv=calc.desktop;\n\n"
         "[Added Associations]\ntext/csv=calc.desktop;q.desktop;\n"
         "[Removed Associations]\ntext/csv=q.desktop;gnumeric.desktop;\n",
         "[Default Applications]\ntext/html=firefox.desktop\ntext/csv=q.desktop;\n\n"
         "[Added Associations]\ntext/csv=q.desktop;calc.desktop;\n"
         "[Removed Associations]\ntext/csv=gnumeric.desktop;\n"},
        {"# mine\r\n[Removed Associations]\r\ntext/csv=q.desktop\r\n[Default Applications]\r\n"
         "image/png=eog.desktop\r\n",
         "# mine\n[Removed Associations]\n[Default Applications]\nimage/png=eog.desktop\n"
         "text/csv=q.desktop;\n[Added Associations]\ntext/csv=q.desktop;\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        QDir().mkpath(home.filePath("cfg"));
        if (!c.before.isEmpty()) {
            QFile f(home.filePath("cfg/mimeapps.list"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        qg::FileAssociation({home.filePath("data"), home.filePath("cfg"), {}}, "/opt/q",
                            ":/icons/document.svg", ":/icons/app.svg")
            .associate();
        EXPECT_EQ(readFile(home.filePath("cfg/mimeapps.list")), c.after) << c.before.toStdString();
    }
}

TEST_F(Association, AFolderThatCannotBeWrittenStopsTheStepsWithAnError) {
    // The configuration folder is a plain file: nothing can be written below it.
    QFile blocker(places.configHome);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    start();
    action("Associatedcsvfiles1")->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Error);
    EXPECT_EQ(prompts.last().title, "Quillgrid");
    EXPECT_EQ(prompts.last().text,
              "Failed to set data for '" + places.configHome + "/mimeapps.list'");
    // The data folder itself can be written, so the absence of its applications folder shows that
    // no desktop entry was made once the list had failed.
    EXPECT_FALSE(QFileInfo::exists(places.dataHome + "/applications"));
}

TEST_F(Association, AFailingXdgMimeIsAnError) {
    QTemporaryDir bin;
    const QString tool = bin.filePath("xdg-mime");
    QFile script(tool);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Stands in for a tool that starts but fails: the error has to be taken from the exit code,
    // and the box names the list, not the tool's own message.
    script.write("#!/bin/sh\necho 'xdg-mime: cannot write' >&2\nexit 4\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder goes in front of the old PATH, so the fake is found before the real xdg-mime
    // while other programs can still be found.
    EnvScope path("PATH", (bin.path() + ":" + qgetenv("PATH")).toUtf8());
    start();
    action("Associatedcsvfiles1")->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().icon, qg::Prompts::Icon::Error);
    EXPECT_EQ(prompts.last().text,
              "Failed to set data for '" + places.configHome + "/mimeapps.list'");
}

// A fake program file, executable, at path.
void writeProgram(const QString& path) {
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // A search of PATH skips files that are not executable, so the bare name "quillgrid" would not
    // be found without this.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void writeEntry(const QString& dataDir, const QString& exec) {
    const QString path = dataDir + "/applications/org.quillgrid.Quillgrid.desktop";
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second Exec belongs to an action group and names another program. A reader that ignored
    // the groups and took the last Exec would fail the cases where the installed entry is
    // expected.
    file.write(("[Desktop Entry]\nType=Application\nName=Quillgrid\nName[de]=Quillgrid\nExec=" +
                exec + "\n[Desktop Action New]\nExec=/elsewhere/quillgrid\n")
                   .toUtf8());
}

TEST_F(Association, AnInstalledEntryThatRunsThisProgramIsMadeTheDefaultAndNotCopied) {
    struct Case {
        const char* what;
        QString userExec;    // an entry of that name in the user's data folder, if not empty
        QString systemExec;  // the packaged entry
        bool installed;      // whether the installed entry is taken
    };
    // %1 is the program's folder through a link, %2 the program's path.
    const std::vector<Case> cases{
        {"name found on PATH", "", "quillgrid %f", true},
        {"full path", "", "\"%2\" %f", true},
        {"path through a link", "", "%1/quillgrid %F", true},
        {"another program", "", "/usr/bin/other-editor %f", false},
        {"user's entry hides it", "/usr/bin/other-editor %f", "quillgrid %f", false},
        {"user's own install", "quillgrid %f", "", true},
        {"unterminated quote", "", "\"%2 %f", false},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        const QString exe = root.filePath("bin/quillgrid");
        writeProgram(exe);
        // The link is to the folder, so linked/quillgrid and bin/quillgrid are one file under two
        // paths. The entry is recognised only if the paths are compared after resolving links.
        ASSERT_TRUE(QFile::link(root.filePath("bin"), root.filePath("linked")));
        // Takes its text by value because replace() changes the string in place, and the cases are
        // const.
        auto filled = [&](QString exec) {
            return exec.replace("%1", root.filePath("linked")).replace("%2", exe);
        };
        const qg::FileAssociation::Places where{
            root.filePath("data"), root.filePath("cfg"), {root.filePath("system")}};
        // Both entries have the same file name, and the one in the user's folder counts first.
        // When it runs another program, the packaged entry is not used either, although its own
        // Exec would match.
        if (!c.userExec.isEmpty()) writeEntry(where.dataHome, filled(c.userExec));
        if (!c.systemExec.isEmpty()) writeEntry(where.dataDirs.first(), filled(c.systemExec));
        // Lets an Exec with a bare name lead to this case's program, and keeps the system's tools
        // within reach.
        EnvScope path("PATH", (root.filePath("bin") + ":" + qgetenv("PATH")).toUtf8());
        qg::FileAssociation association(where, exe, ":/icons/document.svg", ":/icons/app.svg");
        association.associate();
        const QByteArray mimeApps = readFile(where.configHome + "/mimeapps.list");
        const bool ownEntry = QFileInfo::exists(where.dataHome + "/applications/quillgrid.desktop");
        if (c.installed) {
            EXPECT_EQ(association.desktopId(), "org.quillgrid.Quillgrid.desktop") << c.what;
            EXPECT_TRUE(mimeApps.contains("\ntext/csv=org.quillgrid.Quillgrid.desktop")) << c.what;
            EXPECT_FALSE(ownEntry) << c.what;
            EXPECT_FALSE(QFileInfo::exists(where.dataHome + "/icons")) << c.what;
        } else {
            // Without a usable installed entry, associate() writes its own, named after the
            // program file. The unterminated quote ends here too, since execProgram gives an empty
            // string for it.
            EXPECT_EQ(association.desktopId(), "quillgrid.desktop") << c.what;
            EXPECT_TRUE(mimeApps.contains("\ntext/csv=quillgrid.desktop")) << c.what;
            EXPECT_TRUE(ownEntry) << c.what;
        }
    }
}

TEST(DesktopEntryExec, TheProgramIsTheFirstArgumentUnescaped) {
    // The string escapes are undone first, then quotes and arguments are read: \\" turns into \"
    // and then into a plain double quote inside the argument. Leading blanks are skipped, %% gives
    // one percent sign, and an unclosed quote or an empty value gives an empty program.
    const std::vector<std::pair<QString, QString>> cases{
        {"quillgrid %f", "quillgrid"},
        {"  /usr/bin/quillgrid", "/usr/bin/quillgrid"},
        {R"("/opt/my apps/q" %F)", "/opt/my apps/q"},
        {R"(/opt/my\sapps/q %f)", "/opt/my"},  // \s is a blank, which ends the argument
        {R"("/opt/my\sapps/q" %f)", "/opt/my apps/q"},
        {R"("/opt/a\\"b/q" %f)", "/opt/a\"b/q"},
        {R"("/opt/100%%/q" %f)", "/opt/100%/q"},
        {R"("/opt/q %f)", ""},
        {"", ""},
    };
    for (const auto& [exec, program] : cases)
        EXPECT_EQ(qg::FileAssociation::execProgram(exec), program) << exec.toStdString();
}

}  // namespace
