#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

#include "platform/FileAssociation.h"
#include "support/FormFixture.h"

using qgtest::FormFixture;

namespace {

class AboutAndLinks : public FormFixture {};

TEST_F(AboutAndLinks, AboutBoxTitleFollowsTheMenuCaption) {
    start();
    struct Case {
        QString caption;
        QString title;
    };
    const std::vector<Case> cases{
        {"About...", "Quillgrid About..."},
        {"&Info", "Quillgrid Info"},
        {"Ab&out && more", "Quillgrid About  more"},
    };
    for (const Case& c : cases) {
        action("About1")->setText(c.caption);
        QStringList texts;
        QObject* seen = nullptr;
        prompts.dialogSteps.push_back([&](QDialog* d) {
            seen = d;
            EXPECT_EQ(d->size(), QSize(300, 150));
            EXPECT_EQ(d->parentWidget(), form.get());
            for (int i = 1; i <= 5; ++i) {
                auto* label = d->findChild<QLabel*>(QString("Label%1").arg(i));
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
        ASSERT_EQ(texts.size(), 5);
        EXPECT_EQ(texts[0], "Quillgrid v2.3");
        EXPECT_EQ(texts[2], "Thanks to:");
        EXPECT_FALSE(texts[3].isEmpty());
        EXPECT_FALSE(texts[4].isEmpty());
        // Built anew every time: nothing of the box is left behind.
        EXPECT_NE(seen, nullptr);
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
    form->maker().email = "me@x.org?cc=evil@y.org&bcc=z";
    form->maker().homepage = "http://home.example/";
    action("Homepage1")->trigger();
    action("Email1")->trigger();
    EXPECT_EQ(
        shell.opened,
        QStringList({"http://home.example/",
                     "mailto:me@x.org%3Fcc%3Devil@y.org%26bcc%3Dz?subject=Quillgrid%20v2.0"}));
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
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"})
        env.remove(name);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, args);
    EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
    if (exitCode) *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAll()).trimmed();
}

class Association : public FormFixture {
  protected:
    void SetUp() override {
        FormFixture::SetUp();
        saved = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME")};
        places = {dir.filePath("data"), dir.filePath("cfg")};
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
    const QString id = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".desktop";
    const QString entry = places.dataHome + "/applications/" + id;
    ASSERT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(readFile(entry).contains(
        "\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\" %f\n"));
    EXPECT_TRUE(
        QFileInfo::exists(places.dataHome + "/icons/hicolor/scalable/mimetypes/text-csv.svg"));
    EXPECT_EQ(readFile(places.configHome + "/mimeapps.list"),
              "[Default Applications]\ntext/csv=" + id.toUtf8() +
                  ";\n[Added Associations]\ntext/csv=" + id.toUtf8() + ";\n");

    ASSERT_FALSE(QStandardPaths::findExecutable("xdg-mime").isEmpty());
    EXPECT_EQ(
        runTool("xdg-mime", {"query", "default", "text/csv"}, places.dataHome, places.configHome),
        id);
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
    const std::vector<Case> cases{
        {"/opt/my apps/quill grid", "quill_grid.desktop", R"("/opt/my apps/quill grid" %f)"},
        {"/opt/a\"b/q", "q.desktop", R"("/opt/a\\"b/q" %f)"},
        {"/opt/$HOME/`x`/q", "q.desktop", R"("/opt/\\$HOME/\\`x\\`/q" %f)"},
        {"/opt/back\\slash/q", "q.desktop", R"("/opt/back\\\\slash/q" %f)"},
        {"/opt/100%/q", "q.desktop", R"("/opt/100%%/q" %f)"},
        {"/opt/x/quillgrid", "quillgrid.desktop", R"("/opt/x/quillgrid" %f)"},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        qg::FileAssociation association({home.filePath("data"), home.filePath("cfg")}, c.path,
                                        ":/icons/document.svg", ":/icons/app.svg");
        EXPECT_EQ(association.desktopId(), c.id);
        EXPECT_EQ(qg::FileAssociation::execLine(c.path), c.exec) << c.path.toStdString();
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

TEST_F(Association, OtherDefaultsAreKeptAndAnOverrideAgainstUsIsDropped) {
    struct Case {
        QByteArray before;
        QByteArray after;
    };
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
        qg::FileAssociation({home.filePath("data"), home.filePath("cfg")}, "/opt/q",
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
    EXPECT_FALSE(QFileInfo::exists(places.dataHome + "/applications"));
}

}  // namespace
