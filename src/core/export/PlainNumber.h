// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <optional>

namespace qg {

// The value of a cell written as a plain decimal number that a spreadsheet shows back exactly as
// it is written: an optional "-", digits without a leading zero (or a lone 0), optionally a "."
// and decimals that do not end in 0, at most 15 significant digits (what a double holds
// exactly). Leading zeros ("007"), long ids, "+1", "1.50", "1e5", "1,5", spaces and currency
// signs stay text: as numbers they would be shown otherwise.
std::optional<double> plainNumber(QByteArrayView utf8);

}  // namespace qg
