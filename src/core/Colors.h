// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace qg {

// Colours are 0x00BBGGRR; 0xFF0000nn are the system's display colours.
using Color = quint32;

constexpr Color DefaultLine1Color = 0x00EEEEEE;
constexpr Color DefaultLine2Color = 0x00FFFFFF;
constexpr Color DefaultFontColor = 0x00000000;
constexpr Color ClBtnFace = 0xFF00000F;
constexpr Color ClHighlight = 0xFF00000D;
constexpr Color ClHighlightText = 0xFF00000E;

// The grid's colours: the two alternating line colours and the text colour.
struct GridColors {
    Color line1 = DefaultLine1Color;
    Color line2 = DefaultLine2Color;
    Color font = DefaultFontColor;
};

QString ColorToString(Color value);
// Throws qg::Error "'%s' is not a valid integer value" for a text that is no name and no integer.
Color StringToColor(const QString& text);
// The colour as a style sheet reads it: a basic name, or #rrggbb. System colours and names that
// browsers do not know are resolved through resolveSystem (0x00BBGGRR) when it is given.
QString ColorToHtml(Color value, Color (*resolveSystem)(Color) = nullptr);

// Relative luminance (0 black .. 1 white) and the contrast ratio of two colours (1 .. 21), as the
// WCAG define them; both colours 0x00BBGGRR, the high byte ignored. Text needs 4.5:1 to be read.
double relativeLuminance(Color value);
double contrastRatio(Color a, Color b);
// The colour that lies the given share (0 .. 1) of the way from one colour to another.
Color mixColors(Color from, Color to, double share);

// The integer forms that colour texts and settings accept: leading blanks, an optional sign,
// decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X"; 32 bits at most.
std::optional<qint32> parseInteger(const QString& text);

}  // namespace qg
