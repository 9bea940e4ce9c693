#pragma once

// The backlight settings dialog's buttons and captions. Its 84 keys follow these items, with
// the backlight rectangles of KeyTable.h.

#include <array>
#include <cstdint>

#include "layout/DialogLayout.h"

namespace jq5m::layout {

// Both backlight dialogs share the key colour and the keyboard's place on their pictures.
inline constexpr std::uint32_t kBacklightColourKey = 0x0103FF;

// The backlight settings dialog's item ids. The captions share their buttons' ids; the keys are
// KeyItemId(key number) of KeyTable.h.
namespace backlight {
enum ItemId : int {
    kClose = 88,
    kTitle = kClose,  // the title caption shares the close button's id
    kRead = 89,
    kDefault = 90,  // all keys black
    kWrite = 91,
    kCancel = 92,
    kOk = 94,
    kSetAll = 95,
    kMultiKey = 97,
};
}  // namespace backlight

// The keys span x 82..777 and the buttons 73..790, centred near x 430: 860 keeps them
// centred and the close button 22 pixels from the right edge. The button row ends at
// y 454; 26 pixels below it hold the rounded corners.
inline constexpr int kBacklightWidth = 860;
inline constexpr int kBacklightHeight = 480;

inline constexpr std::array<Item, 16> kBacklightItems{{
    {.id = backlight::kClose,
     .rect = {818, 12, 838, 32},
     .look = Look::IconButton,
     .glyph = Glyph::Close},
    {.id = backlight::kRead, .rect = {388, 420, 473, 454}, .look = Look::Button},
    {.id = backlight::kDefault, .rect = {73, 420, 158, 454}, .look = Look::Button},
    {.id = backlight::kWrite, .rect = {493, 420, 578, 454}, .look = Look::Button},
    {.id = backlight::kCancel, .rect = {703, 420, 788, 454}, .look = Look::Button},
    {.id = backlight::kOk, .rect = {598, 420, 683, 454}, .look = Look::Button},
    {.id = backlight::kSetAll, .rect = {178, 420, 263, 454}, .look = Look::Button},
    {.id = backlight::kMultiKey, .rect = {283, 420, 368, 454}, .look = Look::Button},

    {.id = backlight::kTitle,
     .rect = {350, 13, 502, 45},
     .isText = true,
     .zh = "背光设置面板",
     .en = "BackLight Settings"},
    {.id = backlight::kRead,
     .rect = {393, 428, 475, 454},
     .isText = true,
     .zh = "读取背光",
     .en = "Read"},
    {.id = backlight::kDefault,
     .rect = {78, 428, 160, 454},
     .isText = true,
     .zh = "恢复默认",
     .en = "Default"},
    {.id = backlight::kWrite,
     .rect = {498, 428, 580, 454},
     .isText = true,
     .zh = "写入背光",
     .en = "Write"},
    {.id = backlight::kCancel,
     .rect = {708, 428, 790, 454},
     .isText = true,
     .zh = "取消",
     .en = "Cancel"},
    {.id = backlight::kOk, .rect = {603, 428, 685, 454}, .isText = true, .zh = "确定", .en = "OK"},
    {.id = backlight::kSetAll,
     .rect = {183, 428, 265, 454},
     .isText = true,
     .zh = "全域设置",
     .en = "Set All"},
    {.id = backlight::kMultiKey,
     .rect = {288, 428, 370, 454},
     .isText = true,
     .zh = "多键设置",
     .en = "Multi Key"},
}};

static_assert(IdsUnique(kBacklightItems, ItemKind::Clickable));
static_assert(IdsUnique(kBacklightItems, ItemKind::Caption));
static_assert(HasItems(kBacklightItems,
                       {backlight::kClose, backlight::kRead, backlight::kDefault, backlight::kWrite,
                        backlight::kCancel, backlight::kOk, backlight::kSetAll,
                        backlight::kMultiKey},
                       ItemKind::Clickable));
static_assert(HasItems(kBacklightItems,
                       {backlight::kTitle, backlight::kRead, backlight::kDefault, backlight::kWrite,
                        backlight::kCancel, backlight::kOk, backlight::kSetAll,
                        backlight::kMultiKey},
                       ItemKind::Caption));

// No pressed-state picture: only hover copies.
inline constexpr DialogLayout kBacklightLayout{"backlight",      kBacklightWidth,
                                               kBacklightHeight, kBacklightColourKey,
                                               {131, 132, 0},    kBacklightItems};

}  // namespace jq5m::layout
