// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>

namespace qg {

// Thrown by a job's work at a checkpoint after the user cancelled it.
struct JobCancelled {};

// What a long command's work and the window share while the work runs on a worker thread: the
// wish to cancel and how far the work has come. The work polls it at checkpoints; nothing else is
// shared, so no locks are needed.
class JobControl {
  public:
    // A checkpoint: records progress (total <= 0: unknown) and throws JobCancelled once a cancel
    // was asked for.
    void step(qint64 done = 0, qint64 total = 0);
    // The last checkpoint before an effect that cannot be taken back (a file renamed over its
    // target): throws when cancelled; from here on a cancel is too late and is ignored.
    void pastReturn();
    // From any thread. False when the work is already past its point of no return.
    bool requestCancel();
    bool cancelled() const { return state_.load() == Cancelled; }
    // Progress in thousandths, -1 while unknown.
    int permille() const { return permille_.load(); }
    // Runs on the worker at checkpoint number hookAt, counted from 1: work can be held there.
    std::function<void()> firstCheckpoint;
    qint64 hookAt = 1;
    // Checkpoints passed so far (worker only).
    qint64 checkpoints() const { return reached_; }

  private:
    enum State { Running, Cancelled, Committed };
    std::atomic<int> state_{Running};
    std::atomic<int> permille_{-1};
    qint64 reached_ = 0;  // worker only
};

}  // namespace qg
