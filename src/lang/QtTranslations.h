// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QTranslator;

namespace qg {

// Qt's own texts (standard buttons, the file, print and colour dialogs) in the interface
// language, from the translations Qt ships (qtbase_<code>.qm).
class QtTranslations {
  public:
    QtTranslations();
    ~QtTranslations();

    // Installs Qt's translation for a language file's name and drops the one before; English,
    // an unknown name or a missing translation leave Qt's own English.
    void follow(const QString& languageName);
    // The code of the translation installed ("de"), empty for none.
    QString installedCode() const { return code_; }

    // The locale code of a shipped language file's name ("Deutsch" -> "de"), empty when unknown.
    static QString codeFor(const QString& languageName);

  private:
    std::unique_ptr<QTranslator> translator_;
    QString code_;
};

}  // namespace qg
