// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include "core/Colors.h"

namespace qg {

// The colour a value stands for on this desktop now: system colours are read from the palette.
Color resolveSystemColor(Color value);
QColor toQColor(Color value);
Color fromQColor(const QColor& color);

}  // namespace qg
