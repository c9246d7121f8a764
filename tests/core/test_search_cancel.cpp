// SPDX-License-Identifier: GPL-3.0-or-later
// A search run as a job: its checkpoints lie inside the work (the pass over the file's lines,
// the visit of the cells), a cancel there ends the search with JobCancelled, and the progress
// it reports reaches the end when it is not cancelled.
#include <gtest/gtest.h>

#include <functional>

#include "core/Grid.h"
#include "core/Job.h"
#include "core/csv/CsvReader.h"
#include "core/search/Search.h"
#include "platform/core/CollationSearch.h"

namespace {

// Rows enough that the work is shared by two threads and the pass over the lines holds many
// checkpoints; every 1000th row holds "needle".
qg::Grid& bigGrid() {
    static qg::Grid* grid = [] {
        QByteArray file = "id,text\n";
        for (int i = 1; i < 150000; ++i)
            file += QByteArray::number(i) + (i % 1000 == 0 ? ",a needle\n" : ",plain words\n");
        auto* g = new qg::Grid;
        const qg::CsvBytes b = qg::prepareCsvBytes(file);
        auto parsed = qg::parseCsv(b, ',', g->colWidth(0));
        g->replaceContent(std::move(parsed->cells), std::move(parsed->widths));
        return g;
    }();
    return *grid;
}

qg::SearchQuery query(qg::SearchMode mode, bool matchCase) {
    qg::SearchQuery q;
    q.text =
        mode == qg::SearchMode::WholeCell ? QStringLiteral("A NEEDLE") : QStringLiteral("needle");
    if (matchCase) q.text = q.text.toLower();
    q.mode = mode;
    q.matchCase = matchCase;
    return q;
}

// Every search over many cells, with what it answers when it is not cancelled.
const struct Use {
    const char* name;
    std::function<int(qg::Search&)> run;
    int answer;
} kUses[] = {
    {"first", [](qg::Search& s) { return s.first().row; }, 1000},
    {"next backward", [](qg::Search& s) { return s.next(1, 1, qg::SearchDirection::Backward).row; },
     149000},
    {"matching rows", [](qg::Search& s) { return static_cast<int>(s.matchingRows().size()); }, 149},
    {"replace all", [](qg::Search& s) { return static_cast<int>(s.replaceAll("x").size()); }, 149},
};

const struct Way {
    const char* name;
    qg::SearchMode mode;
    bool matchCase;
} kWays[] = {
    {"parts, case ignored (the pass over the lines first)", qg::SearchMode::Contains, false},
    {"parts, exact case", qg::SearchMode::Contains, true},
    {"whole cells, case ignored", qg::SearchMode::WholeCell, false},
    {"regular expression (no pass over the lines)", qg::SearchMode::RegularExpression, false},
};

TEST(SearchJob, ACancelAtTheFirstCheckpointEndsTheSearchThenAFreshRunAnswers) {
    const qg::Grid& g = bigGrid();
    for (const Way& way : kWays) {
        for (const Use& use : kUses) {
            SCOPED_TRACE(std::string(way.name) + ", " + use.name);
            const qg::SearchQuery q = query(way.mode, way.matchCase);
            qg::Search search(g, q, qg::collationSearchAids(q));
            qg::JobControl job;
            int checkpoints = 0;
            job.firstCheckpoint = [&] {
                ++checkpoints;
                job.requestCancel();
            };
            search.setJob(&job);
            EXPECT_THROW(use.run(search), qg::JobCancelled);
            EXPECT_EQ(checkpoints, 1);
            // The same search, no longer a job, gives the whole answer: nothing half done
            // was kept.
            search.setJob(nullptr);
            EXPECT_EQ(use.run(search), use.answer);
        }
    }
}

TEST(SearchJob, ProgressReachesTheEndThroughCheckpointsInsideTheWork) {
    const qg::Grid& g = bigGrid();
    for (const Way& way : kWays) {
        for (const Use& use : kUses) {
            SCOPED_TRACE(std::string(way.name) + ", " + use.name);
            const qg::SearchQuery q = query(way.mode, way.matchCase);
            qg::Search search(g, q, qg::collationSearchAids(q));
            qg::JobControl job;
            search.setJob(&job);
            EXPECT_EQ(job.permille(), -1);
            EXPECT_EQ(use.run(search), use.answer);
            EXPECT_EQ(job.permille(), 1000);
        }
    }
}

}  // namespace
