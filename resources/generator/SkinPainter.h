#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include "layout/DialogLayout.h"

class QPainter;

namespace jq5m::pictures {

// Which of a window's pictures is being drawn: every item of a window appears in all three,
// in the look of that state, because the window copies an item's rectangle from the picture
// of its current state.
enum class State { Normal, Hover, Pressed };

// The colours every picture shares.
struct Palette {
    static constexpr QColor bodyTop{48, 50, 56};
    static constexpr QColor bodyBottom{26, 27, 31};
    static constexpr QColor outline{86, 90, 98};
    static constexpr QColor face{58, 61, 68};
    static constexpr QColor faceDark{42, 44, 50};
    static constexpr QColor edge{88, 92, 101};
    static constexpr QColor accent{255, 111, 0};
    static constexpr QColor accentDark{204, 82, 0};
    static constexpr QColor legend{200, 200, 200};
    static constexpr QColor well{20, 20, 20};
};

// A window's background: a rounded body with a soft gradient. SealOutline then puts the
// colour key outside the outline so the corners are see-through.
QImage WindowBody(int width, int height, const QString& title);

// Makes every pixel outside the rounded outline exactly the colour key and no pixel inside it;
// antialiased edges would otherwise leave a fringe of almost-key pixels.
void SealOutline(QImage& image, QColor colourKey);

// Draws what the picture shows under one item, in the given state.
void DrawItem(QPainter& painter, const layout::Item& item, State state);

// A key cap with its legend (keyboard pictures).
void DrawKeyCap(QPainter& painter, const QRect& rect, const QString& legend, State state);

// A pictogram filling `rect` in `colour`.
void DrawGlyph(QPainter& painter, const QRectF& rect, layout::Glyph glyph, QColor colour);

QRect ToQRect(const layout::Rect& r);

}  // namespace jq5m::pictures
