#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

#include "keymap/ScrollBarGeometry.h"

namespace jq5m {

// Holding an arrow or page area: one step at once, the next after the delay, then one per
// interval.
inline constexpr int kScrollRepeatDelayMs = 500;
inline constexpr int kScrollRepeatIntervalMs = 100;

// The timer behind press-and-hold. The bar owns a QTimer-based one; tests install one they
// fire by hand.
class ScrollRepeatTimer {
  public:
    virtual ~ScrollRepeatTimer() = default;
    // Calls onTick every intervalMs until Stop(); starting again replaces what runs.
    virtual void Start(int intervalMs, std::function<void()> onTick) = 0;
    virtual void Stop() = 0;
};

// Where a part of the geometry lies in the bar's own coordinates; empty for a part that has
// no pixels (no thumb, ScrollPart::None).
QRect ScrollPartRect(const ScrollGeometry& geometry, ScrollPart part, Qt::Orientation orientation);

// A scroll bar drawn from one skin picture (9 x 3 square cells: columns 0..3 for vertical
// bars, 4..7 for horizontal ones; rows normal, hover, pressed). It keeps the owner's scroll
// information unchecked and reports what the user does through Scrolled(); the owner moves
// its list and sets the new position.
class CSkinScrollBar : public QWidget {
    Q_OBJECT

  public:
    explicit CSkinScrollBar(Qt::Orientation axis = Qt::Vertical, QWidget* parent = nullptr);
    ~CSkinScrollBar() override;

    // Borrowed; null draws nothing. The cell is width / 9, and the bar becomes one cell thick,
    // keeping its place and length. An owner that scales the bar afterwards gets the cells
    // stretched.
    void SetSkin(const QImage* skin);
    const QImage* Skin() const { return skin; }
    int Cell() const { return cell; }

    Qt::Orientation Orientation() const { return orientation; }

    // Takes the field groups named in info.fields; with redraw, repaints. Always true.
    bool SetScrollInfo(const ScrollInfo& info, bool redraw = true);
    // Fills the field groups named in info.fields. Always true.
    bool GetScrollInfo(ScrollInfo& info) const;
    // Every field.
    ScrollInfo Info() const;

    // Grows or shrinks the range by delta lines (see AdjustedRange) and repaints.
    void AdjustRange(int delta);

    // Along the axis: the bar's height when vertical, its width when horizontal.
    int Length() const;
    int Thickness() const;
    ScrollGeometry Geometry(ThumbRule rule = ThumbRule::Drawn) const;
    QRect PartRect(ScrollPart part, ThumbRule rule = ThumbRule::Drawn) const;
    // The part under a point in the bar's coordinates; None off the bar.
    ScrollPart HitTest(QPoint point) const;

    ScrollPart HoverPart() const { return hoverPart; }
    ScrollPart PressedPart() const { return pressedPart; }
    bool IsDragging() const { return dragging; }
    bool IsRepeating() const { return repeating; }

    void SetRepeatTimer(std::unique_ptr<ScrollRepeatTimer> timer);

  signals:
    // position is the thumb's for ThumbTrack and ThumbPosition, 0 otherwise.
    void Scrolled(jq5m::ScrollNotification code, int position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    int Along(QPoint point) const;
    void Notify(ScrollNotification code, int position = 0);
    void OnDelayOver();
    void Step();
    void StopRepeat();
    void UpdateHover(ScrollPart part);

    Qt::Orientation orientation;
    const QImage* skin = nullptr;
    int cell = 0;
    ScrollInfo info;

    bool dragging = false;
    QPoint dragStart;
    int dragStartPosition = 0;
    ScrollPart pressedPart = ScrollPart::None;
    bool repeating = false;
    bool outside = false;
    ScrollPart hoverPart = ScrollPart::None;
    // Where the pointer was last seen while the button is held; the bar has the mouse grab
    // then, so this is where it is now.
    QPoint pointer;
    std::unique_ptr<ScrollRepeatTimer> timer;
};

}  // namespace jq5m
