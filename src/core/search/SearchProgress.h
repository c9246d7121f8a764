// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <atomic>
#include <thread>

namespace qg {

class JobControl;

// The checkpoints of a search run as a job: how far it has come, and whether to stop. The
// search shares its work between threads; an exception cannot leave a thread, so only the job's
// own thread runs the job's checkpoint, the others look at the flag, and every thread stops at
// its next check. After the threads are joined, settle() throws the cancel on the job's thread.
class SearchProgress {
  public:
    // job: null for a search that nobody can cancel (then every call is nearly free).
    explicit SearchProgress(JobControl* job = nullptr) : job_(job) {}
    SearchProgress(const SearchProgress&) = delete;
    SearchProgress& operator=(const SearchProgress&) = delete;

    // A new stage of the work, on the job's thread before its helpers start: it fills the
    // thousandths from..to of the bar and consists of units units (lines or rows).
    void stage(int from, int to, qint64 units);
    // From any thread of the work: units more are done. False once the work should stop.
    bool advance(qint64 units);
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }
    // On the job's thread, the helpers joined: a checkpoint that throws JobCancelled once the
    // work was cancelled.
    void settle();

  private:
    JobControl* job_;
    std::thread::id caller_;
    std::atomic<qint64> done_{0};
    qint64 units_ = 0;
    int from_ = 0, to_ = 0;
    std::atomic<bool> stop_{false};
};

}  // namespace qg
