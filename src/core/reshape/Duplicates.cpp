// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reshape/Duplicates.h"

#include <QString>
#include <algorithm>
#include <unordered_map>

#include "core/EditSteps.h"
#include "core/Grid.h"
#include "core/reshape/CellScope.h"

namespace qg {

namespace {

// A row's key: each compared text with its length before it, so that no two different rows
// give the same key whatever their texts hold.
QString rowKey(const Grid& grid, int r, const DuplicateRule& rule, const std::vector<int>& cols) {
    QString key;
    int next = 0;
    const auto add = [&](const QString& cell) {
        QString text = rule.ignoreEndBlanks ? cell.trimmed() : cell;
        if (rule.ignoreCase) text = text.toCaseFolded();
        // One column needs no lengths to keep keys apart: its text is the key, shared, not copied.
        if (cols.size() == 1) {
            key = std::move(text);
            return;
        }
        key += QString::number(text.size());
        key += QLatin1Char(':');
        key += text;
    };
    // One pass over the row; cells the row does not hold are empty.
    grid.store().visitRow(r, [&](int c, const CellRef& cell) {
        while (next < static_cast<int>(cols.size()) && cols[static_cast<std::size_t>(next)] < c) {
            add(QString());
            ++next;
        }
        if (next >= static_cast<int>(cols.size())) return false;
        if (cols[static_cast<std::size_t>(next)] == c) {
            add(cell.text());
            ++next;
        }
        return true;
    });
    for (; next < static_cast<int>(cols.size()); ++next) add(QString());
    return key;
}

}  // namespace

Duplicates findDuplicates(const Grid& grid, const std::vector<int>& rows, const DuplicateRule& rule,
                          JobControl* control) {
    std::vector<int> cols = rule.cols;
    if (cols.empty())
        for (int c = 0; c < grid.colCount(); ++c) cols.push_back(c);
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    cols.erase(std::remove_if(cols.begin(), cols.end(),
                              [&](int c) { return c < 0 || c >= grid.colCount(); }),
               cols.end());
    // Per key the place of its first row, and whether that row was seen again.
    std::unordered_map<QString, std::size_t> first;
    first.reserve(rows.size());
    std::vector<bool> repeated(rows.size(), false);
    Duplicates found;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        checkpoint(control, i, rows.size());
        const auto [it, fresh] = first.emplace(rowKey(grid, rows[i], rule, cols), i);
        if (fresh) continue;
        repeated[it->second] = true;
        repeated[i] = true;
        found.repeats.push_back(rows[i]);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (repeated[i]) found.grouped.push_back(rows[i]);
    return found;
}

std::unique_ptr<GridStep> removeDuplicatesStep(const Grid& grid, const Duplicates& found) {
    if (found.repeats.empty()) return nullptr;
    return removeRowsStep(grid, found.repeats);
}

}  // namespace qg
