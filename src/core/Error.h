// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace qg {

// An error that abandons the rest of a command and is shown in the application's error box.
class Error : public std::runtime_error {
  public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

// The error box's rule: a full stop is added when the last character sorts after ".".
QString withFullStop(const QString& text);

}  // namespace qg
