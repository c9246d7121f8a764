// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/values/SummaryWorker.h"

#include "core/Job.h"

namespace qg {

// Runs summing jobs one after another on a background thread. Calls from outside and loop meet in
// next_, running_ and stop_, which mutex_ guards, and wake_ tells the loop to look at them again.
// The loop sums with the lock released, so submit and cancel can reach a running job, and done_
// gets the figures unless that job was cancelled.
SummaryWorker::SummaryWorker(Done done) : done_(std::move(done)) {
    thread_ = std::thread([this] { loop(); });
}

SummaryWorker::~SummaryWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        next_.reset();
        if (running_) running_->requestCancel();
    }
    wake_.notify_one();
    // Waits for loop to return, including an onTakeUp or done_ call under way, so neither may wait
    // for the thread that runs this destructor.
    thread_.join();
}

void SummaryWorker::submit(Request request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        next_ = std::move(request);
        if (running_) running_->requestCancel();
    }
    wake_.notify_one();
}

void SummaryWorker::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    next_.reset();
    if (running_) running_->requestCancel();
}

RangeSummary SummaryWorker::summarise(const Request& request, JobControl* job) {
    std::vector<NumberFormat> formats;
    for (int c = request.left; c <= request.right; ++c) {
        if (job) job->step();
        // Entries count from left: with left 2 and right 4, formats[0] is for column 2 and
        // formats[2] for column 4.
        formats.push_back(
            sampledNumberFormat(*request.store, c, request.firstDataRow, request.prefer));
    }
    return summariseCells(*request.store, request.rows, request.left, request.right, formats, job);
}

void SummaryWorker::loop() {
    for (;;) {
        Request request;
        JobControl job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is checked before sleeping, so a request submitted during a summing is
            // found although its notify woke nobody.
            wake_.wait(lock, [this] { return stop_ || next_.has_value(); });
            if (stop_) return;
            request = std::move(*next_);
            next_.reset();
            // job lives on this thread's stack: running_ must be null again, under the lock,
            // before this pass of the loop ends.
            running_ = &job;
        }
        std::optional<RangeSummary> summary;
        if (onTakeUp) onTakeUp(request.id);
        try {
            summary = summarise(request, &job);
        } catch (const JobCancelled&) {
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = nullptr;
        }
        // The cells go with the last reference here, not on the window's thread.
        request.store.reset();
        if (summary && !job.cancelled()) done_(request.id, *summary);
    }
}

}  // namespace qg
