/*
 * Renders the key assignment editor's list scroll bar in each of its looks by driving a real
 * CSkinScrollBar with synthetic mouse events and grabbing its rendering after each step. The order
 * matters: the hover is set before the press, since hover is followed only while nothing is held.
 * Each release clears the pressed or dragging state before the next look. A Leave clears the hover
 * before the empty range is set.
 */
#include "keymap/ScrollBarShots.h"

#include <QApplication>
#include <QMouseEvent>

#include "keymap/SkinScrollBar.h"
#include "layout/KeyMapLayout.h"

namespace jq5m {

namespace {

// A move carries NoButton as its own button and the held buttons separately. sendEvent delivers
// the event at once, so the next grab sees the new state.
void Send(CSkinScrollBar& bar, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(bar.mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&bar, &event);
}

QPoint Centre(const CSkinScrollBar& bar, ScrollPart part) { return bar.PartRect(part).center(); }

}  // namespace

std::vector<ScrollBarShot> RenderScrollBarShots(const QImage& skin, float uiScale) {
    // A list of 20 lines in the editor's 9 rows, scrolled a little.
    constexpr int kLines = 20;
    constexpr int kRows = 9;
    const layout::KeyMapChildPlace* place =
        layout::KeyMapChildPlaceFor(layout::kKeyMapListScrollBarId, 2);
    const auto scaled = [uiScale](int pixels) {
        return static_cast<int>(static_cast<float>(pixels) * uiScale);
    };

    CSkinScrollBar bar(Qt::Vertical);
    bar.SetSkin(&skin);
    bar.resize(scaled(place->zh.right - place->zh.left), scaled(place->zh.bottom - place->zh.top));
    ScrollInfo info;
    info.fields = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPosition;
    // Maximum 28 with page 9 gives a range of 20, so position 3 leaves the thumb near the top.
    info.maximum = kLines + kRows - 1;
    info.page = kRows;
    info.position = 3;
    bar.SetScrollInfo(info, true);

    std::vector<ScrollBarShot> shots;
    const auto shoot = [&](const char* name) {
        shots.push_back({QString::fromLatin1(name), bar.grab().toImage()});
    };
    shoot("normal");

    const QPoint arrow = Centre(bar, ScrollPart::ForwardArrow);
    Send(bar, QEvent::MouseMove, arrow, Qt::NoButton);
    shoot("hover-arrow");
    // The press emits one LineDown, but nothing here is connected to Scrolled, so the bar's
    // position stays 3 in the shot.
    Send(bar, QEvent::MouseButtonPress, arrow, Qt::LeftButton);
    shoot("pressed-arrow");
    // The release comes before any event loop runs, so the repeat timer is stopped before it can
    // fire.
    Send(bar, QEvent::MouseButtonRelease, arrow, Qt::NoButton);

    const QPoint thumb = Centre(bar, ScrollPart::Thumb);
    Send(bar, QEvent::MouseMove, thumb, Qt::NoButton);
    Send(bar, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
    // The pointer moves two thicknesses along the axis, so the bar moves trackPosition and draws
    // the thumb there.
    Send(bar, QEvent::MouseMove, thumb + QPoint(0, bar.Thickness() * 2), Qt::LeftButton);
    shoot("dragging-thumb");
    Send(bar, QEvent::MouseButtonRelease, thumb, Qt::NoButton);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    // Maximum 8 with page 9 gives a range of 0, so the drawn bar shows no thumb.
    info.maximum = kRows - 1;
    info.position = 0;
    bar.SetScrollInfo(info, true);
    shoot("empty");
    return shots;
}

}  // namespace jq5m
