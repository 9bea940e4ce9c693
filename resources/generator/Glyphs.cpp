// Pictograms drawn from simple shapes, so every picture stays crisp at any size.
#include <QPainter>
#include <QPainterPath>

#include "SkinPainter.h"

namespace jq5m::pictures {

namespace {

using layout::Glyph;

// Vertices come out in the given order, so callers pick the winding and the point that becomes the
// tip.
QPolygonF Triangle(QPointF a, QPointF b, QPointF c) { return QPolygonF({a, b, c}); }

// Points in a unit square mapped onto the glyph's rectangle.
struct Frame {
    QRectF r;
    // Maps (0,0) to the top-left and (1,1) to the bottom-right; e.g. in a 40×20 rect at (10,10),
    // P(0.5, 0.5) is (30, 20).
    QPointF P(qreal x, qreal y) const { return {r.left() + x * r.width(), r.top() + y * r.height()}; }
    // Both the corner and the size scale per axis, so R(0.2, 0.2, 0.6, 0.6) always keeps the same
    // margins on every side.
    QRectF R(qreal x, qreal y, qreal w, qreal h) const {
        return {P(x, y), QSizeF(w * r.width(), h * r.height())};
    }
    // Scales by the shorter side, so radii and pen widths stay round and even in a non-square
    // rect; e.g. S(0.24) of a 40×20 rect is 4.8.
    qreal S(qreal v) const { return v * std::min(r.width(), r.height()); }
};

// Speaker body and cone as one closed outline, filled with the pen colour; its right edge is at x
// 0.5, leaving the right half free for the volume marks.
void Speaker(QPainter& p, const Frame& f) {
    QPainterPath path;
    path.moveTo(f.P(0.08, 0.38));
    path.lineTo(f.P(0.28, 0.38));
    path.lineTo(f.P(0.5, 0.18));
    path.lineTo(f.P(0.5, 0.82));
    path.lineTo(f.P(0.28, 0.62));
    path.lineTo(f.P(0.08, 0.62));
    path.closeSubpath();
    // Filled with no outline, so the wide rounded pen does not blunt the cone's corners.
    p.fillPath(path, p.pen().color());
}

// The fill index selects the highlighted button: 0 left, 1 right, 2 the narrow middle wheel; any
// other value draws the outline only.
void Mouse(QPainter& p, const Frame& f, int button) {
    const QRectF body = f.R(0.24, 0.08, 0.52, 0.84);
    p.drawRoundedRect(body, f.S(0.24), f.S(0.24));
    // The centre line stops at the button divider at y 0.42, splitting only the top of the body
    // into two buttons.
    p.drawLine(f.P(0.5, 0.08), f.P(0.5, 0.42));
    p.drawLine(f.P(0.24, 0.42), f.P(0.76, 0.42));
    const QColor ink = p.pen().color();
    if (button == 0) p.fillRect(f.R(0.29, 0.14, 0.18, 0.25), ink);
    if (button == 1) p.fillRect(f.R(0.53, 0.14, 0.18, 0.25), ink);
    if (button == 2) p.fillRect(f.R(0.46, 0.16, 0.08, 0.2), ink);
}

// Builds an upward arrow around the origin and rotates it about the rect's centre; angle is in
// degrees and, with y pointing down, 90 turns it to face right.
void Arrow(QPainter& p, const Frame& f, qreal angle) {
    p.save();
    p.translate(f.r.center());
    p.rotate(angle);
    // Half the shorter side, so the arrow stays square and inside the rect; tip and tail sit at
    // 0.8 of that from the centre.
    const qreal s = std::min(f.r.width(), f.r.height()) / 2;
    QPainterPath path;
    path.moveTo(0, -s * 0.8);
    path.lineTo(s * 0.7, s * 0.1);
    path.lineTo(s * 0.25, s * 0.1);
    path.lineTo(s * 0.25, s * 0.8);
    path.lineTo(-s * 0.25, s * 0.8);
    path.lineTo(-s * 0.25, s * 0.1);
    path.lineTo(-s * 0.7, s * 0.1);
    path.closeSubpath();
    p.fillPath(path, p.pen().color());
    // Restores the transform so later drawing is not left rotated or translated.
    p.restore();
}

// Sets a bold font on the painter and leaves it set for the rest of the glyph.
void Text(QPainter& p, const QRectF& r, const QString& text, qreal scale = 0.6) {
    QFont font = p.font();
    // The size follows the shorter side but never drops below 7 pixels; e.g. a 10-pixel rect at
    // scale 0.62 gives 6.2, which is raised to 7.
    font.setPixelSize(std::max(7, static_cast<int>(std::min(r.width(), r.height()) * scale)));
    font.setBold(true);
    p.setFont(font);
    p.drawText(r, Qt::AlignCenter, text);
}

}  // namespace

// Draws one named pictogram in the given colour inside rect; save and restore keep the painter's
// pen, brush, font and hints unchanged for the caller.
void DrawGlyph(QPainter& p, const QRectF& rect, Glyph glyph, QColor colour) {
    // Nothing is drawn for no glyph or a rect under 2 pixels on a side, where the shapes would be
    // smaller than the pen.
    if (glyph == Glyph::None || rect.width() < 2 || rect.height() < 2) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const Frame f{rect};
    // Stroke width is 9% of the shorter side, never below 1.2; e.g. a 20-pixel glyph gets 1.8 and
    // a 10-pixel one is raised from 0.9 to 1.2.
    QPen pen(colour, std::max<qreal>(1.2, f.S(0.09)), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Solid shapes are filled with the colour directly, with no outline, so they ignore the pen
    // and brush set at that point.
    const auto fill = [&](const QPolygonF& poly) {
        QPainterPath path;
        path.addPolygon(poly);
        path.closeSubpath();
        p.fillPath(path, colour);
    };

    // Shapes either stroke with the rounded pen or fill with colour; glyphs that set a brush rely
    // on the final restore to clear it.
    switch (glyph) {
        case Glyph::None: break;
        case Glyph::Close:
            p.drawLine(f.P(0.2, 0.2), f.P(0.8, 0.8));
            p.drawLine(f.P(0.8, 0.2), f.P(0.2, 0.8));
            break;
        case Glyph::Minimise: p.drawLine(f.P(0.2, 0.75), f.P(0.8, 0.75)); break;
        case Glyph::Tray:
            p.drawRect(f.R(0.15, 0.55, 0.7, 0.3));
            p.drawLine(f.P(0.5, 0.1), f.P(0.5, 0.45));
            p.drawLine(f.P(0.35, 0.32), f.P(0.5, 0.47));
            p.drawLine(f.P(0.65, 0.32), f.P(0.5, 0.47));
            break;
        case Glyph::Help:
            p.drawEllipse(f.R(0.08, 0.08, 0.84, 0.84));
            // The question mark is scaled from the full rect, not the circle, and centred in it.
            Text(p, f.r, QStringLiteral("?"), 0.62);
            break;
        case Glyph::ArrowUp: Arrow(p, f, 0); break;
        case Glyph::ArrowRight: Arrow(p, f, 90); break;
        case Glyph::ArrowDown: Arrow(p, f, 180); break;
        case Glyph::ArrowLeft: Arrow(p, f, 270); break;
        // The triangle's tip points right at (0.85, 0.5).
        case Glyph::Play: fill(Triangle(f.P(0.25, 0.15), f.P(0.85, 0.5), f.P(0.25, 0.85))); break;
        case Glyph::Pause:
            p.fillRect(f.R(0.22, 0.15, 0.2, 0.7), colour);
            p.fillRect(f.R(0.58, 0.15, 0.2, 0.7), colour);
            break;
        case Glyph::PlayPause:
            // Shrunk triangle on the left half and two thinner bars on the right, so play and
            // pause fit side by side.
            fill(Triangle(f.P(0.08, 0.2), f.P(0.5, 0.5), f.P(0.08, 0.8)));
            p.fillRect(f.R(0.58, 0.2, 0.12, 0.6), colour);
            p.fillRect(f.R(0.78, 0.2, 0.12, 0.6), colour);
            break;
        case Glyph::Stop: p.fillRect(f.R(0.2, 0.2, 0.6, 0.6), colour); break;
        case Glyph::NextTrack:
            fill(Triangle(f.P(0.1, 0.2), f.P(0.5, 0.5), f.P(0.1, 0.8)));
            fill(Triangle(f.P(0.45, 0.2), f.P(0.85, 0.5), f.P(0.45, 0.8)));
            // The bar sits at the tip of the second triangle, at x 0.84 to 0.92.
            p.fillRect(f.R(0.84, 0.2, 0.08, 0.6), colour);
            break;
        case Glyph::PreviousTrack:
            // Mirror image of the next-track glyph around x 0.5.
            fill(Triangle(f.P(0.9, 0.2), f.P(0.5, 0.5), f.P(0.9, 0.8)));
            fill(Triangle(f.P(0.55, 0.2), f.P(0.15, 0.5), f.P(0.55, 0.8)));
            p.fillRect(f.R(0.08, 0.2, 0.08, 0.6), colour);
            break;
        // All three share the speaker; mute adds a cross, the other two a minus, with volume up
        // adding an upright stroke that makes it a plus.
        case Glyph::VolumeUp:
        case Glyph::VolumeDown:
        case Glyph::Mute:
            Speaker(p, f);
            if (glyph == Glyph::Mute) {
                p.drawLine(f.P(0.62, 0.35), f.P(0.9, 0.65));
                p.drawLine(f.P(0.9, 0.35), f.P(0.62, 0.65));
            } else {
                p.drawLine(f.P(0.62, 0.5), f.P(0.92, 0.5));
                if (glyph == Glyph::VolumeUp) p.drawLine(f.P(0.77, 0.35), f.P(0.77, 0.65));
            }
            break;
        case Glyph::Mail:
            p.drawRect(f.R(0.1, 0.22, 0.8, 0.56));
            // The flap runs from the envelope's top corners down to its middle.
            p.drawPolyline(QPolygonF({f.P(0.1, 0.22), f.P(0.5, 0.55), f.P(0.9, 0.22)}));
            break;
        case Glyph::Calculator:
            p.drawRoundedRect(f.R(0.22, 0.08, 0.56, 0.84), f.S(0.06), f.S(0.06));
            p.fillRect(f.R(0.3, 0.16, 0.4, 0.16), colour);
            for (int row = 0; row < 3; ++row) {
                // Three by three keys at a pitch of 0.15 with 0.09 squares, covering x 0.3 to 0.69
                // and y 0.42 to 0.81 below the display.
                for (int col = 0; col < 3; ++col) p.fillRect(f.R(0.3 + col * 0.15, 0.42 + row * 0.15, 0.09, 0.09), colour);
            }
            break;
        case Glyph::Computer:
            p.drawRect(f.R(0.12, 0.14, 0.76, 0.5));
            p.drawLine(f.P(0.5, 0.64), f.P(0.5, 0.8));
            p.drawLine(f.P(0.3, 0.84), f.P(0.7, 0.84));
            break;
        case Glyph::Search:
            p.drawEllipse(f.R(0.12, 0.12, 0.5, 0.5));
            p.drawLine(f.P(0.56, 0.56), f.P(0.88, 0.88));
            break;
        case Glyph::Home:
            p.drawPolyline(QPolygonF({f.P(0.1, 0.5), f.P(0.5, 0.14), f.P(0.9, 0.5)}));
            p.drawPolyline(QPolygonF({f.P(0.22, 0.42), f.P(0.22, 0.86), f.P(0.78, 0.86), f.P(0.78, 0.42)}));
            p.drawRect(f.R(0.42, 0.6, 0.16, 0.26));
            break;
        // Back and forward reuse the left and right arrows.
        case Glyph::Back: Arrow(p, f, 270); break;
        case Glyph::Forward: Arrow(p, f, 90); break;
        case Glyph::Refresh: {
            // Qt arc angles are in sixteenths of a degree, counterclockwise from three o'clock;
            // this one starts at 60° and runs 290°, leaving a gap near the top right for the
            // arrowhead.
            p.drawArc(f.R(0.15, 0.15, 0.7, 0.7), 60 * 16, 290 * 16);
            fill(Triangle(f.P(0.62, 0.08), f.P(0.86, 0.22), f.P(0.6, 0.34)));
            break;
        }
        case Glyph::Favourites: {
            QPolygonF star;
            for (int i = 0; i < 10; ++i) {
                // Ten points 36° apart, starting at 90°; even indices are the outer points, odd
                // ones the inner corners between them.
                const qreal a = M_PI / 2 + i * M_PI / 5;
                const qreal radius = i % 2 == 0 ? 0.45 : 0.19;
                // The minus on the sine flips for y pointing down, so i 0 lands at (0.5, 0.08),
                // the top point; the centre at y 0.53 sets the star a little low.
                star << f.P(0.5 - radius * std::cos(a), 0.53 - radius * std::sin(a));
            }
            fill(star);
            break;
        }
        case Glyph::MediaSelect:
            p.drawEllipse(f.R(0.1, 0.1, 0.8, 0.8));
            p.drawEllipse(f.R(0.4, 0.4, 0.2, 0.2));
            break;
        case Glyph::MouseLeft: Mouse(p, f, 0); break;
        case Glyph::MouseRight: Mouse(p, f, 1); break;
        case Glyph::MouseMiddle: Mouse(p, f, 2); break;
        case Glyph::WheelUp:
        case Glyph::WheelDown:
            Mouse(p, f, 2);
            // The wheel arrow sits at the very top or bottom edge, just outside the mouse body,
            // which spans y 0.08 to 0.92.
            if (glyph == Glyph::WheelUp) fill(Triangle(f.P(0.5, 0.0), f.P(0.4, 0.1), f.P(0.6, 0.1)));
            else fill(Triangle(f.P(0.5, 1.0), f.P(0.4, 0.9), f.P(0.6, 0.9)));
            break;
        case Glyph::MouseMove:
            p.drawLine(f.P(0.5, 0.1), f.P(0.5, 0.9));
            p.drawLine(f.P(0.1, 0.5), f.P(0.9, 0.5));
            fill(Triangle(f.P(0.5, 0.05), f.P(0.4, 0.2), f.P(0.6, 0.2)));
            fill(Triangle(f.P(0.5, 0.95), f.P(0.4, 0.8), f.P(0.6, 0.8)));
            fill(Triangle(f.P(0.05, 0.5), f.P(0.2, 0.4), f.P(0.2, 0.6)));
            fill(Triangle(f.P(0.95, 0.5), f.P(0.8, 0.4), f.P(0.8, 0.6)));
            break;
        case Glyph::Backlight:
        case Glyph::Brightness: {
            p.drawEllipse(f.R(0.32, 0.32, 0.36, 0.36));
            // Eight rays 45° apart, from radius 0.28 to 0.44, each starting just clear of the
            // circle of radius 0.18.
            for (int i = 0; i < 8; ++i) {
                const qreal a = i * M_PI / 4;
                p.drawLine(f.P(0.5 + 0.28 * std::cos(a), 0.5 + 0.28 * std::sin(a)),
                           f.P(0.5 + 0.44 * std::cos(a), 0.5 + 0.44 * std::sin(a)));
            }
            // Both parts of the comma expression are under the if: only brightness fills the left
            // half of the circle, as a pie from 90° spanning 180°.
            if (glyph == Glyph::Brightness) p.setBrush(colour), p.drawPie(f.R(0.32, 0.32, 0.36, 0.36), 90 * 16, 180 * 16);
            break;
        }
        case Glyph::Lock:
            p.drawRoundedRect(f.R(0.2, 0.45, 0.6, 0.45), f.S(0.06), f.S(0.06));
            // The shackle is the top half of an ellipse centred at y 0.4; the two short legs carry
            // it down into the body, which starts at y 0.45.
            p.drawArc(f.R(0.3, 0.1, 0.4, 0.6), 0, 180 * 16);
            p.drawLine(f.P(0.3, 0.4), f.P(0.3, 0.47));
            p.drawLine(f.P(0.7, 0.4), f.P(0.7, 0.47));
            break;
        case Glyph::Keyboard:
            p.drawRoundedRect(f.R(0.05, 0.25, 0.9, 0.5), f.S(0.06), f.S(0.06));
            for (int row = 0; row < 2; ++row) {
                // Two rows of five keys at a pitch of 0.16, with a space bar line below them.
                for (int col = 0; col < 5; ++col) p.fillRect(f.R(0.13 + col * 0.16, 0.33 + row * 0.14, 0.09, 0.08), colour);
            }
            p.drawLine(f.P(0.3, 0.64), f.P(0.7, 0.64));
            break;
        case Glyph::Wireless:
            for (int i = 1; i <= 3; ++i) {
                // Radii 0.18, 0.32 and 0.46 around a centre at (0.5, 0.8), where the dot sits.
                const qreal radius = 0.14 * i + 0.04;
                // The rect is built from the centre and radius rather than with R, so each arc is
                // centred on the same point; every arc spans 45° to 135°, the top quarter.
                p.drawArc(QRectF(f.P(0.5 - radius, 0.8 - radius), QSizeF(f.r.width() * 2 * radius, f.r.height() * 2 * radius)),
                          45 * 16, 90 * 16);
            }
            p.setBrush(colour);
            p.drawEllipse(f.R(0.45, 0.75, 0.1, 0.1));
            break;
        case Glyph::Bluetooth:
            // One stroke through six points draws both the rune's crossing diagonals and its
            // pointed upright.
            p.drawPolyline(QPolygonF({f.P(0.3, 0.3), f.P(0.7, 0.68), f.P(0.5, 0.88), f.P(0.5, 0.12), f.P(0.7, 0.32), f.P(0.3, 0.7)}));
            break;
        case Glyph::Game:
            p.drawRoundedRect(f.R(0.08, 0.3, 0.84, 0.42), f.S(0.2), f.S(0.2));
            p.drawLine(f.P(0.28, 0.42), f.P(0.28, 0.6));
            p.drawLine(f.P(0.19, 0.51), f.P(0.37, 0.51));
            p.setBrush(colour);
            p.drawEllipse(f.R(0.62, 0.42, 0.08, 0.08));
            p.drawEllipse(f.R(0.72, 0.52, 0.08, 0.08));
            break;
        case Glyph::Eco: {
            QPainterPath leaf;
            leaf.moveTo(f.P(0.15, 0.85));
            // Two cubic curves meet at (0.15, 0.85) and (0.9, 0.12) to close the leaf, and the
            // stem line runs in from the first of those corners.
            leaf.cubicTo(f.P(0.1, 0.3), f.P(0.5, 0.1), f.P(0.9, 0.12));
            leaf.cubicTo(f.P(0.88, 0.55), f.P(0.6, 0.9), f.P(0.15, 0.85));
            p.drawPath(leaf);
            p.drawLine(f.P(0.15, 0.85), f.P(0.6, 0.4));
            break;
        }
        case Glyph::Speed:
            p.drawArc(f.R(0.1, 0.2, 0.8, 0.8), 0, 180 * 16);
            p.drawLine(f.P(0.5, 0.6), f.P(0.75, 0.35));
            break;
        case Glyph::Power:
            // A negative span runs clockwise: from 120° through the bottom to −120°, leaving a
            // 120° gap at the top where the stroke crosses.
            p.drawArc(f.R(0.15, 0.18, 0.7, 0.7), 120 * 16, -240 * 16);
            p.drawLine(f.P(0.5, 0.08), f.P(0.5, 0.48));
            break;
        case Glyph::Sleep: {
            QPainterPath moon;
            moon.addEllipse(f.R(0.15, 0.15, 0.7, 0.7));
            QPainterPath cut;
            // The cut circle is shifted right and up by 0.2 and 0.1; subtracting it leaves a
            // crescent on the lower left.
            cut.addEllipse(f.R(0.35, 0.05, 0.7, 0.7));
            p.fillPath(moon.subtracted(cut), colour);
            break;
        }
        case Glyph::WakeUp:
            p.drawArc(f.R(0.1, 0.35, 0.8, 0.8), 0, 180 * 16);
            for (int i = 0; i < 5; ++i) {
                // Five rays at 18°, 54°, 90°, 126° and 162°, around the centre of the half-circle,
                // which sits at y 0.75.
                const qreal a = M_PI * (0.1 + 0.2 * i);
                p.drawLine(f.P(0.5 + 0.34 * std::cos(a), 0.75 - 0.34 * std::sin(a)),
                           f.P(0.5 + 0.48 * std::cos(a), 0.75 - 0.48 * std::sin(a)));
            }
            break;
        case Glyph::Record:
            p.setBrush(colour);
            p.drawEllipse(f.R(0.2, 0.2, 0.6, 0.6));
            break;
        case Glyph::Plus:
            p.drawLine(f.P(0.5, 0.15), f.P(0.5, 0.85));
            p.drawLine(f.P(0.15, 0.5), f.P(0.85, 0.5));
            break;
        case Glyph::Minus: p.drawLine(f.P(0.15, 0.5), f.P(0.85, 0.5)); break;
        case Glyph::Check: p.drawPolyline(QPolygonF({f.P(0.15, 0.52), f.P(0.4, 0.78), f.P(0.85, 0.22)})); break;
    }
    // Also undoes any brush set for a glyph and the bold font from Text.
    p.restore();
}

}  // namespace jq5m::pictures
