// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <functional>

class QObject;

// Holds long work at a known point, so that the window can be looked at, or the work cancelled,
// mid-way without any timing. A probe is set on a job runner or a document controller from the
// outside (the tests do); the program never sets one, and without one the work runs straight
// through. A probe lives as long as the object it is set on.
namespace qg::probe {

struct JobHold {
    // Runs on the window thread when a job reaches checkpoint `at` (counted from 1); the job
    // waits until it returns. Empty: no hold.
    std::function<void()> run;
    qint64 at = 1;
};

// The hold of the jobs of a runner, made on first use.
JobHold& jobHold(QObject& runner);
JobHold findJobHold(const QObject& runner);

// Called with the number of rows the grid shows after each step of a progressive open; the
// reader waits until it returns, and rows are handed to the grid at every step, not only now
// and then. Made on first use; empty: no probe.
std::function<void(int rows)>& loadSteps(QObject& controller);
std::function<void(int rows)> findLoadSteps(const QObject& controller);

}  // namespace qg::probe
