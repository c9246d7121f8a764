// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qg {

class JobControl;

// Runs work on a thread of its own, the latest first: new work drops the work waiting and stops
// the work running at its next checkpoint. For figures that follow what the user looks at, where
// only the newest answer counts.
class LatestWork {
  public:
    // Runs on the worker; a cancel ends it with JobCancelled at a checkpoint.
    using Work = std::function<void(JobControl&)>;

    LatestWork();
    ~LatestWork();
    LatestWork(const LatestWork&) = delete;
    LatestWork& operator=(const LatestWork&) = delete;

    void submit(Work work);
    void cancel();
    // The running work's progress in thousandths, -1 while unknown or when none runs.
    int permille() const;

  private:
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Work next_;
    JobControl* running_ = nullptr;  // guarded by mutex_
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace qg
