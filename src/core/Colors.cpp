// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Colors.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/Error.h"

namespace qg {
namespace {

// Turns 0x00BBGGRR colour values into names, hexadecimal texts and style sheet colours, and reads
// names and integers back. Both directions of the text conversion search one table first and fall
// back to a number, eight digits after "$" when writing and parseInteger when reading, so a
// written text reads back to the same value. The style sheet form puts red first. Luminance,
// contrast and mixing use the three low bytes alone.
struct NamedColor {
    const char* name;
    Color value;
};

// In table order: the first row with a value names it.
constexpr std::array<NamedColor, 52> kColorNames{{
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clActiveBorder", 0xFF00000A},
    {"clActiveCaption", 0xFF000002},
    {"clAppWorkSpace", 0xFF00000C},
    {"clBackground", 0xFF000001},
    {"clBtnFace", 0xFF00000F},
    {"clBtnHighlight", 0xFF000014},
    {"clBtnShadow", 0xFF000010},
    {"clBtnText", 0xFF000012},
    {"clCaptionText", 0xFF000009},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clGrayText", 0xFF000011},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clHotLight", 0xFF00001A},
    {"clInactiveBorder", 0xFF00000B},
    {"clInactiveCaption", 0xFF000003},
    {"clInactiveCaptionText", 0xFF000013},
    {"clInfoBk", 0xFF000018},
    {"clInfoText", 0xFF000017},
    {"clMenu", 0xFF000004},
    {"clMenuBar", 0xFF00001E},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuText", 0xFF000007},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", 0xFF000000},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clWindowText", 0xFF000008},
}};

// The first sixteen names are the colours that browsers read as meant.
constexpr int kBasicColorCount = 16;

// Letters give 10 to 15 whatever the base, so the caller must also compare the result with its
// base.
int hexDigit(QChar ch) {
    const ushort u = ch.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// Red is the low byte and is written first: 0x00F0CAA6 gives "#a6caf0". The high byte is dropped.
QString rgbHex(Color value) {
    return QStringLiteral("#%1%2%3")
        .arg(value & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

}  // namespace

// The sign comes before the base prefix, so "-$10" gives -16. A blank after the sign or the digits
// makes the text invalid.
std::optional<qint32> parseInteger(const QString& text) {
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && text.at(i) == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && (text.at(i) == QLatin1Char('$') || text.at(i) == QLatin1Char('x') ||
                  text.at(i) == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == QLatin1Char('0') &&
               (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // An empty text, or one with only blanks, a sign or a prefix such as "0x", has no digits and
    // is refused.
    if (i >= n) return std::nullopt;
    quint64 value = 0;
    for (; i < n; ++i) {
        const int d = hexDigit(text.at(i));
        if (d < 0 || d >= base) return std::nullopt;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(d);
        // Tested after each digit, so the next multiplication starts from at most 32 bits and
        // cannot overflow the 64-bit value.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // Decimal numbers must fit a signed 32-bit value; hexadecimal ones may use all 32 bits.
    if (base == 10 && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return std::nullopt;
    // Keeps the bits of large hexadecimal values: "$FF00000F" turns negative here, and
    // StringToColor casts it back to 0xFF00000F.
    const qint32 v = static_cast<qint32>(static_cast<quint32>(value));
    // Negated as unsigned, since negating -2147483648 as a signed number would overflow; this way
    // it comes out as itself.
    return negative ? static_cast<qint32>(0u - static_cast<quint32>(v)) : v;
}

QString ColorToString(Color value) {
    for (const NamedColor& named : kColorNames)
        if (named.value == value) return QString::fromLatin1(named.name);
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// A name must match the whole text, so a leading blank spoils a name but not a number.
Color StringToColor(const QString& text) {
    for (const NamedColor& named : kColorNames)
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) return named.value;
    if (const auto v = parseInteger(text)) return static_cast<Color>(*v);
    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString ColorToHtml(Color value, Color (*resolveSystem)(Color)) {
    for (int i = 0; i < static_cast<int>(kColorNames.size()); ++i) {
        if (kColorNames[static_cast<std::size_t>(i)].value != value) continue;
        // The row number decides the form: clRed is among the first rows and becomes "red",
        // clMoneyGreen is not and becomes "#c0dcc0".
        if (i < kBasicColorCount)
            return QString::fromLatin1(kColorNames[static_cast<std::size_t>(i)].name + 2).toLower();
        // A name browsers do not know: write the colour it stands for now.
        const bool plain = (value & 0xFF000000u) == 0;
        return rgbHex(plain || !resolveSystem ? value : resolveSystem(value));
    }
    return rgbHex(value);
}

// Each channel is scaled to 0 .. 1 and made linear before weighting. The weights add up to 1, so
// white gives 1.
double relativeLuminance(Color value) {
    auto channel = [](Color byte) {
        const double v = static_cast<double>(byte & 0xFF) / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(value) + 0.7152 * channel(value >> 8) + 0.0722 * channel(value >> 16);
}

// The lighter colour is the numerator, so the argument order does not matter. Black and white give
// 1.05 / 0.05 = 21.
double contrastRatio(Color a, Color b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color mixColors(Color from, Color to, double share) {
    share = std::clamp(share, 0.0, 1.0);
    Color out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = static_cast<double>((from >> shift) & 0xFF);
        const double b = static_cast<double>((to >> shift) & 0xFF);
        // The clamped share keeps each channel within 0 .. 255, so none spills into its neighbour;
        // halfway from 0 to 255 rounds to 128.
        out |= static_cast<Color>(std::lround(a + (b - a) * share)) << shift;
    }
    return out;
}

}  // namespace qg
