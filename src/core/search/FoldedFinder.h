// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <memory>
#include <vector>

#include "core/search/CandidateLines.h"

namespace qg {

// Finds a text inside cell texts the way the user's comparison (userCollator) sees them, case
// ignored: a part of a cell matches when it compares equal to the text. A part never ends just
// before a combining mark, so "e" is not found in "e" + U+0301. One object serves one thread.
class FoldedFinder {
  public:
    enum class Verdict { No, Yes, Maybe };

    virtual ~FoldedFinder() = default;
    virtual std::unique_ptr<FoldedFinder> clone() const = 0;

    // A quick look at UTF-8 bytes. No: no part of them matches. Yes: a part surely does. Maybe:
    // ask find(). With atStart, only parts that begin at the first byte count.
    virtual Verdict scanUtf8(QByteArrayView bytes, bool atStart) = 0;

    // The first match in text beginning at or after from (with atStart: at from only); false
    // when there is none.
    virtual bool find(QStringView text, qsizetype from, bool atStart, qsizetype& start,
                      qsizetype& end) = 0;

    // Ways to rule out lines of a file before reading their cells (any one will do; none: not
    // known). Their checks, if any, need the text not to hold a quote.
    virtual std::vector<LineProbe> probes() const { return {}; }
};

// The finder used when no collation rules are at hand: Unicode simple case folding, character
// for character.
std::unique_ptr<FoldedFinder> caseFoldingFinder(const QString& text);

}  // namespace qg
