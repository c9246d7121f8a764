// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid/SortJob.h"

#include <memory>
#include <vector>

#include "core/EditSteps.h"
#include "core/Sort.h"
#include "core/UiTexts.h"
#include "csv/Document.h"
#include "csv/JobRunner.h"
#include "platform/core/UserCollationKeys.h"

namespace qg {

// Computes a row permutation into a local list during the job and changes the rows only after
// run() returns true, so a cancelled sort leaves them as they were. The collation keys are made
// before the job and outlive it.
bool sortInJob(Document& doc, const UiTexts& texts, const SortSpec& request) {
    const std::unique_ptr<CollationKeys> keys = userCollationKeys();
    const Grid& grid = doc.grid();
    std::vector<int> order;
    const bool done = doc.jobs().run(texts.text("jobsorting"), [&](JobControl& job) {
        job.step();
        order = sortOrder(grid, request, keys.get(), &job);
        job.step();
    });
    if (done) doc.pushStep(permuteRowsStep(grid, std::move(order)));
    return done;
}

}  // namespace qg
