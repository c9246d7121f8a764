// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ScreenCapture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace qg {

// Builds the picture in the window's frame coordinates, pasting in the piece that each screen
// contributes. If no screen delivers one, the window is rendered instead. An empty frame returns a
// null image, which callers must expect.
WindowPicture captureWindow(QWidget* window) {
    WindowPicture picture;
    const QRect outer = window->frameGeometry();
    if (outer.isEmpty()) return picture;
    picture.image = QImage(outer.size(), QImage::Format_RGB32);
    picture.image.fill(Qt::black);  // parts off every screen stay black
    QPainter painter(&picture.image);

    // Wayland offers no way to read the screen; Qt's offscreen platform has no real screen.
    const QString platform = QGuiApplication::platformName();
    const bool screenReadable =
        !platform.startsWith(QLatin1String("wayland")) && platform != QLatin1String("offscreen");
    if (screenReadable) {
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect part = outer.intersected(screen->geometry());
            if (part.isEmpty()) continue;
            // From desktop to screen coordinates: on a screen starting at x = 1920, a part at 2000
            // is grabbed from 80.
            const QPoint local = part.topLeft() - screen->geometry().topLeft();
            const QPixmap shot =
                screen->grabWindow(0, local.x(), local.y(), part.width(), part.height());
            if (shot.isNull()) continue;
            // The target rectangle scales a shot with more device pixels down to the part's size.
            painter.drawPixmap(QRect(part.topLeft() - outer.topLeft(), part.size()), shot);
            picture.fromScreen = true;
        }
    }
    if (!picture.fromScreen) {
        const QPixmap rendered = window->grab();
        // The rendering lacks the frame, so it is drawn inset and the border area stays black.
        painter.drawPixmap(window->geometry().topLeft() - outer.topLeft(), rendered);
    }
    return picture;
}

}  // namespace qg
