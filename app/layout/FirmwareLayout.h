#pragma once

// The firmware update dialog's items and its two read-only text boxes.

#include <array>
#include <cstdint>

#include "layout/DialogLayout.h"

namespace jq5m::layout {

inline constexpr int kFirmwareVersionBoxControlId = 1001;
inline constexpr Rect kFirmwareVersionBoxRect{44, 78, 206, 96};
inline constexpr int kFirmwarePathBoxControlId = 1002;
inline constexpr Rect kFirmwarePathBoxRect{112, 116, 255, 135};

// Both the copy of the filled bar (290 pixels at 100 %) and the repaint on each progress
// step cover exactly this rectangle.
inline constexpr Rect kFirmwareBarRect{40, 150, 330, 172};

// Same frame as the progress dialog: both open over the main window and share a look.
inline constexpr int kFirmwareWidth = 374;
inline constexpr int kFirmwareHeight = 260;

inline constexpr std::array<Item, 14> kFirmwareItems{{
    {.id = 89, .rect = {332, 9, 355, 45}, .look = Look::IconButton, .glyph = Glyph::Close},
    {.id = 90, .rect = {220, 70, 333, 100}, .look = Look::Button},
    {.id = 91, .rect = {270, 108, 333, 140}, .look = Look::Button},
    {.id = 92, .rect = {47, 201, 129, 235}, .look = Look::Button},
    {.id = 93, .rect = {237, 201, 327, 235}, .look = Look::Button},
    {.id = 187, .rect = {42, 116, 119, 135}, .isText = true, .zh = "载入文件：", .en = "File"},
    {.id = 188,
     .rect = {100, 13, 266, 45},
     .isText = true,
     .zh = "键盘固件升级",
     .en = "Firmware Update"},
    {.id = 190,
     .rect = {220, 76, 333, 100},
     .isText = true,
     .zh = "获取固件版本",
     .en = "Get Version"},
    {.id = 191, .rect = {270, 116, 333, 138}, .isText = true, .zh = "打开", .en = "Open"},
    {.id = 192, .rect = {47, 209, 129, 235}, .isText = true, .zh = "更新", .en = "Update"},
    {.id = 193, .rect = {237, 209, 327, 235}, .isText = true, .zh = "取消", .en = "Cancel"},
    // Drawn only; id -1 keeps them out of hit testing and painting.
    {.rect = kFirmwareBarRect, .look = Look::Bar},
    {.rect = kFirmwareVersionBoxRect, .look = Look::Well},
    {.rect = kFirmwarePathBoxRect, .look = Look::Well},
}};

inline constexpr DialogLayout kFirmwareLayout{"firmware", kFirmwareWidth,  kFirmwareHeight,
                                              0xFF0000,   {128, 129, 130}, kFirmwareItems};

}  // namespace jq5m::layout
