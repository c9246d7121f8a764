// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCollator>
#include <QString>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/CellStore.h"
#include "core/Find.h"

namespace qg {

// Whole-text comparison ignoring case the user's way, skipping the cells the hints rule out.
// Cells repeat, so the collator's answers are remembered: one object serves one thread.
class WholeCellMatcher {
  public:
    WholeCellMatcher(const QString& text, const FindHints& hints);

    // Whether a cell with this leadChar() may match. An empty cell never passes: callers check
    // matchesText(QString()) first and visit every cell when the text equals the empty one.
    auto leadFilter() const {
        return [this](int lead) {
            return lead != CellRef::kEmpty && (lead < 0 || hints_.leadMayMatch[lead]);
        };
    }

    // For cells that passed leadFilter().
    bool matches(const CellRef& cell);
    bool matchesText(const QString& cell) const { return collator_.compare(cell, text_) == 0; }

  private:
    bool weightsMayMatch(QByteArrayView bytes) const;

    static constexpr std::size_t kCacheLimit = 1 << 16;
    QString text_;
    QCollator collator_;
    FindHints hints_;
    std::unordered_map<std::string_view, bool> cache_;
    std::deque<std::string> owned_;  // the cache's keys
    QByteArray scratch_;
};

}  // namespace qg
