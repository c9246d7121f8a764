// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

// Sets the user's locale for one test and puts the old one back.
class LocaleScope {
  public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(old_); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

  private:
    QLocale old_;
};
