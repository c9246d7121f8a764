// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (standard buttons, file, print and colour dialogs) speak the interface language,
// and a first start picks the language of the environment when a language file exists for it.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/EnvScope.h"
#include "support/FormFixture.h"
#include "support/SourceDir.h"

using qgtest::FormFixture;

namespace {

class QtTranslationsTest : public FormFixture {
  protected:
    void copyShippedLanguages() {
        const QString src = testSourceDir();
        for (const QString& name :
             {QStringLiteral("Deutsch.lng"), QStringLiteral("Fran\u00E7ais.lng")})
            ASSERT_TRUE(QFile::copy(src + "/lang/" + name, tempPath("lang/" + name)));
    }
};

TEST_F(QtTranslationsTest, QtsOwnTextsFollowTheLanguageFile) {
    copyShippedLanguages();
    start();
    // The standard button texts as QMessageBox and QDialogButtonBox look them up.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    EXPECT_EQ(cancel(), "Cancel");
    struct Case {
        QString language;
        QString code;
        QString cancel;
    };
    const std::vector<Case> cases{
        {"Deutsch", "de", "Abbrechen"},
        {"Fran\u00E7ais", "fr", "Annuler"},
        {"Deutsch", "de", "Abbrechen"},
    };
    for (const Case& c : cases) {
        form->languages().applyLanguage(c.language);
        EXPECT_EQ(form->languages().qtTranslationCode(), c.code) << c.language.toStdString();
        EXPECT_EQ(cancel(), c.cancel) << c.language.toStdString();
    }
    action("English1")->trigger();
    EXPECT_EQ(form->languages().qtTranslationCode(), "");
    EXPECT_EQ(cancel(), "Cancel");
    // A language of the user's own that Qt has no translation for leaves Qt in English.
    writeFile("lang/Klingon.lng", "[Language]\r\nfile=Daq\r\n");
    form->languages().applyLanguage("Klingon");
    EXPECT_EQ(form->languages().qtTranslationCode(), "");
    EXPECT_EQ(cancel(), "Cancel");
}

TEST_F(QtTranslationsTest, FirstStartFollowsTheSystemLanguageWhenAFileForItExists) {
    copyShippedLanguages();
    struct Case {
        QByteArray lcAll, lang;
        QByteArray settings;  // empty: no settings file
        QString language;
        const char* checked;
    };
    const std::vector<Case> cases{
        {"", "fr_FR.UTF-8", "", "Fran\u00E7ais", "Language_2"},
        {"", "de_AT", "", "Deutsch", "Language_1"},
        {"de_DE.UTF-8", "fr_FR.UTF-8", "", "Deutsch", "Language_1"},  // LC_ALL ranks first
        {"C.UTF-8", "de_DE.UTF-8", "", "", "English1"},
        {"", "es_ES.UTF-8", "", "", "English1"},  // no file for it
        // A language chosen before is kept, English too.
        {"", "de_DE.UTF-8", "[Language]\r\nID=0\r\nCurrent=English\r\n", "English", "English1"},
    };
    for (const Case& c : cases) {
        EnvScope lcAll =
            c.lcAll.isEmpty() ? EnvScope::unset("LC_ALL") : EnvScope("LC_ALL", c.lcAll);
        EnvScope messages = EnvScope::unset("LC_MESSAGES");
        EnvScope lang("LANG", c.lang);
        QFile::remove(tempPath("config/settings.cfg"));
        if (!c.settings.isEmpty()) writeFile("config/settings.cfg", c.settings);
        form.reset();
        start();
        const std::string label = (c.lcAll + " " + c.lang).toStdString();
        EXPECT_EQ(form->languages().CurrentLanguage, c.language) << label;
        QAction* mark = form->findChild<QAction*>(c.checked);
        ASSERT_NE(mark, nullptr) << label;
        EXPECT_TRUE(mark->isChecked()) << label;
        form.reset();
    }
}

}  // namespace
