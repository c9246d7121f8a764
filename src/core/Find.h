#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <array>

namespace qg {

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

    FindHints() { leadMayMatch.fill(true); }
};

// The first cell, column by column and top to bottom within a column (heading row included),
// whose whole text equals text ignoring case (locale-aware). (-1, -1) when there is none.
// Hints let the search skip cells they prove unequal; they never change the answer.
QPoint findCell(const Grid& grid, const QString& text, const FindHints& hints = FindHints());

}  // namespace qg
