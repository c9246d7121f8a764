// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace qg {

class FoldedFinder;
class Grid;

// What is known about a search text before any cell is read, from the collation rules behind the
// comparison. Every field errs on the side of comparing: the default knows nothing, and then
// every cell is compared.
struct FindHints {
    // Indexed by the first character of a cell when that is below kLeadChars: false when no
    // cell starting with it can equal the search text.
    static constexpr int kLeadChars = 0x800;
    std::array<bool, kLeadChars> leadMayMatch;
    // Which cells of printable ASCII characters can equal the search text.
    enum class PrintableCells {
        Unknown,            // compare them
        NoneEqual,          // none can
        EqualIgnoringCase,  // exactly those equal to asciiText ignoring ASCII case
    };
    PrintableCells printable = PrintableCells::Unknown;
    QByteArray asciiText;  // lower-case printable ASCII, for EqualIgnoringCase

    // The first-level (primary) collation weights of the search text in order, and those each
    // character below kLeadChars gives wherever it stands: a cell made of such characters equals
    // the text only if its weights are the text's. Null when not known.
    struct CharWeights {
        static constexpr quint8 kDepends = 0xFF;  // the weights depend on the neighbours
        quint8 count = kDepends;
        std::array<quint32, 2> weight{};
        using Table = std::array<CharWeights, kLeadChars>;
    };
    std::shared_ptr<const CharWeights::Table> charWeights;
    std::vector<quint32> textWeights;

    // Finds the text as a part of cells the same way: a cell equal to the text holds it as a
    // part, so what rules out parts rules out whole cells. Null when not known.
    std::shared_ptr<const FoldedFinder> finder;

    FindHints() { leadMayMatch.fill(true); }
};

// The first cell, column by column and top to bottom within a column (heading row included),
// whose whole text equals text ignoring case (locale-aware). (-1, -1) when there is none.
// Hints let the search skip cells they prove unequal; they never change the answer.
QPoint findCell(const Grid& grid, const QString& text, const FindHints& hints = FindHints());

}  // namespace qg
