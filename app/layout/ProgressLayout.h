#pragma once

// The progress dialog's items: close and cancel buttons, the warning, the title and the
// bar the dialog fills from its bar picture.

#include <array>
#include <cstdint>

#include "layout/DialogLayout.h"

namespace jq5m::layout {

// The progress dialog's item ids.
namespace progress {
enum ItemId : int {
    kClose = 89,
    kCancel = 93,
    kWarning = 187,  // keep the keyboard connected
    kTitle = 188,
    kCancelCaption = 193,
};
}  // namespace progress

// The dialog copies the filled bar from its pressed picture at this place, its width growing
// with the progress. The track is 300 pixels: a key write that reaches its last slot
// (progress 167) fills exactly 300; the single step of the other operations asks for 360,
// which the window clips to the track.
inline constexpr Rect kProgressBarRect{40, 150, 340, 172};

// The title is centred near x 183 and the buttons end at 355; 374 gives the left edge's
// 40 pixels on the right of the bar track and keeps the close button 19 pixels from the
// edge. The cancel button ends at y 235; 25 pixels below it hold the rounded corners.
inline constexpr int kProgressWidth = 374;
inline constexpr int kProgressHeight = 260;

inline constexpr std::array<Item, 6> kProgressItems{{
    {.id = progress::kClose,
     .rect = {332, 9, 355, 45},
     .look = Look::IconButton,
     .glyph = Glyph::Close},
    {.id = progress::kCancel, .rect = {237, 201, 327, 235}, .look = Look::Button},
    {.id = progress::kWarning,
     .rect = {42, 116, 333, 135},
     .isText = true,
     .zh = "正在读写键盘，请勿插拔！",
     .en = "Keep the keyboard connected!"},
    {.id = progress::kTitle,
     .rect = {100, 13, 266, 45},
     .isText = true,
     .zh = "读写进度",
     .en = "Progress"},
    {.id = progress::kCancelCaption,
     .rect = {237, 209, 327, 235},
     .isText = true,
     .zh = "取消",
     .en = "Cancel"},
    // Drawn only; id -1 keeps it out of hit testing and painting.
    {.rect = kProgressBarRect, .look = Look::Bar},
}};

static_assert(IdsUnique(kProgressItems, ItemKind::Clickable));
static_assert(IdsUnique(kProgressItems, ItemKind::Caption));
static_assert(HasItems(kProgressItems, {progress::kClose, progress::kCancel}, ItemKind::Clickable));
static_assert(HasItems(kProgressItems,
                       {progress::kWarning, progress::kTitle, progress::kCancelCaption},
                       ItemKind::Caption));

inline constexpr DialogLayout kProgressLayout{"progress", kProgressWidth,  kProgressHeight,
                                              0xFF0000,   {139, 140, 141}, kProgressItems};

}  // namespace jq5m::layout
