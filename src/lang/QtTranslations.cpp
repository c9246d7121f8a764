// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qg {

// Keeps at most one QTranslator installed in the application, and code_ is non-empty just while
// one is. Defined here, where QTranslator is a complete type, as the unique_ptr member needs.
QtTranslations::QtTranslations() = default;

// Takes the translator out of the application before the unique_ptr deletes it.
QtTranslations::~QtTranslations() {
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

QString QtTranslations::codeFor(const QString& languageName) {
    struct Known {
        const char* name;
        const char* code;
    };
    // The language files name themselves in their own language.
    static const Known known[] = {{"Deutsch", "de"},
                                  {"Fran\xC3\xA7"
                                   "ais",
                                   "fr"}};
    for (const Known& k : known)
        if (languageName.compare(QString::fromUtf8(k.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(k.code);
    // "deutsch" matches "Deutsch" and gives "de"; "English" matches no row and gives an empty
    // code.
    return QString();
}

void QtTranslations::follow(const QString& languageName) {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
        code_.clear();
    }
    const QString code = codeFor(languageName);
    if (code.isEmpty()) return;
    auto translator = std::make_unique<QTranslator>();
    // Loads before installing: on failure the local translator is freed and code_ stays empty, as
    // cleared above.
    if (!translator->load(QStringLiteral("qtbase_") + code,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;  // Qt's texts stay English; the program's own texts are translated still
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    code_ = code;
}

}  // namespace qg
