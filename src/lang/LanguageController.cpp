// SPDX-License-Identifier: GPL-3.0-or-later
// Applying a language, and the Language menu's entries for the language files.
#include "lang/LanguageController.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QWidget>
#include <algorithm>

#include "core/UiTexts.h"
#include "platform/ErrorGuard.h"
#include "platform/core/AppFolders.h"
#include "platform/core/ProfileFile.h"

namespace qg {

namespace {

// The language file of a name: the first language folder that holds it. A name is a file name,
// never a path, so a name with a slash names no file.
QString languageFile(const QStringList& dirs, const QString& name) {
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0))) return QString();
    for (const QString& dir : dirs) {
        const QString path = QDir(dir).filePath(name + QStringLiteral(".lng"));
        if (QFileInfo(path).isFile()) return path;
    }
    return QString();
}

// Every "*.lng" entry of the language folders (the extension in any case, files and folders,
// hidden ones too), one per name, the first folder winning. Sorted, so that the stored index
// names the same entry from run to run.
QStringList languageFileNames(const QStringList& dirs) {
    QStringList names;
    for (const QString& dir : dirs) {
        const QStringList entries = QDir(dir).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QString& entry : entries)
            if (entry.endsWith(QStringLiteral(".lng"), Qt::CaseInsensitive) &&
                !names.contains(entry))
                names << entry;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

// The language the user's environment asks for ("de" of "de_DE.UTF-8"), as the C library
// ranks the variables; empty for the C and POSIX locales.
QString systemLanguageCode() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty()) continue;
        if (value == QLatin1String("C") || value.startsWith(QLatin1String("C.")) ||
            value == QLatin1String("POSIX"))
            return QString();
        return value.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('.'), 0, 0).toLower();
    }
    return QString();
}

// The letter an "&" marks in a caption ("&&" is a literal ampersand), or a null character.
QChar markedLetter(const QString& caption) {
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toCaseFolded();
        ++i;
    }
    return QChar();
}

// Gives every entry without an accelerator the first letter of its name that no other entry
// of the menu uses, so that each language can be chosen by keyboard. A name that holds "&"
// already is left alone: its marks are part of the name.
void markEntries(const QList<QAction*>& entries) {
    QSet<QChar> taken;
    for (QAction* entry : entries)
        if (const QChar c = markedLetter(entry->text()); !c.isNull()) taken.insert(c);
    for (QAction* entry : entries) {
        const QString caption = entry->text();
        if (caption.contains(QLatin1Char('&'))) continue;
        for (int i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i].toCaseFolded();
            if (!caption[i].isLetterOrNumber() || taken.contains(c)) continue;
            taken.insert(c);
            entry->setText(caption.left(i) + QLatin1Char('&') + caption.mid(i));
            break;
        }
    }
}

}  // namespace

void LanguageController::followSystemLanguage() {
    const QString code = systemLanguageCode();
    if (code.isEmpty() || !CurrentLanguage.isEmpty()) return;
    const QStringList files = languageFileNames(folders_.languageDirs());
    for (int i = 0; i < files.size(); ++i) {
        QString name = files.at(i);
        name.remove(QStringLiteral(".lng"));
        if (QtTranslations::codeFor(name) != code ||
            languageFile(folders_.languageDirs(), name).isEmpty())
            continue;
        CurrentLanguage = name;
        LanguageIndex = i + 1;  // after the English entry
        return;
    }
}

LanguageController::LanguageController(UiTexts& texts, const AppFolders& folders,
                                       QMenu& languageMenu, Prompts& prompts, QWidget* owner)
    : QObject(owner),
      texts_(texts),
      folders_(folders),
      menu_(languageMenu),
      prompts_(prompts),
      owner_(owner) {
    markEntries(menu_.actions());
}

void LanguageController::applyLanguage(const QString& name) {
    const QString path = languageFile(folders_.languageDirs(), name);
    const ProfileFile file = path.isEmpty() ? ProfileFile() : ProfileFile::load(path);
    const QString section = QStringLiteral("Language");
    texts_.apply([&](const QString& key, const QString& english) {
        return file.readString(section, key, english);
    });
    qtTexts_.follow(path.isEmpty() ? QString() : name);
    emit textsApplied();
    // Marks: every Language entry whose caption (without "&") is the name.
    const QList<QAction*> entries = menu_.actions();
    for (int i = 0; i < entries.size(); ++i) {
        QString caption = entries.at(i)->text();
        caption.remove(QLatin1Char('&'));
        const bool match = caption == name;
        entries.at(i)->setChecked(match);
        if (match) LanguageIndex = i;
    }
    CurrentLanguage = name;
}

void LanguageController::buildLanguageMenu() {
    const QStringList files = languageFileNames(folders_.languageDirs());
    for (const QString& file : files) {
        QString name = file;
        name.remove(QStringLiteral(".lng"));
        auto* entry = new QAction(name, &menu_);
        entry->setObjectName(QStringLiteral("Language_%1").arg(menu_.actions().size()));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this,
                [this, entry] { runGuarded(prompts_, owner_, [&] { menuitemsclick(entry); }); });
        menu_.addAction(entry);
    }
    const QList<QAction*> entries = menu_.actions();
    markEntries(entries);
    if (LanguageIndex >= 0 && LanguageIndex < entries.size())
        entries.at(LanguageIndex)->setChecked(true);
}

void LanguageController::menuitemsclick(QAction* sender) {
    QString name = sender->text();
    name.remove(QLatin1Char('&'));
    applyLanguage(name);
    sender->setChecked(true);
}

}  // namespace qg
