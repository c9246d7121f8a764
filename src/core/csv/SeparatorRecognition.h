// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace qg {

// Recognises the separator of a file's text among ",", ";", tab and "|". The first lines (up to
// 100 lines or 64 KB) are split with each candidate outside quoted fields; a candidate that
// splits every line that is not empty into the same number of fields, more than one, fits.
// Fitting candidates whose quotes all open and close whole fields are taken before the others;
// within each group a tab wins (commas and semicolons are everyday cell text, tabs hardly
// ever), then of "," and ";" the one whose fields look more like data (fewer fields holding
// another separator, such as "5;2", unless they are numbers with a decimal comma), and when
// they look alike whichever first separates two fields; then "|". When none fits:
// tab when preferTab, else whichever of "," and ";" comes first outside quoted fields, ";"
// when neither occurs.
char recogniseSeparator(const char* data, qsizetype size, bool preferTab);

// The candidate recogniseSeparator takes when one fits, or 0 when none does.
char fittingSeparator(const char* data, qsizetype size);

// Whichever of "," and ";" comes first outside quoted fields; ";" when neither occurs.
char firstSeparator(const char* data, qsizetype size);

// True for a file name whose separator is most likely a tab (".tsv", ".tab").
bool namePrefersTab(const QString& path);

}  // namespace qg
