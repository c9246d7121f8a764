// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Job.h"

#include <algorithm>

namespace qg {

// Settles the race between the worker and a cancelling thread in one atomic state, which leaves
// Running at most once, for either Cancelled or Committed.
void JobControl::step(qint64 done, qint64 total) {
    if (++reached_ == hookAt && firstCheckpoint) firstCheckpoint();
    if (total > 0)
        permille_.store(static_cast<int>(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
    if (state_.load() == Cancelled) throw JobCancelled();
}

void JobControl::pastReturn() {
    step();
    int expected = Running;
    if (!state_.compare_exchange_strong(expected, Committed) && expected == Cancelled)
        throw JobCancelled();
}

bool JobControl::requestCancel() {
    int expected = Running;
    // A failed exchange puts the state it found into expected, so a repeated cancel still returns
    // true.
    return state_.compare_exchange_strong(expected, Cancelled) || expected == Cancelled;
}

}  // namespace qg
