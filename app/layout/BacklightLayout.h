#pragma once

// The backlight settings dialog's buttons and captions. Its 84 keys follow these items, with
// the backlight rectangles of KeyTable.h.

#include <array>
#include <cstdint>

#include "layout/DialogLayout.h"

namespace jq5m::layout {

// Both backlight dialogs share the key colour and the keyboard's place on their pictures.
inline constexpr std::uint32_t kBacklightColourKey = 0x0103FF;

// The keys span x 82..777 and the buttons 73..790, centred near x 430: 860 keeps them
// centred and the close button 22 pixels from the right edge. The button row ends at
// y 454; 26 pixels below it hold the rounded corners.
inline constexpr int kBacklightWidth = 860;
inline constexpr int kBacklightHeight = 480;

inline constexpr std::array<Item, 16> kBacklightItems{{
    {.id = 88, .rect = {818, 12, 838, 32}, .look = Look::IconButton, .glyph = Glyph::Close},
    {.id = 89, .rect = {388, 420, 473, 454}, .look = Look::Button},
    {.id = 90, .rect = {73, 420, 158, 454}, .look = Look::Button},
    {.id = 91, .rect = {493, 420, 578, 454}, .look = Look::Button},
    {.id = 92, .rect = {703, 420, 788, 454}, .look = Look::Button},
    {.id = 94, .rect = {598, 420, 683, 454}, .look = Look::Button},
    {.id = 95, .rect = {178, 420, 263, 454}, .look = Look::Button},
    {.id = 97, .rect = {283, 420, 368, 454}, .look = Look::Button},

    {.id = 88,
     .rect = {350, 13, 502, 45},
     .isText = true,
     .zh = "背光设置面板",
     .en = "BackLight Settings"},
    {.id = 89, .rect = {393, 428, 475, 454}, .isText = true, .zh = "读取背光", .en = "Read"},
    {.id = 90, .rect = {78, 428, 160, 454}, .isText = true, .zh = "恢复默认", .en = "Default"},
    {.id = 91, .rect = {498, 428, 580, 454}, .isText = true, .zh = "写入背光", .en = "Write"},
    {.id = 92, .rect = {708, 428, 790, 454}, .isText = true, .zh = "取消", .en = "Cancel"},
    {.id = 94, .rect = {603, 428, 685, 454}, .isText = true, .zh = "确定", .en = "OK"},
    {.id = 95, .rect = {183, 428, 265, 454}, .isText = true, .zh = "全域设置", .en = "Set All"},
    {.id = 97, .rect = {288, 428, 370, 454}, .isText = true, .zh = "多键设置", .en = "Multi Key"},
}};

// No pressed-state picture: only hover copies.
inline constexpr DialogLayout kBacklightLayout{"backlight",      kBacklightWidth,
                                               kBacklightHeight, kBacklightColourKey,
                                               {131, 132, 0},    kBacklightItems};

}  // namespace jq5m::layout
