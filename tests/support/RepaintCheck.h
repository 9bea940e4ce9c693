#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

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

}  // namespace test_support
