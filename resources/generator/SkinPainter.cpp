#include "SkinPainter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace jq5m::pictures {

namespace {

constexpr qreal kWindowRadius = 16;

QColor Lighter(QColor c, int percent) { return c.lighter(percent); }

void FillRounded(QPainter& p, const QRectF& r, qreal radius, const QBrush& fill, const QPen& pen) {
    p.setPen(pen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

QLinearGradient Vertical(const QRectF& r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A raised face: normal grey, hover with the accent outline, pressed filled with the accent.
void DrawFace(QPainter& p, const QRectF& r, qreal radius, State state) {
    const QRectF face = r.adjusted(1, 1, -1, -1);
    switch (state) {
        case State::Normal:
            FillRounded(p, face, radius, Vertical(face, Palette::face, Palette::faceDark), QPen(Palette::edge, 1));
            break;
        case State::Hover:
            FillRounded(p, face, radius, Vertical(face, Lighter(Palette::face, 118), Palette::faceDark),
                        QPen(Palette::accent, 1.6));
            break;
        case State::Pressed:
            FillRounded(p, face, radius, Vertical(face, Palette::accent, Palette::accentDark),
                        QPen(Lighter(Palette::accent, 125), 1));
            break;
    }
}

void DrawWell(QPainter& p, const QRectF& r) {
    FillRounded(p, r.adjusted(0.5, 0.5, -0.5, -0.5), 3, Palette::well, QPen(QColor(8, 8, 8), 1));
    p.setPen(QPen(QColor(70, 72, 78), 1));
    p.drawLine(r.bottomLeft() + QPointF(3, -0.5), r.bottomRight() + QPointF(-3, -0.5));
}

// The highlighted row a dark accent band, so the light text on it stays readable; the hovered
// one a faint band.
void DrawListRow(QPainter& p, const QRectF& r, State state) {
    if (state == State::Normal) return;
    if (state == State::Hover) {
        p.fillRect(r, QColor(255, 255, 255, 24));
        return;
    }
    p.fillRect(r, QColor(112, 50, 8));
}

void DrawTab(QPainter& p, const QRectF& r, State state) {
    QPainterPath path;
    const QRectF t = r.adjusted(1, 1, -1, 0);
    path.moveTo(t.bottomLeft());
    path.lineTo(t.left(), t.top() + 6);
    path.quadTo(t.topLeft(), t.topLeft() + QPointF(6, 0));
    path.lineTo(t.right() - 6, t.top());
    path.quadTo(t.topRight(), t.topRight() + QPointF(0, 6));
    path.lineTo(t.bottomRight());
    path.closeSubpath();
    const QColor top = state == State::Normal ? Palette::face : Lighter(Palette::face, 125);
    p.setPen(QPen(state == State::Hover ? Palette::accent : Palette::edge, 1));
    p.setBrush(Vertical(t, top, Palette::faceDark));
    p.drawPath(path);
    if (state == State::Pressed) {
        p.fillRect(QRectF(t.left() + 3, t.bottom() - 3, t.width() - 6, 3), Palette::accent);
    }
}

void DrawRadio(QPainter& p, const QRectF& r, State state) {
    const qreal d = std::min<qreal>(r.height() - 6, 14);
    const QRectF dot(r.left() + 3, r.center().y() - d / 2, d, d);
    p.setPen(QPen(state == State::Hover ? Palette::accent : Palette::edge, 1.4));
    p.setBrush(Palette::well);
    p.drawEllipse(dot);
    if (state == State::Pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::accent);
        p.drawEllipse(dot.adjusted(3, 3, -3, -3));
    }
}

void DrawBar(QPainter& p, const QRectF& r, State state) {
    if (state == State::Pressed) {
        const QRectF bar = r.adjusted(0.5, 0.5, -0.5, -0.5);
        FillRounded(p, bar, r.height() / 2,
                    Vertical(r, Lighter(Palette::accent, 120), Palette::accentDark), Qt::NoPen);
        // Fine stripes so the moving edge of the bar reads as progress; only on the bar itself,
        // since the window may copy a little beyond it.
        QPainterPath shape;
        shape.addRoundedRect(bar, r.height() / 2, r.height() / 2);
        p.save();
        p.setClipPath(shape, Qt::IntersectClip);
        p.setPen(QPen(QColor(255, 255, 255, 40), 2));
        for (qreal x = r.left() - r.height(); x < r.right(); x += 10) {
            p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
        }
        p.restore();
        return;
    }
    FillRounded(p, r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, Palette::well, QPen(QColor(70, 72, 78), 1));
}

// Where a legend of two words run together ("NumLock", "KPEnter") can go onto two lines: before
// the capital that starts its last word, or -1.
qsizetype WordJoin(const QString& text) {
    for (qsizetype i = text.size() - 1; i > 0; --i) {
        if (!text[i].isUpper()) continue;
        const bool afterSmall = text[i - 1].isLower();
        const bool startsWord =
            text[i - 1].isUpper() && i + 1 < text.size() && text[i + 1].isLower();
        if (afterSmall || startsWord) return i;
    }
    return -1;
}

void DrawLegend(QPainter& p, const QRectF& r, const QString& text, QColor colour, int pixelSize,
                Qt::Alignment align) {
    if (text.isEmpty()) return;
    constexpr int kSmallest = 7;
    QFont font = p.font();
    const auto widest = [&](const QStringList& lines) {
        const QFontMetricsF metrics(font);
        qreal width = 0;
        for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
        return width;
    };
    const auto fits = [&](const QStringList& lines) {
        return widest(lines) <= r.width() - 4 &&
               (lines.size() == 1 ||
                QFontMetricsF(font).lineSpacing() * lines.size() <= r.height());
    };

    // A legend that would spill out of its cap even at the smallest size goes onto two lines.
    QStringList lines{text};
    font.setPixelSize(kSmallest);
    if (widest(lines) > r.width()) {
        if (const qsizetype at = WordJoin(text); at > 0)
            lines = QStringList{text.left(at), text.mid(at)};
    }
    // Shrink long legends until they fit their cap.
    font.setPixelSize(pixelSize);
    while (pixelSize > kSmallest && !fits(lines)) {
        font.setPixelSize(--pixelSize);
    }
    p.setFont(font);
    p.setPen(colour);
    // Split lines are final: a word still a little too wide runs onto the cap's rim rather than
    // being wrapped or cut.
    const int flow = lines.size() == 1 ? Qt::TextWordWrap : Qt::TextDontClip;
    p.drawText(r, static_cast<int>(align) | flow, lines.join(QLatin1Char('\n')));
}

}  // namespace

QRect ToQRect(const layout::Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

QImage WindowBody(int width, int height, const QString& title) {
    QImage image(width, height, QImage::Format_RGB32);
    // The outline's own colour behind the body, so its smoothed edge blends into grey; the key
    // colour goes outside the outline afterwards (SealOutline), without any blending.
    image.fill(Palette::outline);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(0.5, 0.5, width - 1, height - 1);
    FillRounded(p, body, kWindowRadius, Vertical(body, Palette::bodyTop, Palette::bodyBottom), QPen(Palette::outline, 1));
    // A faint sheen across the top third gives the body some depth.
    QLinearGradient sheen(0, 0, 0, height / 3.0);
    sheen.setColorAt(0, QColor(255, 255, 255, 18));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawRoundedRect(body.adjusted(1, 1, -1, -height * 2.0 / 3), kWindowRadius, kWindowRadius);
    if (!title.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Palette::legend);
        p.drawText(QRectF(24, 14, width / 2.0, 28), Qt::AlignLeft | Qt::AlignVCenter, title);
        p.fillRect(QRectF(24, 42, 36, 2), Palette::accent);
    }
    p.end();
    return image;
}

void SealOutline(QImage& image, QColor colourKey) {
    const int width = image.width();
    const int height = image.height();
    // Antialiasing blends the outline into the key colour; a pixel that is almost the key would
    // show as a fringe, so every pixel outside the (unsmoothed) outline becomes exactly the key,
    // and no pixel inside may be the key by accident.
    QImage inside(width, height, QImage::Format_ARGB32);
    inside.fill(Qt::transparent);
    {
        QPainter m(&inside);
        m.setPen(Qt::NoPen);
        m.setBrush(Qt::white);
        m.drawRoundedRect(QRectF(0, 0, width, height), kWindowRadius, kWindowRadius);
    }
    const QRgb key = colourKey.rgb();
    const QRgb nudged = QColor(colourKey.red() ^ 1, colourKey.green(), colourKey.blue()).rgb();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* mask = reinterpret_cast<const QRgb*>(inside.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(mask[x]) == 0) line[x] = key;
            else if (line[x] == key) line[x] = nudged;
        }
    }
}

void DrawKeyCap(QPainter& p, const QRect& rect, const QString& legend, State state) {
    const QRectF r = QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor top = state == State::Pressed ? Palette::accent : QColor(64, 67, 75);
    const QColor bottom = state == State::Pressed ? Palette::accentDark : QColor(40, 42, 48);
    FillRounded(p, r, 5, Vertical(r, top, bottom),
                QPen(state == State::Hover ? Palette::accent : QColor(20, 21, 24), state == State::Hover ? 1.8 : 1));
    // The flat top of the cap.
    const QRectF cap = r.adjusted(3, 2, -3, -6);
    FillRounded(p, cap, 4, Vertical(cap, Lighter(top, 112), top), Qt::NoPen);
    const QColor ink = state == State::Pressed ? QColor(30, 20, 10) : Palette::legend;
    DrawLegend(p, cap.adjusted(2, 1, -1, 0), legend, ink, 11, Qt::AlignLeft | Qt::AlignTop);
}

void DrawItem(QPainter& p, const layout::Item& item, State state) {
    const QRectF r = ToQRect(item.rect);
    using layout::Look;
    switch (item.look) {
        case Look::None: break;
        case Look::Button: DrawFace(p, r, 6, state); break;
        case Look::IconButton: {
            if (state != State::Normal) {
                p.setPen(Qt::NoPen);
                p.setBrush(state == State::Pressed ? Palette::accent : QColor(255, 255, 255, 36));
                const qreal d = std::min(r.width(), r.height()) - 2;
                p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
            }
            // Pictograms keep their proportions in tall or wide buttons.
            const qreal side = std::min(r.width(), r.height()) * 0.56;
            DrawGlyph(p, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side), item.glyph,
                      state == State::Pressed ? QColor(30, 20, 10) : Palette::legend);
            break;
        }
        case Look::Tab: DrawTab(p, r, state); break;
        case Look::Radio: DrawRadio(p, r, state); break;
        case Look::Well:
        case Look::Swatch: DrawWell(p, r); break;
        case Look::Bar: DrawBar(p, r, state); break;
        case Look::ListRow: DrawListRow(p, r, state); break;
        case Look::CodeIcon: {
            DrawFace(p, r, 6, state);
            const QColor ink = state == State::Pressed ? QColor(30, 20, 10) : Palette::legend;
            const bool hasLegend = item.legend && *item.legend;
            const qreal side = std::min(r.width(), r.height() * (hasLegend ? 0.62 : 1.0)) - 8;
            const QRectF glyph(r.center().x() - side / 2, r.top() + 4, side, side);
            DrawGlyph(p, glyph, item.glyph, ink);
            if (hasLegend) {
                DrawLegend(p, QRectF(r.left() + 2, glyph.bottom() + 1, r.width() - 4, r.bottom() - glyph.bottom() - 2),
                           QString::fromUtf8(item.legend), ink, 10, Qt::AlignHCenter | Qt::AlignTop);
            }
            break;
        }
        case Look::KeyCap:
            DrawKeyCap(p, ToQRect(item.rect), QString::fromUtf8(item.legend ? item.legend : ""), state);
            break;
    }
}

}  // namespace jq5m::pictures
