// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files: the configuration folder and the language folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/core/AppFolders.h"
#include "support/EnvScope.h"

namespace {

// Checks which folders AppFolders chooses from the environment, the program's folder and the files
// beside it. The fixture lays out temporary folders and sets the variables through EnvScope, so a
// case overrides only what it is about. For the configuration the expected order is
// QUILLGRID_CONFIG_DIR, a settings.cfg beside the program, XDG_CONFIG_HOME, then HOME. The
// language cases compare ordered lists in which one folder must not appear twice.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class ConfigFolder : public ::testing::Test {
  protected:
    // The order of the members matters: the paths are made from tmp, and config takes its value
    // from xdg.
    QTemporaryDir tmp;
    QString exeDir = tmp.filePath("bin");
    QString xdg = tmp.filePath("xdg");
    // Unset so that a value in the environment of whoever runs the tests can't override the
    // folders under test.
    EnvScope forced = EnvScope::unset("QUILLGRID_CONFIG_DIR");
    EnvScope config{"XDG_CONFIG_HOME", xdg.toUtf8()};
    // Only the program's folder is made; xdg is not, so a later check that a folder exists there
    // shows that AppFolders created it.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(exeDir)); }
};

TEST_F(ConfigFolder, AWritableProgramFolderAloneIsNotAPortableCopy) {
    // The folder is writable (a run as root, ~/.local/bin): the files still go to the user's.
    EXPECT_EQ(qg::AppFolders::configDirFor(exeDir), xdg + "/quillgrid");
    const qg::AppFolders folders = qg::AppFolders::forExecutable(exeDir);
    EXPECT_EQ(folders.settingsFile(), xdg + "/quillgrid/settings.cfg");
    EXPECT_EQ(folders.searchEnginesFile(), xdg + "/quillgrid/search.egs");
    EXPECT_TRUE(QFileInfo(xdg + "/quillgrid").isDir());
    // Hidden entries are listed too, so even a dot file left from trying whether the folder is
    // writable would fail the test.
    EXPECT_EQ(QDir(exeDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList());
}

TEST_F(ConfigFolder, ASettingsFileBesideTheProgramKeepsAPortableCopyThere) {
    touch(exeDir + "/settings.cfg");
    EXPECT_EQ(qg::AppFolders::configDirFor(exeDir), exeDir);
    EXPECT_EQ(qg::AppFolders::forExecutable(exeDir).searchEnginesFile(), exeDir + "/search.egs");
    // A search.egs alone, or a folder named settings.cfg, is not a settings file.
    QTemporaryDir other;
    touch(other.filePath("search.egs"));
    // mkpath makes settings.cfg a folder here, so a mere test that the path exists would wrongly
    // take x for a portable copy.
    QDir().mkpath(other.filePath("x/settings.cfg"));
    EXPECT_EQ(qg::AppFolders::configDirFor(other.path()), xdg + "/quillgrid");
    EXPECT_EQ(qg::AppFolders::configDirFor(other.filePath("x")), xdg + "/quillgrid");
}

TEST_F(ConfigFolder, TheEnvironmentVariableOverridesBoth) {
    touch(exeDir + "/settings.cfg");
    EnvScope explicitDir("QUILLGRID_CONFIG_DIR", tmp.filePath("mine").toUtf8());
    EXPECT_EQ(qg::AppFolders::configDirFor(exeDir), tmp.filePath("mine"));
    // Called only for its effect: the named folder does not exist before, and the next line
    // expects it to.
    qg::AppFolders::forExecutable(exeDir);
    EXPECT_TRUE(QFileInfo(tmp.filePath("mine")).isDir());
}

TEST_F(ConfigFolder, WithoutXdgConfigHomeTheHomeFolderIsUsed) {
    EnvScope home("HOME", tmp.filePath("home").toUtf8());
    // The fixture has set this variable, so it must be unset before the fallback to .config under
    // HOME can show.
    EnvScope noXdg = EnvScope::unset("XDG_CONFIG_HOME");
    EXPECT_EQ(qg::AppFolders::configDirFor(exeDir), tmp.filePath("home") + "/.config/quillgrid");
}

TEST_F(ConfigFolder, RecoveryFilesGoToTheStateFolder) {
    EnvScope state("XDG_STATE_HOME", tmp.filePath("state").toUtf8());
    EXPECT_EQ(qg::AppFolders::forExecutable(exeDir).recoveryDir(),
              tmp.filePath("state") + "/quillgrid/recovery");
    {
        // The block ends these overrides, so the checks after it have XDG_STATE_HOME set again.
        EnvScope noState = EnvScope::unset("XDG_STATE_HOME");
        EnvScope home("HOME", tmp.filePath("home").toUtf8());
        EXPECT_EQ(qg::AppFolders::stateDirFor(exeDir),
                  tmp.filePath("home") + "/.local/state/quillgrid");
    }
    // A folder named for the settings, or a portable copy, keeps them beside its settings.
    {
        EnvScope explicitDir("QUILLGRID_CONFIG_DIR", tmp.filePath("mine").toUtf8());
        EXPECT_EQ(qg::AppFolders::forExecutable(exeDir).recoveryDir(),
                  tmp.filePath("mine") + "/recovery");
    }
    // XDG_STATE_HOME is still set here, so this shows that a portable copy wins over it.
    touch(exeDir + "/settings.cfg");
    EXPECT_EQ(qg::AppFolders::forExecutable(exeDir).recoveryDir(), exeDir + "/recovery");
    // Folders given by hand without a state folder: beside the settings.
    EXPECT_EQ(qg::AppFolders(tmp.filePath("c"), {}, QString()).recoveryDir(),
              tmp.filePath("c") + "/recovery");
}

TEST(LanguageFolders, BesideTheProgramThenRelativeToItThenTheConfiguredPrefix) {
    struct Case {
        QString exeDir, installed;
        QStringList expected;
    };
    // For /opt/q/bin the relative folder is share/quillgrid/lang under /opt/q. For /usr/bin that
    // gives /usr/share/quillgrid/lang, the configured folder itself, so two entries remain. The
    // last case has trailing slashes, which must neither double in the result nor hide that two
    // folders are equal.
    const std::vector<Case> cases{
        {"/opt/q/bin",
         "/usr/share/quillgrid/lang",
         {"/opt/q/bin/lang", "/opt/q/share/quillgrid/lang", "/usr/share/quillgrid/lang"}},
        // Run from the configured prefix: the relative and the configured folder are one.
        {"/usr/bin", "/usr/share/quillgrid/lang", {"/usr/bin/lang", "/usr/share/quillgrid/lang"}},
        {"/usr/local/bin/",
         "/usr/local/share/quillgrid/lang/",
         {"/usr/local/bin/lang", "/usr/local/share/quillgrid/lang"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qg::AppFolders::languageDirsFor(c.exeDir, c.installed), c.expected)
            << c.exeDir.toStdString();
}

TEST(LanguageFolders, AFolderReachedThroughALinkIsListedOnce) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("real/share/quillgrid/lang")));
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("real/bin")));
    ASSERT_TRUE(QFile::link(tmp.filePath("real"), tmp.filePath("link")));
    // The configured path goes through the link and differs as text from the relative one, though
    // both lead to one folder. The first spelling found is kept. The lang folder under bin was not
    // created, yet it is expected in the list: missing folders are not filtered out.
    const QStringList dirs = qg::AppFolders::languageDirsFor(
        tmp.filePath("real/bin"), tmp.filePath("link/share/quillgrid/lang"));
    EXPECT_EQ(dirs, QStringList({tmp.filePath("real/bin/lang"),
                                 tmp.filePath("real/share/quillgrid/lang")}));
}

}  // namespace
