#pragma once

// The firmware update dialog's items and its two read-only text boxes.

#include <array>
#include <cstdint>

#include "layout/DialogLayout.h"

namespace jq5m::layout {

// The firmware update dialog's item ids.
namespace firmware {
enum ItemId : int {
    kClose = 89,
    kGetVersion = 90,
    kOpenFile = 91,
    kUpdate = 92,
    kCancel = 93,
    kFileLabel = 187,  // beside the path box
    kTitle = 188,
    kGetVersionCaption = 190,
    kOpenFileCaption = 191,
    kUpdateCaption = 192,
    kCancelCaption = 193,
};
}  // namespace firmware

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
    {.id = firmware::kClose,
     .rect = {332, 9, 355, 45},
     .look = Look::IconButton,
     .glyph = Glyph::Close},
    {.id = firmware::kGetVersion, .rect = {220, 70, 333, 100}, .look = Look::Button},
    {.id = firmware::kOpenFile, .rect = {270, 108, 333, 140}, .look = Look::Button},
    {.id = firmware::kUpdate, .rect = {47, 201, 129, 235}, .look = Look::Button},
    {.id = firmware::kCancel, .rect = {237, 201, 327, 235}, .look = Look::Button},
    {.id = firmware::kFileLabel,
     .rect = {42, 116, 119, 135},
     .isText = true,
     .zh = "载入文件：",
     .en = "File"},
    {.id = firmware::kTitle,
     .rect = {100, 13, 266, 45},
     .isText = true,
     .zh = "键盘固件升级",
     .en = "Firmware Update"},
    {.id = firmware::kGetVersionCaption,
     .rect = {220, 76, 333, 100},
     .isText = true,
     .zh = "获取固件版本",
     .en = "Get Version"},
    {.id = firmware::kOpenFileCaption,
     .rect = {270, 116, 333, 138},
     .isText = true,
     .zh = "打开",
     .en = "Open"},
    {.id = firmware::kUpdateCaption,
     .rect = {47, 209, 129, 235},
     .isText = true,
     .zh = "更新",
     .en = "Update"},
    {.id = firmware::kCancelCaption,
     .rect = {237, 209, 327, 235},
     .isText = true,
     .zh = "取消",
     .en = "Cancel"},
    // Drawn only; id -1 keeps them out of hit testing and painting.
    {.rect = kFirmwareBarRect, .look = Look::Bar},
    {.rect = kFirmwareVersionBoxRect, .look = Look::Well},
    {.rect = kFirmwarePathBoxRect, .look = Look::Well},
}};

static_assert(IdsUnique(kFirmwareItems, ItemKind::Clickable));
static_assert(IdsUnique(kFirmwareItems, ItemKind::Caption));
static_assert(HasItems(kFirmwareItems,
                       {firmware::kClose, firmware::kGetVersion, firmware::kOpenFile,
                        firmware::kUpdate, firmware::kCancel},
                       ItemKind::Clickable));
static_assert(HasItems(kFirmwareItems,
                       {firmware::kFileLabel, firmware::kTitle, firmware::kGetVersionCaption,
                        firmware::kOpenFileCaption, firmware::kUpdateCaption,
                        firmware::kCancelCaption},
                       ItemKind::Caption));

inline constexpr DialogLayout kFirmwareLayout{"firmware", kFirmwareWidth,  kFirmwareHeight,
                                              0xFF0000,   {128, 129, 130}, kFirmwareItems};

}  // namespace jq5m::layout
