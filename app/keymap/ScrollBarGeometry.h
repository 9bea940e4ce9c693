#pragma once

// Where the skinned scroll bar's parts lie along its axis, worked out from its length,
// thickness and scroll information. Qt-free, so the bar, its tests and the screenshot code
// share one answer.

#include <cstdint>

namespace jq5m {

// What the bar tells its owner; the numbers are the platform's scroll notification codes.
enum class ScrollNotification : int {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
};

// Each part carries the number of the notification it sends.
enum class ScrollPart : int {
    None = -1,
    BackArrow = static_cast<int>(ScrollNotification::LineUp),       // up or left
    ForwardArrow = static_cast<int>(ScrollNotification::LineDown),  // down or right
    PageBefore = static_cast<int>(ScrollNotification::PageUp),
    PageAfter = static_cast<int>(ScrollNotification::PageDown),
    Thumb = static_cast<int>(ScrollNotification::ThumbTrack),
};

// The owner's view of the bar, set and read field group by field group. Nothing is clamped
// on the way in: the owner decides what its positions mean.
struct ScrollInfo {
    static constexpr unsigned kRange = 0x1;  // minimum and maximum
    static constexpr unsigned kPage = 0x2;
    static constexpr unsigned kPosition = 0x4;
    static constexpr unsigned kTrackPosition = 0x10;  // read only
    static constexpr unsigned kAll = kRange | kPage | kPosition | kTrackPosition;

    unsigned fields = 0;
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
    int trackPosition = -1;  // the dragged thumb's position, -1 while nothing is dragged
};

// The highest position the thumb can stand for: maximum - minimum - page + 1, never below the
// minimum. A drag and AdjustRange clamp to it, and the forward arrow stops repeating there
// (the maximum itself is out of reach whenever the page holds more than one line).
int LastScrollPosition(const ScrollInfo& info);

// The owner's lists grow and shrink by `delta` lines: the maximum moves by delta, an emptied
// list keeps page - 1 (so it has no range), and the position is clamped into what is left.
ScrollInfo AdjustedRange(ScrollInfo info, int delta);

// Where a notification moves the position: a line or a page from it, or to the dragged thumb's
// position; clamped to minimum .. LastScrollPosition.
int ScrolledPosition(const ScrollInfo& info, ScrollNotification code, int thumbPosition);

// Pixels along the bar's axis, [begin, end).
struct ScrollSpan {
    int begin = 0;
    int end = 0;

    int Length() const { return end - begin; }
    bool Contains(int along) const { return along >= begin && along < end; }
};

// The hit test keeps a thumb over an empty range, so a press there starts a (still) drag
// instead of paging; the drawing shows none.
enum class ThumbRule : std::uint8_t { Drawn, HitTest };

inline constexpr int kMinimumThumbLength = 6;

struct ScrollGeometry {
    int length = 0;     // along the axis
    int thickness = 0;  // across it; every part spans all of it
    int track = 0;      // between the arrows
    int range = 0;      // maximum - minimum - page + 1; nothing to scroll when not positive
    ScrollSpan backArrow;
    ScrollSpan pageBefore;
    ScrollSpan thumb;  // empty when there is no thumb
    ScrollSpan pageAfter;
    ScrollSpan forwardArrow;

    ScrollSpan Span(ScrollPart part) const;
    // First part, in order back arrow, page before, thumb, page after, forward arrow, whose
    // span holds `along`.
    ScrollPart PartAt(int along) const;
};

// The thumb stands at info.trackPosition while dragged, else at info.position. `thickness` is
// the bar's extent across its axis: the arrows are as long as the bar is thick, so a bar the
// owner scaled keeps square arrows and everything scales with it.
ScrollGeometry ComputeScrollGeometry(int length, int thickness, const ScrollInfo& info,
                                     ThumbRule rule);

// The position a thumb drag `delta` pixels long from `startPosition` stands for, clamped to
// minimum .. LastScrollPosition.
int DraggedThumbPosition(int length, int thickness, const ScrollInfo& info, int startPosition,
                         int delta);

}  // namespace jq5m
