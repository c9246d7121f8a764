// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ErrorGuard.h"

#include <QString>
#include <exception>
#include <new>

#include "core/Error.h"
#include "platform/Prompts.h"

namespace qg {

// Turns exceptions from the command into error boxes; std::bad_alloc is caught before its base
// std::exception to get its own wording, and a type outside these three passes on to the caller.
bool runGuarded(Prompts& prompts, QWidget* owner, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const Error& e) {
        prompts.errorBox(owner, e.text());
    } catch (const std::bad_alloc&) {
        prompts.errorBox(owner, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        prompts.errorBox(owner, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

}  // namespace qg
