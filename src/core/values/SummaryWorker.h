// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/CellStore.h"
#include "core/values/RangeSummary.h"

namespace qg {

class JobControl;

// Sums up large ranges on a thread of its own, the latest request first: a new request drops
// the one waiting and stops the one running, so a result that arrives is never a stale one's.
// The cells are a copy of the store taken when asked (rows are handles and texts are shared,
// so the copy is cheap), which the document may change meanwhile.
class SummaryWorker {
  public:
    struct Request {
        quint64 id = 0;
        std::shared_ptr<const CellStore> store;
        std::vector<int> rows;
        int left = 0, right = 0;
        // The first row below the headings, where judging how a column writes numbers starts.
        int firstDataRow = 0;
        ValueConventions prefer;
    };
    // done runs on the worker thread with the id of the request summed.
    using Done = std::function<void(quint64 id, const RangeSummary& summary)>;

    explicit SummaryWorker(Done done);
    ~SummaryWorker();
    SummaryWorker(const SummaryWorker&) = delete;
    SummaryWorker& operator=(const SummaryWorker&) = delete;

    void submit(Request request);
    // Drops the waiting request and stops the running one.
    void cancel();

    // The figures of a request, the way the worker finds them (also for a small range, summed
    // right away).
    static RangeSummary summarise(const Request& request, JobControl* job = nullptr);

    // Tests: runs on the worker as it takes up a request, before the summing starts; set before
    // the first submit.
    std::function<void(quint64 id)> onTakeUp;

  private:
    void loop();

    Done done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> next_;
    JobControl* running_ = nullptr;  // guarded by mutex_
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace qg
