/*
 * Does the skinned bar's arithmetic: the scrollable range, the positions that notifications and
 * drags lead to, range changes, and the split of the bar's length into five adjacent half-open
 * spans. Sums and products of the unchecked ScrollInfo fields are worked in 64 bits and saturated
 * back to int. ComputeScrollGeometry is the shared base, reused by DraggedThumbPosition and by the
 * widget's hit testing and painting.
 */
#include "keymap/ScrollBarGeometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace jq5m {

namespace {

// The owner's values are unchecked, so sums and products are taken wide and brought back.
int Saturated(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Example: minimum 0, maximum 28 and page 9 give 20. The result is zero or negative when the page
// holds every line.
std::int64_t Range(const ScrollInfo& info) {
    return std::int64_t{info.maximum} - info.minimum - info.page + 1;
}

}  // namespace

int LastScrollPosition(const ScrollInfo& info) {
    // With minimum 0, maximum 8 and page 9, the range is 0, so the last position is 0.
    return Saturated(std::max<std::int64_t>(Range(info), info.minimum));
}

int ScrolledPosition(const ScrollInfo& info, ScrollNotification code, int thumbPosition) {
    // ThumbPosition leaves the position as it is. Example: position 19 and PageDown with page 9
    // gives 28, which min cuts to range 20.
    std::int64_t next = info.position;
    switch (code) {
        case ScrollNotification::LineUp:
            next -= 1;
            break;
        case ScrollNotification::LineDown:
            next += 1;
            break;
        case ScrollNotification::PageUp:
            next -= info.page;
            break;
        case ScrollNotification::PageDown:
            next += info.page;
            break;
        case ScrollNotification::ThumbTrack:
            next = thumbPosition;
            break;
        case ScrollNotification::ThumbPosition:
            break;
    }
    // The upper bound is applied first, so when the range is below the minimum, the minimum wins.
    next = std::min<std::int64_t>(next, Range(info));
    return Saturated(std::max<std::int64_t>(next, info.minimum));
}

// Example: maximum 28 with delta -29 gives -1, so maximum becomes page - 1 = 8. The range is then
// 0, and the position drops to 0.
ScrollInfo AdjustedRange(ScrollInfo info, int delta) {
    std::int64_t maximum = std::int64_t{info.maximum} + delta;
    if (maximum < 0) maximum = std::int64_t{info.page} - 1;
    info.maximum = Saturated(maximum);
    // The clamp uses the range computed from the new maximum.
    info.position = std::max(std::min(info.position, Saturated(Range(info))), info.minimum);
    // Only these groups are flagged, so SetScrollInfo applies them and leaves trackPosition alone.
    info.fields = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPosition;
    return info;
}

// None gives an empty span, which Contains never matches.
ScrollSpan ScrollGeometry::Span(ScrollPart part) const {
    switch (part) {
        case ScrollPart::BackArrow:
            return backArrow;
        case ScrollPart::ForwardArrow:
            return forwardArrow;
        case ScrollPart::PageBefore:
            return pageBefore;
        case ScrollPart::PageAfter:
            return pageAfter;
        case ScrollPart::Thumb:
            return thumb;
        case ScrollPart::None:
            break;
    }
    return {};
}

// Spans are half-open and placed end to end, and a zero-length span holds nothing. So points at or
// past the length, like negative ones, hit no part.
ScrollPart ScrollGeometry::PartAt(int along) const {
    if (along < 0) return ScrollPart::None;
    for (const ScrollPart part : {ScrollPart::BackArrow, ScrollPart::PageBefore, ScrollPart::Thumb,
                                  ScrollPart::PageAfter, ScrollPart::ForwardArrow}) {
        if (Span(part).Contains(along)) return part;
    }
    return ScrollPart::None;
}

// Example: length 100, thickness 10, range 0..28 and page 9 give track 80 and 29 lines. The thumb
// is 9*80/29 = 24 and travel is 56; position 3 gives offset 3*56/20 = 8. Spans: back [0,10), page
// before [10,18), thumb [18,42), page after [42,90), forward [90,100).
ScrollGeometry ComputeScrollGeometry(int length, int thickness, const ScrollInfo& info,
                                     ThumbRule rule) {
    ScrollGeometry g;
    g.length = std::max(length, 0);
    g.thickness = std::max(thickness, 0);
    const int track = std::max(g.length - 2 * g.thickness, 0);
    const std::int64_t range = Range(info);
    const std::int64_t lines = std::int64_t{info.maximum} - info.minimum + 1;
    g.track = track;
    g.range = Saturated(range);

    int thumb = 0;
    const bool thumbShown = rule == ThumbRule::HitTest || range > 0;
    // Below kMinimumThumbLength of track there is no thumb, so its span has zero length.
    if (track >= kMinimumThumbLength && thumbShown && lines > 0) {
        // A page larger than the list would give a thumb longer than the track.
        thumb = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{info.page} * track / lines,
                                                          kMinimumThumbLength, track));
    }
    // A bar too short for two full arrows splits its length between them.
    const int arrow = track == 0 ? g.length / 2 : g.thickness;
    const int travel = track - thumb;
    // With no range, the offset is half the travel, so the thumb sits centred.
    const int shown = info.trackPosition != -1 ? info.trackPosition : info.position;
    // A position outside minimum .. range (the owner sets them unchecked) must not draw the
    // thumb over an arrow.
    const int offset = range <= 0 ? travel / 2
                                  : static_cast<int>(std::clamp<std::int64_t>(
                                        std::int64_t{shown} * travel / range, 0, travel));

    // Each span begins where the previous one ends, so the five spans cover the whole length in
    // order.
    g.backArrow = {0, arrow};
    g.pageBefore = {arrow, arrow + offset};
    g.thumb = {arrow + offset, arrow + offset + thumb};
    g.pageAfter = {arrow + offset + thumb, g.length - arrow};
    g.forwardArrow = {g.length - arrow, g.length};
    return g;
}

// The HitTest rule is used so a drag that started on the thumb over an empty range still has a
// thumb to measure. Example with the geometry above: travel 56 and range 20, so a 14-pixel drag
// from 3 gives 3 + 14*20/56 = 8.
int DraggedThumbPosition(int length, int thickness, const ScrollInfo& info, int startPosition,
                         int delta) {
    const ScrollGeometry g = ComputeScrollGeometry(length, thickness, info, ThumbRule::HitTest);
    const int travel = g.track - g.thumb.Length();
    std::int64_t position = startPosition;
    // A thumb that fills its track, or an empty range, has nowhere to go.
    if (travel > 0 && g.range > 0) position += std::int64_t{delta} * g.range / travel;
    position = std::min<std::int64_t>(position, LastScrollPosition(info));
    position = std::max<std::int64_t>(position, info.minimum);
    // Both clamp bounds are ints, so this cast is exact.
    return static_cast<int>(position);
}

}  // namespace jq5m
