// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/SearchProgress.h"

#include <algorithm>

#include "core/Job.h"

namespace qg {

// Counts the work of several threads, maps it onto the job's progress bar and holds a cancel as a
// shared flag until settle() runs a last checkpoint.
void SearchProgress::stage(int from, int to, qint64 units) {
    caller_ = std::this_thread::get_id();
    done_.store(0);
    units_ = std::max<qint64>(1, units);
    from_ = from;
    to_ = to;
}

bool SearchProgress::advance(qint64 units) {
    const qint64 done = done_.fetch_add(units, std::memory_order_relaxed) + units;
    if (!job_) return true;
    if (stop_.load(std::memory_order_relaxed)) return false;
    if (std::this_thread::get_id() != caller_) {
        if (job_->cancelled()) stop_.store(true);
    } else {
        try {
            // Capping done at units_ keeps the bar inside its stage: 250 of 1000 units in
            // 500..1000 give 625.
            job_->step(from_ + (to_ - from_) * std::min(done, units_) / units_, 1000);
        } catch (const JobCancelled&) {
            // Leaving by exception here would destroy a helper thread not yet joined, which
            // terminates the program.
            stop_.store(true);
        }
    }
    return !stop_.load(std::memory_order_relaxed);
}

void SearchProgress::settle() {
    if (!job_) return;
    job_->step(to_, 1000);
}

}  // namespace qg
