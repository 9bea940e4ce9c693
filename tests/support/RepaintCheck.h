#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "MouseScript.h"

namespace test_support {

// What the window shows: its backing store after the paints asked for so far, which on the
// offscreen platform is what a screen grab of the window returns.
inline QImage Shown(QWidget& window) {
    QCoreApplication::sendPostedEvents();
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What the window shows once all of it has been painted afresh.
inline QImage ShownAfterFullRepaint(QWidget& window) {
    window.repaint();
    return Shown(window);
}

// Where two pictures differ: how many pixels, and the rectangle around them.
struct Difference {
    int pixels = 0;
    QRect bounds;
    QString Text() const {
        return QStringLiteral("%1 pixels differ within (%2, %3) %4 x %5")
            .arg(pixels)
            .arg(bounds.x())
            .arg(bounds.y())
            .arg(bounds.width())
            .arg(bounds.height());
    }
};

inline Difference Compare(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return {1, QRect(QPoint(0, 0), a.size().expandedTo(b.size()))};
    Difference difference;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            ++difference.pixels;
            difference.bounds |= QRect(x, y, 1, 1);
        }
    }
    return difference;
}

// Moves the pointer to each point in turn (none: it leaves the window) and checks, after the
// repaint each move causes, that the window shows what a repaint of all of it shows. Empty when
// it always does; else after which move and where the first difference lay.
inline QString HoverMismatch(QWidget& window, const std::vector<std::optional<QPoint>>& path) {
    ShownAfterFullRepaint(window);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i]) {
            MoveMouse(&window, *path[i]);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&window, &leave);
        }
        const QImage partial = Shown(window);
        const Difference difference = Compare(partial, ShownAfterFullRepaint(window));
        if (difference.pixels != 0)
            return QStringLiteral("after move %1: %2").arg(i).arg(difference.Text());
    }
    return {};
}

}  // namespace test_support
