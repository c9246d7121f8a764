// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemColors.h"

#include <QApplication>
#include <QPalette>

namespace qg {
namespace {

// Converts between Color values and Qt colours. A Color holds either a literal colour, with red in
// the lowest byte, or, when its top byte is 0xFF, a system colour index in the lowest byte, which
// this function maps to a palette role. The palette is read at each call, so results follow a
// theme change.
QPalette::ColorRole roleFor(int systemIndex) {
    switch (systemIndex) {
        case 0x05:
            return QPalette::Base;  // window background
        case 0x08:
            return QPalette::Text;  // window text
        case 0x0D:
            return QPalette::Highlight;
        case 0x0E:
            return QPalette::HighlightedText;
        case 0x12:
            return QPalette::ButtonText;
        case 0x14:
            return QPalette::Light;  // button highlight
        case 0x10:
            return QPalette::Mid;  // button shadow
        case 0x15:
            return QPalette::Shadow;  // 3D dark shadow
        case 0x16:
            return QPalette::Midlight;  // 3D light
        case 0x17:
            return QPalette::ToolTipText;
        case 0x18:
            return QPalette::ToolTipBase;
        case 0x11:
            return QPalette::PlaceholderText;  // grey text
        case 0x07:
            return QPalette::WindowText;  // menu text
        case 0x09:
            return QPalette::HighlightedText;  // caption text
        case 0x1A:
            return QPalette::Link;  // hot light
        default:
            return QPalette::Window;  // button face and the other surfaces
    }
}

}  // namespace

QColor toQColor(Color value) {
    // 0xFF00000D, for example, gives index 0x0D and so the highlight colour.
    if ((value & 0xFF000000u) == 0xFF000000u)
        return QApplication::palette().color(roleFor(static_cast<int>(value & 0xFF)));
    // 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// Alpha is dropped and the top byte stays 0, so the result never reads as a system colour.
Color fromQColor(const QColor& color) {
    return static_cast<Color>(color.red()) | (static_cast<Color>(color.green()) << 8) |
           (static_cast<Color>(color.blue()) << 16);
}

Color resolveSystemColor(Color value) {
    if ((value & 0xFF000000u) == 0xFF000000u) return fromQColor(toQColor(value));
    // Clears the top byte, so both paths return a literal colour.
    return value & 0x00FFFFFFu;
}

}  // namespace qg
