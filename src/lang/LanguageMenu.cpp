// The Language menu's entries for the language files.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <algorithm>

#include "app/TForm1.h"

namespace {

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

}  // namespace

void TForm1::buildLanguageMenu() {
    const QStringList files = languageFileNames(folders_.languageDirs());
    for (const QString& file : files) {
        QString name = file;
        name.remove(QStringLiteral(".lng"));
        auto* entry = new QAction(name, this);
        entry->setObjectName(QStringLiteral("Language_%1").arg(Language1->actions().size()));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this,
                [this, entry] { guarded([&] { menuitemsclick(entry); }); });
        Language1->addAction(entry);
    }
    const QList<QAction*> entries = Language1->actions();
    if (LanguageIndex >= 0 && LanguageIndex < entries.size())
        entries.at(LanguageIndex)->setChecked(true);
}

void TForm1::menuitemsclick(QAction* sender) {
    QString name = sender->text();
    name.remove(QLatin1Char('&'));
    langtolang(name);
    sender->setChecked(true);
}
