// SPDX-License-Identifier: GPL-3.0-or-later
// What a long command's work and the window share: progress, the wish to cancel, and the point
// after which a cancel is too late.
#include <gtest/gtest.h>

#include "core/Job.h"

using qg::JobCancelled;
using qg::JobControl;

TEST(JobControl, ProgressIsKeptInThousandthsAndUnknownUntilTold) {
    const struct {
        qint64 done, total;
        int permille;
    } cases[] = {
        {0, 0, -1},  // nothing known yet
        {5, 0, -1},  // no total: still unknown
        {0, 10, 0},     {1, 3, 333},
        {10, 10, 1000}, {20, 10, 1000},  // an estimate passed is shown as full
        {-5, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.done);
        JobControl job;
        job.step(c.done, c.total);
        EXPECT_EQ(job.permille(), c.permille);
    }
}

TEST(JobControl, ACancelStopsTheWorkAtItsNextCheckpoint) {
    JobControl job;
    int first = 0;
    job.firstCheckpoint = [&] { ++first; };
    job.step();
    job.step();
    EXPECT_EQ(first, 1);  // told once
    EXPECT_TRUE(job.requestCancel());
    EXPECT_TRUE(job.cancelled());
    EXPECT_THROW(job.step(), JobCancelled);
    EXPECT_THROW(job.pastReturn(), JobCancelled);
    EXPECT_TRUE(job.requestCancel());  // asking again changes nothing
}

TEST(JobControl, PastThePointOfNoReturnACancelIsRefused) {
    JobControl job;
    job.pastReturn();
    EXPECT_FALSE(job.requestCancel());
    EXPECT_FALSE(job.cancelled());
    EXPECT_NO_THROW(job.step());
}
