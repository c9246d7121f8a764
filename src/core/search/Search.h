// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/Find.h"
#include "core/Grid.h"
#include "core/search/FoldedFinder.h"
#include "core/search/SearchQuery.h"

namespace qg {

// What the collation rules tell about a query before any cell is read. Both are optional: without
// them every cell is compared, and parts of cells are found by case folding.
struct SearchAids {
    FindHints hints;                             // for whole cells, case ignored
    std::shared_ptr<const FoldedFinder> finder;  // for parts of cells, case ignored
};

struct SearchHit {
    int col = -1, row = -1;
    bool wrapped = false;  // the search went past the end (or start) and came round
    bool found() const { return col >= 0; }
};

class CellTest;
class JobControl;
class SearchProgress;

// The one search behind Find, Replace and the row filter. Cells are taken column by column, top
// to bottom within a column, heading row included: Find's order. The grid must not change while
// a Search on it is in use.
class Search {
  public:
    Search(const Grid& grid, SearchQuery query, SearchAids aids = {});
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // The searches over many cells below (first, next, matchingRows, replaceAll) then report
    // their progress to job and stop within a moment of a cancel, throwing JobCancelled. Call
    // them on the job's thread.
    void setJob(JobControl* job) { job_ = job; }

    // False when the regular expression is not valid; then nothing matches.
    bool valid() const { return error_.isEmpty(); }
    // Why the query is not valid, and the character of the pattern where the trouble starts
    // (0-based; -1 when no place is known).
    QString errorText() const { return error_; }
    int errorOffset() const { return errorOffset_; }

    // The first match in the search order: Find's answer.
    SearchHit first() const;
    // The next match after the cell (col, row) in the direction given, coming round past the end
    // of the grid (reported); the cell itself is taken last. Nothing found: !found().
    SearchHit next(int col, int row, SearchDirection direction) const;
    // The rows holding a match within the scope, top to bottom.
    std::vector<int> matchingRows() const;
    bool matchesCell(int col, int row) const;

    // The text after replacing the matches in a cell's text: every match of a part (left to
    // right), the start, the whole text or, for a regular expression, every match with \1..\99
    // standing for its captured groups. Nothing when the text does not match or stays the same.
    std::optional<QString> replaced(const QString& cellText, const QString& replacement) const;
    // Every cell in scope that replacing changes, in row order, ready for one undo step.
    std::vector<CellEdit> replaceAll(const QString& replacement) const;

  private:
    struct Bounds {
        int left = 0, right = -1, top = 0, bottom = -1;
    };
    std::unique_ptr<CellTest> makeTest() const;
    // Rules out, in one pass over the file's bytes, the rows read from it that cannot hold a
    // match; done once, before the first search over many rows.
    void findCandidates(const Bounds& b, SearchProgress& progress) const;
    Bounds bounds() const;
    template <typename Worth, typename OnCell>
    void scanRows(CellTest& test, int top, int bottom, const Bounds& b, SearchProgress& progress,
                  Worth&& worth, OnCell&& onCell) const;
    template <typename Work>
    void inHalves(const Bounds& b, Work&& work) const;

    const Grid& grid_;
    SearchQuery query_;
    SearchAids aids_;
    QString error_;
    int errorOffset_ = -1;
    std::unique_ptr<CellTest> own_;  // for the one-cell questions
    JobControl* job_ = nullptr;
    mutable bool candidatesTried_ = false;
    mutable std::vector<quint8> candidates_;  // per line of the file; empty: not known
};

}  // namespace qg
