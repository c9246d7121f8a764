// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/SessionList.h"

namespace {

// Checks that a list of open tabs survives being written as JSON and read back, and that unusable
// input is refused with an error text. The first test compares whole lists, so it leans on
// SessionList's own equality. The second sends a table of raw bytes through sessionFromJson and
// checks either the refusal or the repaired list.
TEST(SessionList, RoundTripsEveryTabAndTheCurrentOne) {
    qg::SessionList session;
    // Blank, semicolon and non-ASCII letters in the paths would expose a lossy text conversion.
    session.tabs = {{"/data/a b.csv", 3, 1, 120, 40, "Lyon"},
                    {"/data/ünïcode;x.tsv", 0, 0, 0, 0, ""}};
    // Not 0, since a file that names no current tab reads as 0 and a lost index would go
    // unnoticed.
    session.current = 1;
    const std::optional<qg::SessionList> back = qg::sessionFromJson(qg::sessionToJson(session));
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == session);
}

TEST(SessionList, RefusesWhatIsNoSessionAndKeepsTheSensibleEntries) {
    struct Case {
        const char* name;
        QByteArray json;
        bool read;
        size_t tabs;
        // Counts among the tabs kept: index 2 in the file means "/b", which becomes 0 once the two
        // entries before it are dropped.
        int current;
    };
    const Case cases[] = {
        {"empty file", "", false, 0, 0},
        {"torn", R"({"format":"quillgrid-session","version":1,"tabs":[{"path":"/a)", false, 0, 0},
        {"another program's JSON", R"({"tabs":[{"path":"/a"}]})", false, 0, 0},
        {"a later version", R"({"format":"quillgrid-session","version":2,"tabs":[]})", false, 0, 0},
        {"binary", QByteArray("\x00\xff\x10{", 4), false, 0, 0},
        {"no tabs", R"({"format":"quillgrid-session","version":1})", true, 0, 0},
        {"entries without a path are passed over, the current one follows",
         R"({"format":"quillgrid-session","version":1,"current":2,
             "tabs":[{"path":""},{"row":4},{"path":"/b","row":-5,"top":1e300}]})",
         true, 1, 0},
        {"a current tab beyond the list is the last",
         R"({"format":"quillgrid-session","version":1,"current":9,
             "tabs":[{"path":"/a"},{"path":"/b"}]})",
         true, 2, 1},
    };
    for (const Case& c : cases) {
        QString error;
        const std::optional<qg::SessionList> read = qg::sessionFromJson(c.json, &error);
        EXPECT_EQ(read.has_value(), c.read) << c.name;
        // A refusal must explain itself, and there is no list to look into afterwards.
        if (!read) {
            EXPECT_FALSE(error.isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(read->tabs.size(), c.tabs) << c.name;
        EXPECT_EQ(read->current, c.current) << c.name;
        // The inputs include row -5 and top 1e300; neither may come out negative.
        for (const qg::SessionTab& tab : read->tabs) {
            EXPECT_FALSE(tab.path.isEmpty()) << c.name;
            EXPECT_GE(tab.row, 0) << c.name;
            EXPECT_GE(tab.top, 0) << c.name;
        }
    }
}

}  // namespace
