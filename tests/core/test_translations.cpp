// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the language files shipped in lang/: complete, no stray keys, placeholders kept, text
// that survives the INI reader unchanged, and menu accelerators that don't clash.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <vector>

#include "core/UiTexts.h"
#include "support/SourceDir.h"

namespace {

// Names found here by shippedFiles() become the test parameters, and readLanguageFile() joins each
// one back onto this path, so both must use the same directory.
QString langDir() {
    return testSourceDir() + QStringLiteral("/lang");
}

// Bare file names, sorted so that the order of the tests doesn't depend on the file system. A
// missing directory gives an empty list and no error. It runs while googletest registers the
// suite, before any test body, so it can't report a failure itself.
std::vector<std::string> shippedFiles() {
    std::vector<std::string> names;
    const QStringList found =
        QDir(langDir()).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    for (const QString& name : found) names.push_back(name.toStdString());
    return names;
}

struct LanguageFile {
    // The bytes stay beside the decoded text because byte order mark, line ends and NUL bytes are
    // judged on them.
    QByteArray bytes;
    QString text;
    bool validUtf8 = false;
    // Keys as written, in file order, with their raw values (rest of the line after "=").
    std::vector<std::pair<QString, QString>> entries;
    QStringList sections;
    QStringList strayLines;
};

// Parsing is lenient: oddities are collected rather than rejected, so that each test can report
// its own kind. A file that can't be opened comes back empty, which SetUp() turns into a failure.
LanguageFile readLanguageFile(const std::string& name) {
    LanguageFile file;
    QFile f(langDir() + QLatin1Char('/') + QString::fromStdString(name));
    if (!f.open(QIODevice::ReadOnly)) return file;
    file.bytes = f.readAll();
    // Stateless makes a sequence cut off at the end of the file an error; otherwise the decoder
    // would wait for more bytes. hasError() tells something only after the decoding has run.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    file.text = decoder.decode(file.bytes);
    file.validUtf8 = !decoder.hasError();
    // CR LF stands first in the pattern so that it counts as one break. Lone CR and lone LF split
    // too, which keeps the entries readable even when the line-end test fails.
    const QStringList lines = file.text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            file.sections << line.mid(1, line.size() - 2);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // -1 means no "=" at all, 0 means nothing before it; neither gives a key.
        if (eq <= 0) {
            file.strayLines << line;
            continue;
        }
        // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c". The value keeps its
        // blanks, because TextsSurviveTheReaderUnchanged looks for them.
        file.entries.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    return file;
}

// The letters marked with "&" ("&&" is a literal ampersand).
QList<QChar> accelerators(const QString& caption) {
    QList<QChar> found;
    // Stops one short of the end, so the next character can be read; a final "&" marks nothing.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            // Steps over the second "&" so that it can't start a mark: in "&&&File" the first two
            // are skipped and the third marks F.
            ++i;
            continue;
        }
        // Folded because "&Open" and "&open" would answer to the same key.
        found << caption[i + 1].toCaseFolded();
    }
    return found;
}

// The items of each menu of the main window, and the named buttons of its questions, by caption
// key.
const std::map<std::string, QStringList>& menus() {
    // Spelling must match the keys of the language files exactly, as in "Language" beside "file".
    // One key may stand in several menus, such as "cut", and its letter must then be free in each.
    // A new menu command belongs here too: a marked caption missing from this table fails the
    // check for unmarked texts.
    static const std::map<std::string, QStringList> m{
        {"menu bar", {"file", "edit", "search", "view", "Language", "settings", "help"}},
        {"File",
         {"new", "newtab", "open", "opennewtab", "reopenencoding", "reopenseparator", "save",
          "saveas", "saveencoding", "export", "exportshown", "screenshot", "print", "closetab",
          "exit"}},
        {"Edit",
         {"undo", "redo", "cut", "copy", "paste", "clear", "selectall", "selectrow", "selectcolumn",
          "rows", "cols", "deleteselected", "insertdelete", "reshape", "fill", "sort", "sortdesc",
          "sortdialog"}},
        {"Edit, reshape",
         {"movecolleft", "movecolright", "moverowup", "moverowdown", "transform", "splitcolumn",
          "mergecolumns", "removeduplicates", "markduplicates", "transpose"}},
        {"Edit, fill", {"filldown", "fillright", "fillseries", "fillseriesstep", "fillempty"}},
        {"Edit, insert and delete",
         {"insrowabove", "insrowbelow", "delrows", "inscolleft", "inscolright", "delcols"}},
        {"Cells context menu",
         {"cut", "copy", "paste", "clear", "insrowabove", "insrowbelow", "delrows", "inscolleft",
          "inscolright", "delcols", "sortasc", "sortdesc", "sortdialog", "filterbyvalue",
          "hidevalue", "cellreshape", "fill", "hidecolumns", "showallcolumns"}},
        {"Edit, columns and rows", {"add", "remove"}},
        {"Search", {"find", "findnext", "findprev", "replace", "filter", "searchonline"}},
        {"View",
         {"toolbar", "statusbar", "aotop", "rownumbers", "alignnumbers", "columnprofile",
          "showallcolumns", "fitallcolumns", "freezepanes", "nexttab", "prevtab"}},
        {"Settings",
         {"autoresize", "label", "colors", "saveexit", "restoresession", "searchengines",
          "associated"}},
        {"Question: a file changed on disk", {"diskreload", "diskkeep"}},
        {"Settings, Colors", {"line1", "line2", "font", "default"}},
        {"Help", {"about", "homepage", "email", "checkversion"}},
    };
    return m;
}

// Every menu caption marks exactly one letter, unique within its menu, so that every command
// can be reached by keyboard; texts that are no menu caption mark none (they would show an "&").
// Where a caption is also a hint or a title, the window shows it without its mark.
void expectMenuAccelerators(const std::function<QString(const QString& key)>& text,
                            const std::string& language) {
    // Gathers the keys of all menus first, so that the second loop can tell which texts must carry
    // no mark.
    QSet<QString> menuKeys;
    for (const auto& [menu, keys] : menus()) {
        // Starts empty for each menu, since the same letter may serve in two menus.
        QHash<QChar, QString> taken;
        for (const QString& key : keys) {
            menuKeys.insert(key);
            const QList<QChar> marks = accelerators(text(key));
            EXPECT_EQ(marks.size(), 1)
                << language << ": " << key.toStdString() << " = " << text(key).toStdString();
            for (const QChar c : marks) {
                EXPECT_FALSE(taken.contains(c))
                    << language << ", " << menu << ": \"" << QString(c).toStdString()
                    << "\" used by " << taken.value(c).toStdString() << " and "
                    << key.toStdString();
                // Replaces an earlier holder of the letter, so with three captions on one letter
                // the last message names the second and third.
                taken.insert(c, key);
            }
        }
    }
    for (const qg::UiTexts::Entry& e : qg::UiTexts::table()) {
        const QString key = QString::fromLatin1(e.key);
        if (menuKeys.contains(key)) continue;
        EXPECT_TRUE(accelerators(text(key)).isEmpty())
            << language << ": " << e.key << " is no menu caption: " << text(key).toStdString();
    }
}

// Googletest builds a new fixture for each test, so the file is read afresh and no test sees
// changes made by another.
class ShippedLanguage : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        file_ = readLanguageFile(GetParam());
        // A fatal failure here keeps the test body from running; without it, loops over the
        // entries of an unread file would pass with nothing checked.
        ASSERT_FALSE(file_.bytes.isEmpty()) << "cannot read " << GetParam();
        // Of a repeated key the hash keeps the last value. Duplicates can therefore be found only
        // in file_.entries, which holds every one.
        for (const auto& [key, value] : file_.entries) values_.insert(key, value.trimmed());
    }
    LanguageFile file_;
    QHash<QString, QString> values_;
};

// The parameterised tests take whatever files they find, so a lost file would only mean fewer
// tests. This one names those that must exist; others may lie beside them.
TEST(Translations, GermanAndFrenchAreShipped) {
    const std::vector<std::string> names = shippedFiles();
    const QStringList expected{QStringLiteral("Deutsch.lng"), QStringLiteral("Français.lng")};
    for (const QString& name : expected)
        EXPECT_NE(std::find(names.begin(), names.end(), name.toStdString()), names.end())
            << name.toStdString() << " missing in " << langDir().toStdString();
}

TEST_P(ShippedLanguage, IsUtf8WithoutBomAndCrLfLines) {
    EXPECT_TRUE(file_.validUtf8);
    EXPECT_FALSE(file_.bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(file_.bytes.endsWith("\r\n"));
    // Works on a copy, since replace() changes the array in place. With the pairs gone, any CR or
    // LF left stood alone: "a\r\nb\n" leaves "ab\n".
    const QByteArray withoutCrLf = QByteArray(file_.bytes).replace("\r\n", "");
    EXPECT_FALSE(withoutCrLf.contains('\r')) << "lone CR";
    EXPECT_FALSE(withoutCrLf.contains('\n')) << "lone LF";
    // NUL is valid UTF-8, so the decoder doesn't object to it.
    EXPECT_FALSE(file_.bytes.contains('\0'));
}

TEST_P(ShippedLanguage, HasOneLanguageSectionAndOnlyKeyValueLines) {
    EXPECT_EQ(file_.sections, QStringList{QStringLiteral("Language")});
    // The parser skips blank lines, so only this check notices one before the section.
    EXPECT_TRUE(file_.text.startsWith(QStringLiteral("[Language]")));
    EXPECT_TRUE(file_.strayLines.isEmpty()) << file_.strayLines.join('\n').toStdString();
}

TEST_P(ShippedLanguage, GivesEveryKeyOnceWithANonEmptyText) {
    // Lower-case keys, for the checks of unknown and repeated keys. A key written "FIND" for
    // "find" is thus reported as missing, but not as unknown as well.
    QSet<QString> known;
    for (const qg::UiTexts::Entry& e : qg::UiTexts::table()) {
        const QString key = QString::fromLatin1(e.key);
        known.insert(key.toLower());
        // Exact spelling, so the file also reads right with a case-sensitive reader.
        EXPECT_TRUE(values_.contains(key)) << "missing key " << e.key;
        EXPECT_FALSE(values_.value(key).isEmpty()) << "empty text for " << e.key;
    }
    QSet<QString> seen;
    for (const auto& [key, value] : file_.entries) {
        EXPECT_TRUE(known.contains(key.toLower())) << "unknown key " << key.toStdString();
        EXPECT_FALSE(seen.contains(key.toLower())) << "duplicate key " << key.toStdString();
        seen.insert(key.toLower());
    }
}

TEST_P(ShippedLanguage, KeepsEveryPlaceholderExactlyAsTheEnglish) {
    for (const qg::UiTexts::Entry& e : qg::UiTexts::table()) {
        const QString english = QString::fromUtf8(e.english);
        const QString text = values_.value(QString::fromLatin1(e.key));
        // Counts only, so a translation may move its placeholders. "%s 100%" for an English "%s"
        // passes here and fails the next check with two "%" against one.
        EXPECT_EQ(text.count(QStringLiteral("%s")), english.count(QStringLiteral("%s")))
            << e.key << ": " << text.toStdString();
        // Any other "%" directive would be taken for a placeholder by the formatting code.
        EXPECT_EQ(text.count(QLatin1Char('%')), english.count(QLatin1Char('%')))
            << e.key << ": " << text.toStdString();
    }
}

TEST_P(ShippedLanguage, TextsSurviveTheReaderUnchanged) {
    for (const auto& [key, raw] : file_.entries) {
        const std::string where = key.toStdString() + ": " + raw.toStdString();
        // The reader trims blanks and strips a pair of enclosing quotes, and cuts at 2047.
        EXPECT_EQ(raw, raw.trimmed()) << where;
        // Two characters at least, so that a single quote mark isn't taken for its own partner. A
        // quote at one end only is allowed.
        const bool quoted = raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') &&
                            raw.back() == raw.front();
        EXPECT_FALSE(quoted) << where;
        EXPECT_LE(raw.size(), 2047) << where;
        // Captions are joined into file-dialog filters, where "|" separates entries.
        if (key.startsWith(QStringLiteral("filter"))) {
            // Qt takes the patterns of a name filter from its parentheses. The prefix also covers
            // menu captions such as "filterbyvalue".
            EXPECT_FALSE(raw.contains('|') || raw.contains('(')) << where;
        }
    }
    // The ending stays English in every language, with its leading blank and the bar; "Nom|Url"
    // would fail.
    EXPECT_TRUE(values_.value(QStringLiteral("format")).endsWith(QStringLiteral(" Name|Url")));
}

// A missing key yields an empty text, which has no mark and so fails here as well.
TEST_P(ShippedLanguage, MenuAcceleratorsAreUniqueWithinEachMenu) {
    expectMenuAccelerators([this](const QString& key) { return values_.value(key); }, GetParam());
}

TEST(Translations, EnglishMenuAcceleratorsAreUniqueWithinEachMenu) {
    expectMenuAccelerators(
        [](const QString& key) { return qg::UiTexts::english(key.toLatin1().constData()); },
        "English");
}

// Googletest allows only letters, digits and underscores in these names. The loop goes by bytes:
// in the "C" locale the two UTF-8 bytes of "ç" give "Fran__ais". The cast is needed because
// isalnum() is undefined for negative values. Names must stay distinct after this.
std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (const char c : info.param.substr(0, info.param.rfind('.')))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Lang, ShippedLanguage, ::testing::ValuesIn(shippedFiles()), testName);

}  // namespace
