// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace qg {

// The table of user-interface texts: every caption, hint, title and message has a key with a
// built-in English text; a language file may replace any of them.
class UiTexts {
  public:
    struct Entry {
        const char* key;
        const char* english;
    };
    // The keys in reading order.
    static const std::vector<Entry>& table();
    static QString english(const char* key);

    UiTexts();
    // The text of the language in use (English until a language is applied).
    QString text(const char* key) const;
    QString operator[](const char* key) const { return text(key); }
    // The text without its accelerator marks, for a caption shown as a hint or a title.
    QString plain(const char* key) const;
    // A caption reused as text loses every "&", as the About title and the language names do.
    static QString withoutMarks(QString caption);

    // Replaces every text: lookup(key, english) gives the language's text for a key.
    void apply(const std::function<QString(const QString& key, const QString& english)>& lookup);

  private:
    QHash<QString, QString> texts_;
};

}  // namespace qg
