// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/CellStore.h"
#include "core/search/FoldedFinder.h"
#include "core/search/SearchQuery.h"
#include "core/search/WholeCellMatcher.h"

namespace qg {

struct SearchAids;

// Decides for one cell whether it matches a query, and what replacing makes of it. Keeps
// caches: one object serves one thread.
class CellTest {
  public:
    CellTest(const SearchQuery& query, const SearchAids& aids);

    // An empty cell matches: then every cell must be visited, stored or not.
    bool emptyMatches() const { return emptyMatches_; }
    // Whether a cell with this CellRef::leadChar() may match (never asked for empty cells).
    bool leadMayMatch(int lead) const;
    // A file line (UTF-8 bytes) that this says no to holds no matching cell.
    bool lineMayMatch(QByteArrayView line);
    // Ways to rule out lines of a file that hold no matching cell (see candidateLines); none
    // when not known or when an empty cell matches.
    std::vector<LineProbe> probes() const;
    bool matches(const CellRef& cell);
    bool matchesText(const QString& text);
    std::optional<QString> replaced(const QString& text, const QString& replacement);

  private:
    bool partFound(QStringView text);

    SearchQuery query_;
    QByteArray utf8_;          // the query text in UTF-8
    bool lineFilter_ = false;  // lineMayMatch says something
    int firstChar_ = -1;       // for the lead filter of exact modes
    bool emptyMatches_ = false;
    std::optional<WholeCellMatcher> whole_;
    std::unique_ptr<FoldedFinder> finder_;
    std::shared_ptr<const FoldedFinder> wholeProbes_;  // whole cells: lines holding no part
    QRegularExpression regex_;
    QByteArray scratch_;
};

}  // namespace qg
