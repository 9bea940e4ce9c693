#pragma once

// The multi-key colour dialog's close button, Set Color button and captions. Its 84 keys
// follow these items, with the backlight rectangles of KeyTable.h.

#include <array>

#include "layout/BacklightLayout.h"
#include "layout/DialogLayout.h"

namespace jq5m::layout {

// The multi-key colour dialog's item ids. The keys are KeyItemId(key number) of KeyTable.h.
namespace multi_key {
enum ItemId : int {
    kClose = 88,
    kTitle = kClose,  // the title caption shares the close button's id
    kSetColour = 97,  // its caption shares the id
};
}  // namespace multi_key

// The keys sit where they sit on the backlight dialog, so the same width keeps the close
// button 12 pixels from the right edge. Without a button row the keys, framed 2 pixels
// wider, end at y 391; 29 pixels below them hold the rounded corners.
inline constexpr int kMultiKeyWidth = kBacklightWidth;
inline constexpr int kMultiKeyHeight = 420;

inline constexpr std::array<Item, 4> kMultiKeyItems{{
    {.id = multi_key::kClose,
     .rect = {815, 9, 848, 45},
     .look = Look::IconButton,
     .glyph = Glyph::Close},
    {.id = multi_key::kSetColour, .rect = {350, 46, 502, 80}, .look = Look::Button},
    {.id = multi_key::kTitle,
     .rect = {350, 13, 502, 45},
     .isText = true,
     .zh = "多键设置面板",
     .en = "Set Multi Key"},
    {.id = multi_key::kSetColour,
     .rect = {355, 55, 502, 80},
     .isText = true,
     .zh = "设置",
     .en = "Set Color"},
}};

static_assert(IdsUnique(kMultiKeyItems, ItemKind::Clickable));
static_assert(IdsUnique(kMultiKeyItems, ItemKind::Caption));
static_assert(HasItems(kMultiKeyItems, {multi_key::kClose, multi_key::kSetColour},
                       ItemKind::Clickable));
static_assert(HasItems(kMultiKeyItems, {multi_key::kTitle, multi_key::kSetColour},
                       ItemKind::Caption));

// One picture serves for selected keys and for hover.
inline constexpr DialogLayout kMultiKeyLayout{"multi-key",         kMultiKeyWidth,  kMultiKeyHeight,
                                              kBacklightColourKey, {142, 143, 143}, kMultiKeyItems};

}  // namespace jq5m::layout
