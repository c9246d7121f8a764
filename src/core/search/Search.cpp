// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/Search.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <thread>

#include "core/search/CandidateLines.h"
#include "core/search/CellTest.h"
#include "core/search/SearchProgress.h"

namespace qg {

namespace {

// Below this many rows one thread searches; above it the rows are shared by two.
constexpr int kParallelRows = 100000;

constexpr qint64 kNone = std::numeric_limits<qint64>::max();

// Rows between two checkpoints of the cell visit: a few milliseconds of work at most.
constexpr int kCheckRows = 4096;

}  // namespace

Search::Search(const Grid& grid, SearchQuery query, SearchAids aids)
    : grid_(grid), query_(std::move(query)), aids_(std::move(aids)) {
    if (query_.mode == SearchMode::RegularExpression) {
        const QRegularExpression re(query_.text);
        if (!re.isValid()) {
            error_ = re.errorString();
            errorOffset_ = static_cast<int>(re.patternErrorOffset());
        }
    }
    own_ = makeTest();
}

Search::~Search() = default;

std::unique_ptr<CellTest> Search::makeTest() const {
    return std::make_unique<CellTest>(query_, aids_);
}

Search::Bounds Search::bounds() const {
    Bounds b{0, grid_.colCount() - 1, 0, grid_.rowCount() - 1};
    if (!valid()) return Bounds{};
    if (query_.scope == SearchScope::Column) {
        b.left = std::max(b.left, query_.column);
        b.right = std::min(b.right, query_.column);
    } else if (query_.scope == SearchScope::Selection) {
        const CellRange& s = query_.selection;
        b.left = std::max(b.left, std::min(s.left, s.right));
        b.right = std::min(b.right, std::max(s.left, s.right));
        b.top = std::max(b.top, std::min(s.top, s.bottom));
        b.bottom = std::min(b.bottom, std::max(s.top, s.bottom));
    }
    return b;
}

void Search::findCandidates(const Bounds& b, SearchProgress& progress) const {
    if (candidatesTried_) return;
    candidatesTried_ = true;
    const CsvText* text = grid_.store().fileText();
    if (!text || text->lines.empty() || b.left > b.right || b.top > b.bottom) return;
    // Not worth a pass over the whole file for a few of its rows.
    if (static_cast<std::size_t>(b.bottom - b.top + 1) * 4 < text->lines.size()) return;
    const std::vector<LineProbe> probes = own_->probes();
    if (probes.empty()) return;
    const CsvText::Line& last = text->lines.back();
    progress.stage(0, 500, last.start + last.size - text->lines.front().start);
    candidates_ = candidateLines(*text, probes[rarestProbe(*text, probes)], &progress);
    if (progress.stopped()) {
        // Cut short: the flags are not all known. The cancel is thrown where the threads end.
        candidates_.clear();
        candidatesTried_ = false;
    }
}

// Calls onCell(c, r, cell) for the matching cells of rows top..bottom within the columns of b,
// row by row and left to right (cell: null for an empty one the row does not store); onCell returns
// false to leave the rest of its row. A search that already knows a better answer than some cells
// skips them: rows where worth.row(r) is false, cells where worth.cell(c, r) is 0 (-1: the rest of
// the row).
template <typename Worth, typename OnCell>
void Search::scanRows(CellTest& test, int top, int bottom, const Bounds& b,
                      SearchProgress& progress, Worth&& worth, OnCell&& onCell) const {
    const CellStore& store = grid_.store();
    const bool lineFilter = store.textIsUtf8();
    const bool candidates = !candidates_.empty();
    const auto visit = [&](int r) {
        if (!query_.rowTakesPart(r) || !worth.row(r)) return;
        quint32 fileLine;
        if (candidates && store.fileLineIndex(r, fileLine) && !candidates_[fileLine]) return;
        QByteArrayView line;
        if (lineFilter && !test.emptyMatches() && store.fileLine(r, line) &&
            !test.lineMayMatch(line))
            return;
        if (!test.emptyMatches()) {
            store.visitRowByLead(
                r, [&](int lead) { return test.leadMayMatch(lead); },
                [&](int c, const CellRef& cell) {
                    if (c < b.left) return true;
                    if (c > b.right) return false;
                    const int w = worth.cell(c, r);
                    if (w <= 0) return w == 0;
                    return !test.matches(cell) || onCell(c, r, &cell);
                });
            return;
        }
        // Empty cells match: those the row does not store are visited as well.
        int c = b.left;
        bool more = true;
        store.visitRow(r, [&](int at, const CellRef& cell) {
            for (; more && c < at && c <= b.right; ++c) more = onCell(c, r, nullptr);
            if (!more || at > b.right) return false;
            if (at >= b.left) {
                if (worth.cell(at, r) > 0 && test.matches(cell)) more = onCell(at, r, &cell);
                c = at + 1;
            }
            return more;
        });
        for (; more && c <= b.right; ++c) more = onCell(c, r, nullptr);
    };
    // Rows are taken in blocks with a checkpoint after each, the last one included: Cancel
    // stops the visit within a moment, and whatever it found is dropped by the caller.
    for (int from = top; from <= bottom; from += kCheckRows) {
        const int to = std::min(bottom, from + kCheckRows - 1);
        for (int r = from; r <= to; ++r) visit(r);
        if (!progress.advance(to - from + 1)) return;
    }
}

namespace {

// Every cell is worth testing.
struct AllCells {
    bool row(int) const { return true; }
    int cell(int, int) const { return 1; }
};

}  // namespace

// Runs work(test, top, bottom, part, progress) over the rows of b, in two threads for big grids;
// part 0 takes the upper rows. Throws JobCancelled, the threads joined, after a cancel.
template <typename Work>
void Search::inHalves(const Bounds& b, Work&& work) const {
    if (b.left > b.right || b.top > b.bottom) return;
    SearchProgress progress(job_);
    findCandidates(b, progress);
    const int rows = b.bottom - b.top + 1;
    if (!progress.stopped()) {
        progress.stage(candidates_.empty() ? 0 : 500, 1000, rows);
        if (rows < kParallelRows) {
            work(*makeTest(), b.top, b.bottom, 0, progress);
        } else {
            const int split = b.top + rows / 2;
            std::thread helper([&] {
                const std::unique_ptr<CellTest> test = makeTest();
                work(*test, b.top, split - 1, 0, progress);
            });
            work(*makeTest(), split, b.bottom, 1, progress);
            helper.join();
        }
    }
    progress.settle();
}

SearchHit Search::first() const {
    return next(-1, grid_.rowCount() - 1, SearchDirection::Forward);
}

SearchHit Search::next(int col, int row, SearchDirection direction) const {
    const Bounds b = bounds();
    const qint64 rows = grid_.rowCount();
    const qint64 total = rows * grid_.colCount();
    if (total == 0) return {};
    const qint64 from = col * rows + row;  // -1 before the first cell
    const bool forward = direction == SearchDirection::Forward;
    // How far the cell (c, r) lies after the start in the search order, coming round at the end.
    const auto distance = [&](qint64 at) {
        const qint64 d = forward ? at - from - 1 : from - at - 1;
        return d < 0 ? d + total : d;
    };
    // Within a row the distance grows (forward) or shrinks (backward) with the column, except
    // where it comes round: the nearest cell of a row is at an end or beside that point.
    const auto nearest = [&](int r) {
        const auto firstAfter = [&](qint64 limit) {  // first column whose cell lies past limit
            const qint64 c = limit - r < 0 ? 0 : (limit - r) / rows + 1;
            return static_cast<int>(std::min<qint64>(c, b.right + 1));
        };
        const int cA = firstAfter(from), cB = firstAfter(from - 1);
        qint64 d = kNone;
        for (int c : {b.left, b.right, cA, cA - 1, cB, cB - 1})
            if (c >= b.left && c <= b.right) d = std::min(d, distance(c * rows + r));
        return d;
    };
    struct Nearer {
        const qint64& mine;
        decltype(nearest)& nearestOf;
        decltype(distance)& distanceOf;
        qint64 rows, from;
        bool forward;
        bool row(int r) const { return mine == kNone || nearestOf(r) < mine; }
        int cell(int c, int r) const {
            const qint64 at = c * rows + r;
            if (distanceOf(at) < mine) return 1;
            // Forward, the later columns of a row past the start lie only further on.
            return forward && at > from ? -1 : 0;
        }
    };
    qint64 best[2] = {kNone, kNone};
    inHalves(b, [&](CellTest& test, int top, int bottom, int part, SearchProgress& progress) {
        qint64& mine = best[part];
        scanRows(test, top, bottom, b, progress,
                 Nearer{mine, nearest, distance, rows, from, forward},
                 [&](int c, int r, const CellRef*) {
                     mine = std::min(mine, distance(c * rows + r));
                     return !(forward && c * rows + r > from);
                 });
    });
    const qint64 d = std::min(best[0], best[1]);
    if (d == kNone) return {};
    const qint64 at = forward ? (from + 1 + d) % total : ((from - 1 - d) % total + total) % total;
    SearchHit hit;
    hit.col = static_cast<int>(at / rows);
    hit.row = static_cast<int>(at % rows);
    hit.wrapped = forward ? at <= from : at >= from;
    return hit;
}

std::vector<int> Search::matchingRows() const {
    const Bounds b = bounds();
    std::vector<int> parts[2];
    inHalves(b, [&](CellTest& test, int top, int bottom, int part, SearchProgress& progress) {
        std::vector<int>& mine = parts[part];
        scanRows(test, top, bottom, b, progress, AllCells{}, [&](int, int r, const CellRef*) {
            if (mine.empty() || mine.back() != r) mine.push_back(r);
            return false;  // one match is enough for the row
        });
    });
    parts[0].insert(parts[0].end(), parts[1].begin(), parts[1].end());
    return std::move(parts[0]);
}

bool Search::matchesCell(int col, int row) const {
    const Bounds b = bounds();
    if (col < b.left || col > b.right || row < b.top || row > b.bottom) return false;
    if (!query_.rowTakesPart(row)) return false;
    return own_->matchesText(grid_.cell(col, row));
}

std::optional<QString> Search::replaced(const QString& cellText, const QString& replacement) const {
    if (!valid()) return std::nullopt;
    return own_->replaced(cellText, replacement);
}

std::vector<CellEdit> Search::replaceAll(const QString& replacement) const {
    const Bounds b = bounds();
    // Gathered in blocks, never moved while they grow: a vector doubling to hundreds of
    // megabytes would take fresh pages from the system at every step.
    std::deque<CellEdit> parts[2];
    inHalves(b, [&](CellTest& test, int top, int bottom, int part, SearchProgress& progress) {
        std::deque<CellEdit>& mine = parts[part];
        scanRows(test, top, bottom, b, progress, AllCells{},
                 [&](int c, int r, const CellRef* cell) {
                     QString before = cell ? cell->text() : QString();
                     std::optional<QString> after = test.replaced(before, replacement);
                     if (after)
                         mine.push_back(CellEdit{c, r, std::move(before), std::move(*after)});
                     return true;
                 });
    });
    std::vector<CellEdit> edits;
    edits.reserve(parts[0].size() + parts[1].size());
    for (std::deque<CellEdit>& part : parts)
        for (CellEdit& e : part) edits.push_back(std::move(e));
    return edits;
}

}  // namespace qg
