// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include "core/CellBlock.h"

namespace qg {

// Plain text as spreadsheets exchange it: cells joined by tabs, every row ended by "\n" (as
// LibreOffice Calc does; Gnumeric leaves the last row open, which reads the same). A cell holding
// a tab, a line break or a double quote goes in double quotes with its quotes doubled; an empty
// cell is nothing between two tabs.
QString toTabText(const CellBlock& block);
// One row of it, line break included.
void appendTabRow(QString& out, const QStringList& row);

// True when pasted text is a block of cells rather than one cell's text: it holds a tab or a
// line break.
bool isBlockText(QStringView text);

// Reads tab text back into cells. Rows end at CR LF, LF or CR; one line break at the very end is
// ignored. A cell that starts with a double quote runs to the closing quote (doubled quotes
// inside stand for one, tabs and line breaks are kept) and anything after it up to the next tab
// or line break is added as it stands; a quote that never closes is read as ordinary text. Short
// rows are padded with empty cells (ragged, when given, tells whether any was). Any text gives
// cells, in time linear in its length.
CellBlock parseTabText(QStringView text, bool* ragged = nullptr);

}  // namespace qg
