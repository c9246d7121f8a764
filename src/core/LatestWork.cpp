// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LatestWork.h"

#include "core/Job.h"

namespace qg {

LatestWork::LatestWork() {
    thread_ = std::thread([this] { loop(); });
}

LatestWork::~LatestWork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        next_ = nullptr;
        if (running_) running_->requestCancel();
    }
    wake_.notify_one();
    thread_.join();
}

void LatestWork::submit(Work work) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        next_ = std::move(work);
        if (running_) running_->requestCancel();
    }
    wake_.notify_one();
}

void LatestWork::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = nullptr;
    if (running_) running_->requestCancel();
}

int LatestWork::permille() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ ? running_->permille() : -1;
}

void LatestWork::loop() {
    for (;;) {
        Work work;
        JobControl job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || next_; });
            if (stop_) return;
            work = std::move(next_);
            next_ = nullptr;
            running_ = &job;
        }
        try {
            work(job);
        } catch (...) {
            // A cancel, or a failure that leaves no figures: the next request starts afresh.
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = nullptr;
        }
        // Whatever the work held goes here, not on the thread that asked for it.
        work = nullptr;
    }
}

}  // namespace qg
