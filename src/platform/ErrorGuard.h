// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace qg {

class Prompts;

// Runs a command: an error abandons the rest of it and is shown in the application's error box;
// the program goes on. False when the command ended in an error.
bool runGuarded(Prompts& prompts, QWidget* owner, const std::function<void()>& command);

}  // namespace qg
