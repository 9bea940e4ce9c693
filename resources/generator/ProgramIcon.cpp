#include "ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "SkinPainter.h"

namespace jq5m::pictures {

namespace {

int Round(double value) { return static_cast<int>(std::lround(value)); }

// One key cap: the accent fill of a pressed key, a lighter top edge above 32 pixels.
void DrawCap(QPainter& p, const QRect& cap, int size) {
    if (size < 32) {
        p.fillRect(cap, Palette::accent);
        return;
    }
    const qreal radius = std::max(1.0, cap.height() * 0.22);
    QLinearGradient fill(cap.topLeft(), cap.bottomLeft());
    fill.setColorAt(0, Palette::accent.lighter(118));
    fill.setColorAt(1, Palette::accentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(cap), radius, radius);
}

}  // namespace

QImage ProgramIcon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);

    // The tile: the windows' body gradient and outline, rounded like the windows.
    const qreal inset = size >= 48 ? size / 32.0 : 0.5;
    const QRectF tile(inset, inset, size - 2 * inset, size - 2 * inset);
    QLinearGradient body(tile.topLeft(), tile.bottomLeft());
    body.setColorAt(0, Palette::bodyTop.lighter(115));
    body.setColorAt(1, Palette::bodyBottom);
    p.setPen(QPen(Palette::outline, std::max(1.0, size / 64.0)));
    p.setBrush(body);
    const qreal radius = size * 0.2;
    p.drawRoundedRect(tile, radius, radius);

    // The keyboard: rows of keys above a row with the space bar, on whole pixels.
    const int columns = size >= 48 ? 6 : size >= 32 ? 5 : 3;
    const int keyRows = size >= 48 ? 3 : 2;
    const int rows = keyRows + 1;
    const int gap = std::max(1, Round(size / 40.0));
    // Small icons give the keys more of the tile, or they would shrink to single pixels.
    const double side = size < 32 ? 0.125 : 0.16;
    const double above = size < 32 ? 0.25 : 0.3;
    const double below = size < 32 ? 0.19 : 0.26;
    const int areaWidth = size - 2 * Round(size * side);
    const int areaHeight = size - Round(size * above) - Round(size * below);
    const int keyWidth = (areaWidth - (columns - 1) * gap) / columns;
    const int keyHeight = (areaHeight - (rows - 1) * gap) / rows;
    const int width = columns * keyWidth + (columns - 1) * gap;
    const int height = rows * keyHeight + (rows - 1) * gap;
    const int left = (size - width) / 2;
    const int top = (size - height) / 2 + Round(size / 32.0);
    p.setRenderHint(QPainter::Antialiasing, size >= 32);
    for (int row = 0; row < keyRows; ++row) {
        for (int column = 0; column < columns; ++column) {
            DrawCap(p,
                    QRect(left + column * (keyWidth + gap), top + row * (keyHeight + gap), keyWidth,
                          keyHeight),
                    size);
        }
    }
    // The space bar between one key on either side; alone across the row where keys are few.
    const int bottom = top + keyRows * (keyHeight + gap);
    const bool sideKeys = size >= 32;
    const int spaceLeft = sideKeys ? left + keyWidth + gap : left;
    const int spaceWidth = sideKeys ? width - 2 * (keyWidth + gap) : width;
    DrawCap(p, QRect(spaceLeft, bottom, spaceWidth, keyHeight), size);
    if (sideKeys) {
        DrawCap(p, QRect(left, bottom, keyWidth, keyHeight), size);
        DrawCap(p, QRect(left + width - keyWidth, bottom, keyWidth, keyHeight), size);
    }
    p.end();
    return icon;
}

}  // namespace jq5m::pictures
