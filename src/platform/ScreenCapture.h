// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

class QWidget;

namespace qg {

struct WindowPicture {
    QImage image;
    bool fromScreen = false;  // false: the screen could not be read and the window was rendered
};

// A picture of the window's outer rectangle, frame and title bar included, copied from the screen
// as it shows it (with whatever covers the window). Where the screen cannot be read (Wayland, a
// platform without a screen) the window renders itself into a picture of the same size instead.
WindowPicture captureWindow(QWidget* window);

}  // namespace qg
