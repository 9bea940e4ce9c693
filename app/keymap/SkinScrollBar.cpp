/*
 * Implements a QWidget scroll bar painted from a skin image cut into square cells, picked by
 * column for the content and by row for the state, laid out by ComputeScrollGeometry. A press on
 * an arrow or a page area emits one notification and starts the repeat timer: a delay first, then
 * a fixed interval, with each tick going through Step until a limit or the pointer is reached. A
 * press on the thumb starts a drag: each move sets trackPosition and emits ThumbTrack, and the
 * release emits ThumbPosition. The bar never moves its own position; Step's stop checks depend on
 * the owner feeding new positions back through SetScrollInfo.
 */
#include "keymap/SkinScrollBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "layout/ScrollBarLayout.h"

namespace jq5m {

namespace {

using layout::ScrollSkinContent;
using layout::ScrollSkinState;

// Adapts a QTimer to ScrollRepeatTimer so tests can install another timer through SetRepeatTimer.
class QtRepeatTimer : public ScrollRepeatTimer {
  public:
    QtRepeatTimer() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The tick may start the timer again, which replaces onTick while it runs.
            const std::function<void()> tick = onTick;
            if (tick) tick();
        });
    }

    // Starting a running QTimer restarts it with the new interval; OnDelayOver relies on this to
    // switch from the delay to the interval.
    void Start(int intervalMs, std::function<void()> tick) override {
        onTick = std::move(tick);
        timer.start(intervalMs);
    }
    void Stop() override { timer.stop(); }

  private:
    QTimer timer;
    std::function<void()> onTick;
};

// The band [begin, end) along the axis of something `thickness` wide across it.
QRect Band(Qt::Orientation orientation, int thickness, int begin, int end) {
    // Vertical bars take x 0..thickness and y begin..end; horizontal bars swap the axes.
    return orientation == Qt::Vertical ? QRect(0, begin, thickness, end - begin)
                                       : QRect(begin, 0, end - begin, thickness);
}

QImage Square(const QImage& cellImage, int side) {
    // A cell already side by side pixels is returned unchanged. Any other cell is stretched to
    // that size, ignoring its aspect ratio.
    if (cellImage.width() == side && cellImage.height() == side) return cellImage;
    return cellImage.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Repeats tile's band [sourceBegin, sourceEnd) over [begin, end); tile is square, as thick as
// the bar.
void TileAlong(QPainter& painter, Qt::Orientation orientation, const QImage& tile, int begin,
               int end, int sourceBegin, int sourceEnd) {
    // Example: with begin 10, end 35 and a source band 10 long, the copies are 10, 10 and 5
    // pixels; the last one takes the start of the band.
    const int step = sourceEnd - sourceBegin;
    if (step <= 0) return;
    const int side = tile.width();
    for (int at = begin; at < end; at += step) {
        const int n = std::min(step, end - at);
        painter.drawImage(Band(orientation, side, at, at + n), tile,
                          Band(orientation, side, sourceBegin, sourceBegin + n));
    }
}

}  // namespace

QRect ScrollPartRect(const ScrollGeometry& geometry, ScrollPart part, Qt::Orientation orientation) {
    const ScrollSpan span = geometry.Span(part);
    // A zero-length part, such as a missing thumb, or a bar with no thickness gives an empty
    // QRect.
    if (span.Length() <= 0 || geometry.thickness <= 0) return {};
    return Band(orientation, geometry.thickness, span.begin, span.end);
}

CSkinScrollBar::CSkinScrollBar(Qt::Orientation axis, QWidget* parent)
    : QWidget(parent), orientation(axis), timer(std::make_unique<QtRepeatTimer>()) {
    // Hover looks need moves without a button held.
    setMouseTracking(true);
}

CSkinScrollBar::~CSkinScrollBar() = default;

void CSkinScrollBar::SetSkin(const QImage* picture) {
    skin = picture;
    // With a null skin, cell is 0 and paintEvent draws nothing. Otherwise the bar is resized to
    // one cell thick and keeps its length.
    cell = picture ? picture->width() / layout::kScrollSkinColumnCount : 0;
    if (cell > 0) {
        if (orientation == Qt::Vertical) {
            resize(cell, height());
        } else {
            resize(width(), cell);
        }
    }
    update();
}

// Only the flagged groups are copied, with no clamping, and trackPosition is never taken from
// outside. It always returns true.
bool CSkinScrollBar::SetScrollInfo(const ScrollInfo& newInfo, bool redraw) {
    if (newInfo.fields & ScrollInfo::kPage) info.page = newInfo.page;
    if (newInfo.fields & ScrollInfo::kPosition) info.position = newInfo.position;
    if (newInfo.fields & ScrollInfo::kRange) {
        info.minimum = newInfo.minimum;
        info.maximum = newInfo.maximum;
    }
    if (redraw) update();
    return true;
}

// Only the groups flagged in out.fields are written; the rest of `out` is left as the caller set
// it.
bool CSkinScrollBar::GetScrollInfo(ScrollInfo& out) const {
    if (out.fields & ScrollInfo::kPage) out.page = info.page;
    if (out.fields & ScrollInfo::kPosition) out.position = info.position;
    if (out.fields & ScrollInfo::kTrackPosition) out.trackPosition = info.trackPosition;
    if (out.fields & ScrollInfo::kRange) {
        out.minimum = info.minimum;
        out.maximum = info.maximum;
    }
    return true;
}

ScrollInfo CSkinScrollBar::Info() const {
    ScrollInfo out = info;
    out.fields = ScrollInfo::kAll;
    return out;
}

// Info flags every group, and AdjustedRange keeps only range, page and position flagged, so the
// drag's trackPosition survives.
void CSkinScrollBar::AdjustRange(int delta) { SetScrollInfo(AdjustedRange(Info(), delta), true); }

int CSkinScrollBar::Length() const { return orientation == Qt::Vertical ? height() : width(); }

int CSkinScrollBar::Thickness() const { return orientation == Qt::Vertical ? width() : height(); }

ScrollGeometry CSkinScrollBar::Geometry(ThumbRule rule) const {
    return ComputeScrollGeometry(Length(), Thickness(), info, rule);
}

QRect CSkinScrollBar::PartRect(ScrollPart part, ThumbRule rule) const {
    return ScrollPartRect(Geometry(rule), part, orientation);
}

int CSkinScrollBar::Along(QPoint point) const {
    return orientation == Qt::Vertical ? point.y() : point.x();
}

ScrollPart CSkinScrollBar::HitTest(QPoint point) const {
    // With the mouse grabbed, points beside the bar arrive too; they are over no part, so
    // sliding off a held arrow sideways pauses it as sliding off its end does.
    const int across = orientation == Qt::Vertical ? point.x() : point.y();
    if (across < 0 || across >= Thickness()) return ScrollPart::None;
    return Geometry(ThumbRule::HitTest).PartAt(Along(point));
}

// The old timer is stopped before it is replaced. mousePressEvent calls timer->Start without
// checking for null, so a new timer must be supplied.
void CSkinScrollBar::SetRepeatTimer(std::unique_ptr<ScrollRepeatTimer> newTimer) {
    if (timer) timer->Stop();
    repeating = false;
    timer = std::move(newTimer);
}

void CSkinScrollBar::Notify(ScrollNotification code, int position) {
    emit Scrolled(code, position);
}

// Draws the arrows, then the track tiles under both page areas, then the thumb with end caps and a
// tiled middle. It stops after the track when there is no thumb.
void CSkinScrollBar::paintEvent(QPaintEvent* /*event*/) {
    const ScrollGeometry g = Geometry(ThumbRule::Drawn);
    const int side = g.thickness;
    if (!skin || cell <= 0 || side <= 0) return;
    const bool vertical = orientation == Qt::Vertical;
    const auto cellImage = [&](ScrollSkinContent content, ScrollSkinState state) {
        // The row is the state index times the cell size; the column depends on the content and
        // the orientation.
        const int column = layout::ScrollSkinColumnOf(content, vertical);
        // A copy of its own, so stretching never blends in the neighbouring cells.
        return skin->copy(column * cell, static_cast<int>(state) * cell, cell, cell);
    };
    // Hover is not followed while a part is held, so it still names the held part then.
    const auto arrowState = [&](ScrollPart part) {
        // A held arrow shows Normal while the pointer is away from it, and Pressed again when the
        // pointer returns.
        if (pressedPart == part)
            return outside ? ScrollSkinState::Normal : ScrollSkinState::Pressed;
        return hoverPart == part ? ScrollSkinState::Hover : ScrollSkinState::Normal;
    };
    const ScrollSkinState thumbState = dragging                         ? ScrollSkinState::Pressed
                                       : hoverPart == ScrollPart::Thumb ? ScrollSkinState::Hover
                                                                        : ScrollSkinState::Normal;

    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(ScrollPartRect(g, ScrollPart::BackArrow, orientation),
                      cellImage(ScrollSkinContent::BackArrow, arrowState(ScrollPart::BackArrow)));
    painter.drawImage(
        ScrollPartRect(g, ScrollPart::ForwardArrow, orientation),
        cellImage(ScrollSkinContent::ForwardArrow, arrowState(ScrollPart::ForwardArrow)));

    // The track tiles its whole cell, source 0..side, so it has no caps.
    const QImage track = Square(cellImage(ScrollSkinContent::Track, ScrollSkinState::Normal), side);
    for (const ScrollSpan& area : {g.pageBefore, g.pageAfter}) {
        TileAlong(painter, orientation, track, area.begin, area.end, 0, side);
    }

    const int length = g.thumb.Length();
    if (length <= 0) return;
    const QImage thumb = Square(cellImage(ScrollSkinContent::Thumb, thumbState), side);
    // End caps keep their depth relative to the cell when the owner has scaled the bar; the
    // middle keeps at least one pixel to tile.
    const int capInCell = std::min(layout::kScrollThumbCap * side / cell, (side - 1) / 2);
    // A cap is also at most half the thumb, so on a 6-pixel thumb the two caps of at most 3 never
    // overlap.
    const int cap = std::min(capInCell, length / 2);
    painter.drawImage(Band(orientation, side, g.thumb.begin, g.thumb.begin + cap), thumb,
                      Band(orientation, side, 0, cap));
    painter.drawImage(Band(orientation, side, g.thumb.end - cap, g.thumb.end), thumb,
                      Band(orientation, side, side - cap, side));
    // The middle band is tiled between the drawn caps. Its source skips capInCell at each end,
    // even where cap is smaller.
    TileAlong(painter, orientation, thumb, g.thumb.begin + cap, g.thumb.end - cap, capInCell,
              side - capInCell);
}

// A second press is ignored while a drag or a held part is active. A thumb press only records the
// drag start and sets trackPosition, with no notification. Any other part notifies at once, then
// repeats after kScrollRepeatDelayMs.
void CSkinScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (dragging || pressedPart != ScrollPart::None) return;
    pointer = event->position().toPoint();
    const ScrollPart part = HitTest(pointer);
    if (part == ScrollPart::None) return;
    if (part == ScrollPart::Thumb) {
        dragging = true;
        dragStart = pointer;
        dragStartPosition = info.position;
        info.trackPosition = info.position;
        update();
        return;
    }
    pressedPart = part;
    outside = false;
    repeating = false;
    timer->Start(kScrollRepeatDelayMs, [this] { OnDelayOver(); });
    update();
    // The cast holds because each part's value is its notification code. Thumb and None have
    // already returned above.
    Notify(static_cast<ScrollNotification>(part));
}

// The step runs right away, so the first repeat comes at the end of the delay rather than one
// interval later.
void CSkinScrollBar::OnDelayOver() {
    repeating = true;
    timer->Start(kScrollRepeatIntervalMs, [this] { Step(); });
    Step();
}

// While the pointer is away, ticks do nothing but the timer keeps running, so coming back resumes
// the repeat. The arrow limits read info.position, which only the owner changes.
void CSkinScrollBar::Step() {
    if (outside) return;
    switch (pressedPart) {
        case ScrollPart::BackArrow:
            if (info.position <= info.minimum) {
                StopRepeat();
            } else {
                Notify(ScrollNotification::LineUp);
            }
            break;
        case ScrollPart::ForwardArrow:
            if (info.position >= LastScrollPosition(info)) {
                StopRepeat();
            } else {
                Notify(ScrollNotification::LineDown);
            }
            break;
        case ScrollPart::PageBefore:
        case ScrollPart::PageAfter: {
            // Stop once the thumb has reached the pointer, and also once it has jumped past it:
            // a page step can move the thumb further than its own length.
            const ScrollSpan thumb = Geometry(ThumbRule::HitTest).thumb;
            const int along = Along(pointer);
            const bool before = pressedPart == ScrollPart::PageBefore;
            // Example with thumb [18,42): PageAfter pressed at 60 pages down until the thumb's end
            // passes 60. PageBefore pressed at 12 pages up until the thumb's begin is at or before
            // 12.
            if (before ? along >= thumb.begin : along < thumb.end) {
                StopRepeat();
            } else {
                Notify(before ? ScrollNotification::PageUp : ScrollNotification::PageDown);
            }
            break;
        }
        case ScrollPart::Thumb:
        case ScrollPart::None:
            break;
    }
}

void CSkinScrollBar::StopRepeat() {
    timer->Stop();
    repeating = false;
}

// A drag position comes from the start position and the whole pointer offset since the press, not
// from the last move, so rounding does not build up. An unchanged position emits nothing.
void CSkinScrollBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (dragging) {
        pointer = at;
        const int next = DraggedThumbPosition(Length(), Thickness(), info, dragStartPosition,
                                              Along(at) - Along(dragStart));
        if (next == info.trackPosition) return;
        info.trackPosition = next;
        update();
        Notify(ScrollNotification::ThumbTrack, next);
        return;
    }
    if (pressedPart != ScrollPart::None) {
        pointer = at;
        // Repainting happens only when the pointer crosses the held part's edge.
        const bool away = HitTest(at) != pressedPart;
        if (away != outside) {
            outside = away;
            update();
        }
        return;
    }
    // Hover is followed only when nothing is held.
    UpdateHover(HitTest(at));
}

void CSkinScrollBar::UpdateHover(ScrollPart part) {
    if (part == hoverPart) return;
    hoverPart = part;
    update();
}

void CSkinScrollBar::leaveEvent(QEvent* /*event*/) { UpdateHover(ScrollPart::None); }

// A release with no drag or held part returns without repainting. Otherwise the hover is
// recomputed, since it was not followed during the press.
void CSkinScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    if (dragging) {
        dragging = false;
        // The owner reads the track position while it handles this.
        Notify(ScrollNotification::ThumbPosition, info.trackPosition);
        // Resetting to -1 after the notification makes the thumb draw at info.position again.
        info.trackPosition = -1;
    } else if (pressedPart != ScrollPart::None) {
        StopRepeat();
        pressedPart = ScrollPart::None;
        outside = false;
    } else {
        return;
    }
    hoverPart = HitTest(at);
    update();
}

// Qt delivers the second press of a double click as this event alone; like the platform's bars
// of old, it does nothing, so a quick second click on an arrow is not a second step.
void CSkinScrollBar::mouseDoubleClickEvent(QMouseEvent* /*event*/) {}

}  // namespace jq5m
