// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reshape/SplitMerge.h"

#include <QPoint>
#include <algorithm>

#include "core/EditSteps.h"
#include "core/Grid.h"

namespace qg {

namespace {

// New empty columns right of a column, then the edits of the cells; undone the other way round.
class SplitColumnStep : public GridStep {
  public:
    // edits must name columns as they stand after the insertion: col for the first part, col + k
    // for part k.
    SplitColumnStep(const Grid& grid, int col, int added, std::vector<CellEdit> edits)
        : GridStep(grid), col_(col), added_(added), edits_(std::move(edits)) {}
    std::size_t memoryBytes() const override {
        std::size_t bytes = sizeof(*this) + edits_.capacity() * sizeof(CellEdit);
        // A QString holds UTF-16 units of two bytes each, hence the doubling; capacity counts what
        // is reserved, not just what is used.
        for (const CellEdit& e : edits_)
            bytes += static_cast<std::size_t>(e.before.capacity() + e.after.capacity()) * 2;
        return bytes;
    }

  protected:
    // The columns come first because the edits write into them. Inserting at the same place each
    // time puts them side by side: with col_ 2 and added_ 3, the new columns are 3, 4 and 5.
    void apply(Grid& grid) override {
        for (int i = 0; i < added_; ++i) grid.insertColumn(col_ + 1);
        grid.applyEdits(edits_, false);
    }
    // The edits are taken back while their columns still exist; after that, removing at col_ + 1
    // repeatedly takes out just the added columns.
    void revert(Grid& grid) override {
        grid.applyEdits(edits_, true);
        for (int i = 0; i < added_; ++i) grid.removeColumn(col_ + 1);
    }

  private:
    int col_, added_;
    std::vector<CellEdit> edits_;
};

// The edits of the cells, then the columns that were emptied go; undone the other way round.
class MergeColumnsStep : public GridStep {
  public:
    MergeColumnsStep(const Grid& grid, std::vector<CellEdit> edits, std::vector<int> removed)
        : GridStep(grid), edits_(std::move(edits)), removed_(std::move(removed)) {}
    std::size_t memoryBytes() const override {
        std::size_t bytes = sizeof(*this) + edits_.capacity() * sizeof(CellEdit);
        for (const CellEdit& e : edits_)
            bytes += static_cast<std::size_t>(e.before.capacity() + e.after.capacity()) * 2;
        return bytes;
    }

  protected:
    // The edits carry column numbers from before the removal, so they run first. Columns then go
    // from right to left, which keeps the numbers still to come valid: of 3 and 5, column 5 goes
    // first and 3 is still 3. The braces evaluate in order, so the width is read before its column
    // is gone.
    void apply(Grid& grid) override {
        grid.applyEdits(edits_, false);
        cuts_.clear();
        for (auto it = removed_.rbegin(); it != removed_.rend(); ++it)
            cuts_.push_back({grid.colWidth(*it), grid.removeColumn(*it)});
    }
    // cuts_ was filled from right to left, so walking it backwards restores the leftmost column
    // first, and each later one finds the columns to its left back in place. Only then do the
    // edits' column numbers fit again.
    void revert(Grid& grid) override {
        for (auto it = cuts_.rbegin(); it != cuts_.rend(); ++it)
            grid.restoreColumn(it->cut, it->width);
        cuts_.clear();
        grid.applyEdits(edits_, true);
    }

  private:
    struct Cut {
        int width;
        CellStore::ColumnCut cut;
    };
    std::vector<CellEdit> edits_;
    // Ascending order is what lets apply remove from the right by walking backwards.
    std::vector<int> removed_;  // ascending
    std::vector<Cut> cuts_;
};

}  // namespace

// The result has at least one part on each path, also for an empty cell, so callers can take the
// first part as the text that stays in the column.
QStringList SplitRule::split(const QString& cell) const {
    switch (kind) {
        case Kind::Separator:
            // QString::split with an empty separator would cut between all characters; here the
            // cell stays whole instead.
            if (text.isEmpty()) return {cell};
            return cell.split(text);
        case Kind::Pattern: {
            if (!pattern.isValid() || pattern.pattern().isEmpty()) return {cell};
            if (pattern.captureCount() > 0) {
                // Only the first match counts, and text outside the groups is dropped: (\d+)-(\d+)
                // turns "a 12-34 b" into "12" and "34". A group that took no part gives an empty
                // string, so later groups keep their positions.
                const QRegularExpressionMatch m = pattern.match(cell);
                if (!m.hasMatch()) return {cell};
                QStringList parts;
                for (int g = 1; g <= pattern.captureCount(); ++g) parts.append(m.captured(g));
                return parts;
            }
            QStringList parts;
            auto it = pattern.globalMatch(cell);
            while (it.hasNext()) {
                const QString part = it.next().captured(0);
                // Patterns such as \d* also match nothing between characters; those empty matches
                // would otherwise become parts.
                if (!part.isEmpty()) parts.append(part);
            }
            return parts.isEmpty() ? QStringList{cell} : parts;
        }
        case Kind::Widths: {
            QStringList parts;
            qsizetype at = 0;
            for (const int w : widths) {
                // A negative length would make mid take the whole rest of the cell. With widths 2
                // and 3, "abcdefg" gives "ab", "cde" and the remainder "fg"; "abc" gives "ab" and
                // "c".
                if (w <= 0) continue;
                parts.append(cell.mid(at, w));
                at += w;
            }
            if (at < cell.size()) parts.append(cell.mid(at));
            return parts.isEmpty() ? QStringList{cell} : parts;
        }
    }
    return {cell};
}

QStringList SplitRule::groupNames() const {
    if (kind != Kind::Pattern || !pattern.isValid()) return {};
    QStringList names = pattern.namedCaptureGroups();
    // With the first entry gone, index k names group k + 1, the same group that stands at index k
    // in the parts from split.
    if (!names.isEmpty()) names.removeFirst();  // the whole match
    return names;
}

// Rows are split only until limit is reached, so the cost does not grow with the rest of the
// scope.
std::vector<QStringList> splitPreview(const Grid& grid, int col, const std::vector<int>& rows,
                                      const SplitRule& rule, std::size_t limit) {
    std::vector<QStringList> out;
    for (std::size_t i = 0; i < rows.size() && out.size() < limit; ++i)
        out.push_back(rule.split(grid.cell(col, rows[i])));
    return out;
}

// Works in two passes: the first splits each cell to find how many columns are needed, the second
// writes the edits, whose targets depend on that number. Returns null when no cell gives a second
// part.
std::unique_ptr<GridStep> splitColumnStep(const Grid& grid, int col, const std::vector<int>& rows,
                                          const SplitRule& rule, JobControl* control) {
    if (col < 0 || col >= grid.colCount() || rows.empty()) return nullptr;
    std::vector<QStringList> parts(rows.size());
    std::vector<QString> olds(rows.size());
    int most = 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        checkpoint(control, i, rows.size());
        olds[i] = grid.cell(col, rows[i]);
        parts[i] = rule.split(olds[i]);
        most = std::max(most, static_cast<int>(parts[i].size()));
    }
    most = std::min(most, kMaxSplitParts);
    if (most < 2) return nullptr;
    // The first part reuses col, so three parts need two new columns.
    const int added = most - 1;
    std::vector<CellEdit> edits;
    reserveEdits(edits, rows.size() * static_cast<std::size_t>(most) +
                            static_cast<std::size_t>(grid.fixedRows() * most));
    // The heading first: edits go in row order.
    for (int h = 0; h < grid.fixedRows(); ++h) {
        const QString name = grid.cell(col, h);
        if (name.isEmpty()) continue;
        const QStringList groups = rule.groupNames();
        for (int k = 0; k < most; ++k) {
            // Groups without a name, and parts beyond the list, fall back to the numbered heading.
            const QString given = k < groups.size() ? groups.at(k) : QString();
            const QString part =
                !given.isEmpty() ? given : name + QLatin1Char(' ') + QString::number(k + 1);
            edits.push_back({col + k, h, k == 0 ? name : QString(), part});
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QStringList& p = parts[i];
        const QString first = p.value(0);
        // A cell whose first part equals its old text needs no edit in col.
        if (first != olds[i]) edits.push_back({col, rows[i], olds[i], first});
        for (int k = 1; k < most && k < p.size(); ++k) {
            // With most capped at 1000, a cell of 1002 parts puts its last three, indexes 999 to
            // 1001, into the last column.
            QString part = p.at(k);
            // The last column takes what more parts there are, joined again.
            if (k == most - 1 && p.size() > most)
                part =
                    p.mid(k).join(rule.kind == SplitRule::Kind::Separator ? rule.text : QString());
            // The new columns start out empty, so an empty part needs no edit.
            if (!part.isEmpty()) edits.push_back({col + k, rows[i], QString(), part});
        }
    }
    fitEdits(edits);
    return std::make_unique<SplitColumnStep>(grid, col, added, std::move(edits));
}

std::unique_ptr<GridStep> mergeColumnsStep(const Grid& grid, const CellScope& scope,
                                           const QString& separator, JobControl* control) {
    if (scope.isEmpty() || scope.width() < 2) return nullptr;
    // Columns that a row outside the scope fills stay.
    std::vector<bool> inScope(static_cast<std::size_t>(grid.rowCount()), false);
    for (const int r : scope.rows) inScope[static_cast<std::size_t>(r)] = true;
    // Indexed by offset from scope.left. Offset 0 is never set, as the first column receives the
    // joined text and is not up for removal.
    std::vector<bool> stays(static_cast<std::size_t>(scope.width()), false);
    // Heading rows are passed over: a heading text alone does not keep a column.
    for (int r = grid.fixedRows(); r < grid.rowCount(); ++r) {
        if (inScope[static_cast<std::size_t>(r)]) continue;
        const QStringList texts = rowTexts(grid, r, scope.left, scope.right);
        for (int j = 1; j < texts.size(); ++j)
            if (!texts.at(j).isEmpty()) stays[static_cast<std::size_t>(j)] = true;
    }
    // Empty cells are left out before joining, so no separator is doubled: "a", "", "b" with "-"
    // gives "a-b", and a row of empty cells gives an empty text.
    const auto joined = [](const QStringList& texts, const QString& sep) {
        QStringList filled;
        for (const QString& t : texts)
            if (!t.isEmpty()) filled.append(t);
        return filled.join(sep);
    };
    std::vector<CellEdit> edits;
    reserveEdits(edits, (scope.rows.size() + static_cast<std::size_t>(grid.fixedRows())) *
                            static_cast<std::size_t>(scope.width()));
    // Writes the joined text into the first column and empties the others, skipping cells that
    // would not change. A column that stays keeps its own heading, although that text also went
    // into the joined one: "A" and "B" become "A B" and "B".
    const auto rewrite = [&](int r, const QStringList& old, const QString& merged, bool heading) {
        if (merged != old.at(0)) edits.push_back({scope.left, r, old.at(0), merged});
        for (int j = 1; j < old.size(); ++j)
            if (!old.at(j).isEmpty() && (!heading || !stays[static_cast<std::size_t>(j)]))
                edits.push_back({scope.left + j, r, old.at(j), QString()});
    };
    for (int h = 0; h < grid.fixedRows(); ++h) {
        const QStringList old = rowTexts(grid, h, scope.left, scope.right);
        rewrite(h, old, joined(old, QStringLiteral(" ")), true);
    }
    for (std::size_t i = 0; i < scope.rows.size(); ++i) {
        checkpoint(control, i, scope.rows.size());
        const QStringList old = rowTexts(grid, scope.rows[i], scope.left, scope.right);
        rewrite(scope.rows[i], old, joined(old, separator), false);
    }
    fitEdits(edits);
    // Offsets run upwards, which gives the ascending order MergeColumnsStep needs.
    std::vector<int> removed;
    for (int j = 1; j < scope.width(); ++j)
        if (!stays[static_cast<std::size_t>(j)]) removed.push_back(scope.left + j);
    // Columns that were empty all along need no edits, yet removing them is still a change; only
    // when both lists are empty is there no step.
    if (edits.empty() && removed.empty()) return nullptr;
    return std::make_unique<MergeColumnsStep>(grid, std::move(edits), std::move(removed));
}

}  // namespace qg
