#pragma once

// The key assignment editor's 213 items on its seven pages, its child controls and pictures.
// The dialog fills its array from kKeyMapItems in this order; the picture generator draws each
// page from the same rows, so every button, icon and list sits under its item.
//
// For the items that carry a device code (pages 4..7) `zh` / `en` hold the tooltip; their
// labels are never drawn. Page 5 rows and page 7 buttons get window captions on top, so they
// are plain buttons without a legend.
//
// Qt-free on purpose: the picture generator and the tests include it without the windows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "layout/DialogLayout.h"

namespace jq5m::layout {

inline constexpr int kKeyMapItemArraySize = 214;
inline constexpr int kKeyMapItemCount = 213;  // the last slot keeps id -1
inline constexpr int kKeyMapPageCount = 7;
inline constexpr int kKeyMapFunctionPage = 6;
inline constexpr std::uint32_t kKeyMapColourKey = 0xFF0000;

// The title caption spans x 1..573 and the "times" / "ms" captions of page 2 reach x 580; 584
// keeps the close button (right 565) 19 pixels in, clear of the 16-pixel corner rounding, and
// the tabs as far from the right edge as from the left. The button row ends at y 353; 11 rows
// below it mirror the close button's 10 above.
inline constexpr int kKeyMapWidth = 584;
inline constexpr int kKeyMapHeight = 364;

// An id below 100 is on every page (page 0 here), an id n of 100 or more on page n / 100.
constexpr int KeyMapPageOf(int id) { return id < 100 ? 0 : id / 100; }
constexpr bool IsOnKeyMapPage(int id, int page) { return id > 0 && (id < 100 || id / 100 == page); }

inline constexpr int kKeyMapFirstTabId = 90;  // tabs 90..96 show pages 1..7

struct KeyMapItemRange {
    int first;  // array index
    int count;
};

// Where each page's items lie in kKeyMapItems: [0] those of every page, [p] page p's.
inline constexpr std::array<KeyMapItemRange, kKeyMapPageCount + 1> kKeyMapPageItems{{
    {0, 24},
    {24, 32},
    {56, 40},
    {96, 30},
    {126, 20},
    {146, 26},
    {172, 35},
    {207, 6},
}};

struct KeyMapIdRange {
    int first;
    int last;  // inclusive
};

// The selectable items of the code pages 4..7; each carries the device code it assigns.
inline constexpr std::array<KeyMapIdRange, 4> kKeyMapCodeItemIds{{
    {401, 418},
    {502, 514},
    {600, 633},
    {701, 703},
}};

inline constexpr std::uint32_t kKeyMapOnColour = 0x00FF00;  // chosen radio caption, "Stop Rec"

// clang-format off
inline constexpr std::array<Item, kKeyMapItemCount> kKeyMapItems{{
    // Every page.
    {.id = 87, .rect = {33, 320, 117, 353}, .look = Look::Button},
    {.id = 86, .rect = {130, 320, 212, 353}, .look = Look::Button},
    {.id = 88, .rect = {365, 320, 449, 353}, .look = Look::Button},
    {.id = 89, .rect = {462, 320, 544, 353}, .look = Look::Button},
    {.id = 90, .rect = {18, 48, 95, 80}, .look = Look::Tab},
    {.id = 91, .rect = {96, 48, 173, 80}, .look = Look::Tab},
    {.id = 92, .rect = {174, 48, 251, 80}, .look = Look::Tab},
    {.id = 93, .rect = {252, 48, 329, 80}, .look = Look::Tab},
    {.id = 94, .rect = {330, 48, 407, 80}, .look = Look::Tab},
    {.id = 95, .rect = {408, 48, 485, 80}, .look = Look::Tab},
    {.id = 96, .rect = {486, 48, 563, 80}, .look = Look::Tab},
    {.id = 97, .rect = {545, 10, 565, 30}, .look = Look::IconButton, .glyph = Glyph::Close},
    {.id = 40, .rect = {1, 12, 573, 33}, .isText = true, .zh = "按键设置面板", .en = "Key Settings"},
    {.id = 37, .rect = {37, 328, 117, 353}, .isText = true, .zh = "恢复默认", .en = "Default"},
    {.id = 41, .rect = {130, 328, 212, 353}, .isText = true, .zh = "清空配置", .en = "Clear"},
    {.id = 38, .rect = {365, 328, 449, 353}, .isText = true, .zh = "确定", .en = "OK"},
    {.id = 39, .rect = {462, 328, 544, 353}, .isText = true, .zh = "取消", .en = "Cancel"},
    {.id = 30, .rect = {18, 56, 95, 80}, .isText = true, .zh = "单/组合键", .en = "Single/Com"},
    {.id = 31, .rect = {96, 56, 173, 80}, .isText = true, .zh = "宏定义", .en = "Macro"},
    {.id = 32, .rect = {174, 56, 251, 80}, .isText = true, .zh = "模拟击键", .en = "Emulate"},
    {.id = 33, .rect = {252, 56, 329, 80}, .isText = true, .zh = "多媒体", .en = "Multimedia"},
    {.id = 34, .rect = {330, 56, 407, 80}, .isText = true, .zh = "鼠标", .en = "Mouse"},
    {.id = 35, .rect = {408, 56, 485, 80}, .isText = true, .zh = "操控键", .en = "Function"},
    {.id = 36, .rect = {486, 56, 563, 80}, .isText = true, .zh = "电源键", .en = "Power"},
    // Page 1: single key or combination.
    {.id = 101, .rect = {50, 100, 110, 125}, .look = Look::Radio, .active = true},
    {.id = 102, .rect = {210, 100, 275, 125}, .look = Look::Radio},
    {.id = 103, .rect = {45, 135, 160, 155}, .look = Look::Well},
    {.id = 104, .rect = {43, 204, 165, 238}, .look = Look::Button},
    {.id = 105, .rect = {220, 242, 280, 278}, .look = Look::Button},
    {.id = 106, .rect = {290, 242, 350, 278}, .look = Look::Button},
    {.id = 107, .rect = {375, 204, 525, 238}, .look = Look::Button},
    {.id = 108, .rect = {43, 242, 165, 278}, .look = Look::Button},
    {.id = 109, .rect = {375, 242, 525, 278}, .look = Look::Button},
    {.id = 121, .rect = {214, 136, 355, 151}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 122, .rect = {214, 152, 355, 167}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 123, .rect = {214, 168, 355, 183}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 124, .rect = {214, 184, 355, 199}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 125, .rect = {214, 200, 355, 215}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 126, .rect = {214, 216, 355, 231}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 141, .rect = {378, 136, 522, 151}, .fontIndex = 11, .isScaledText = true},
    {.id = 142, .rect = {378, 152, 522, 167}, .fontIndex = 11, .isScaledText = true},
    {.id = 143, .rect = {378, 168, 522, 183}, .fontIndex = 11, .isScaledText = true},
    {.id = 151, .rect = {70, 104, 130, 125}, .isText = true, .zh = "单键", .en = "Single",
     .activeTextColor = kKeyMapOnColour},
    {.id = 152, .rect = {230, 104, 275, 125}, .isText = true, .zh = "组合键", .en = "Combo",
     .activeTextColor = kKeyMapOnColour},
    {.id = 153, .rect = {45, 135, 160, 155}, .isText = true, .zh = "请输入一个单键：",
     .en = "Press a key:"},
    {.id = 154, .rect = {43, 212, 165, 238}, .isText = true, .zh = "开始录制", .en = "Record"},
    {.id = 155, .rect = {43, 212, 165, 238}, .isText = true, .zh = "停止录制", .en = "Stop Rec",
     .textColor = kKeyMapOnColour, .visible = false},
    {.id = 156, .rect = {220, 250, 280, 278}, .isText = true, .zh = "新建", .en = "New"},
    {.id = 157, .rect = {290, 250, 350, 278}, .isText = true, .zh = "删除", .en = "Delete"},
    // The single key's name, set at every paint.
    {.id = 158, .rect = {48, 166, 160, 188}, .isText = true},
    {.id = 159, .rect = {375, 212, 525, 238}, .isText = true, .zh = "开始录制", .en = "Record"},
    {.id = 160, .rect = {375, 212, 525, 238}, .isText = true, .zh = "停止录制", .en = "Stop Rec",
     .textColor = kKeyMapOnColour, .visible = false},
    {.id = 161, .rect = {214, 118, 355, 134}, .isText = true, .zh = "组合键列表", .en = "Combo List",
     .textFormat = 0},
    {.id = 162, .rect = {378, 118, 522, 134}, .isText = true, .zh = "录制框", .en = "Record List",
     .textFormat = 0},
    {.id = 163, .rect = {43, 250, 165, 278}, .isText = true, .zh = "虚拟键盘输入",
     .en = "Virtual Key Input"},
    {.id = 164, .rect = {375, 250, 525, 278}, .isText = true, .zh = "虚拟键盘输入",
     .en = "Virtual Key Input"},
    // Page 2: macro; recorder first, then the macro list.
    {.id = 201, .rect = {390, 115, 405, 130}, .look = Look::Radio},
    {.id = 203, .rect = {390, 175, 405, 190}, .look = Look::Radio},
    {.id = 207, .rect = {385, 215, 539, 248}, .look = Look::Button},
    {.id = 208, .rect = {390, 135, 405, 150}, .look = Look::Radio},
    {.id = 209, .rect = {390, 155, 405, 170}, .look = Look::Radio},
    {.id = 210, .rect = {390, 195, 405, 210}, .look = Look::Radio},
    {.id = 241, .rect = {213, 114, 355, 127}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 242, .rect = {213, 128, 355, 141}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 243, .rect = {213, 142, 355, 155}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 244, .rect = {213, 156, 355, 169}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 245, .rect = {213, 170, 355, 183}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 246, .rect = {213, 184, 355, 197}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 247, .rect = {213, 198, 355, 211}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 248, .rect = {213, 212, 355, 225}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 249, .rect = {213, 226, 355, 239}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 261, .rect = {407, 111, 475, 129}, .isText = true, .zh = "次数播放", .en = "Times Play",
     .textFormat = 0},
    {.id = 262, .rect = {407, 174, 475, 192}, .isText = true, .zh = "自动延时", .en = "Auto delay",
     .textFormat = 0},
    {.id = 267, .rect = {385, 224, 539, 248}, .isText = true, .zh = "开始录制", .en = "Record"},
    {.id = 268, .rect = {385, 224, 539, 248}, .isText = true, .zh = "停止录制", .en = "Stop Rec",
     .textColor = kKeyMapOnColour, .visible = false},
    {.id = 269, .rect = {230, 254, 539, 308}, .isText = true,
     .zh = "温馨提示：录制框中单击鼠标右键可插入鼠标功能\n"
           "录制框中选中延时参数并双击鼠标左键可对其编辑",
     .en = "Tip:Right of mouse click to insert mouse actions in\n"
           "record list. Select delay parameter and double click\n"
           "left of mouse to edit in record list.",
     .textFormat = 4},
    {.id = 271, .rect = {213, 95, 355, 111}, .isText = true, .zh = "录制框", .en = "Record List",
     .textFormat = 0},
    {.id = 272, .rect = {407, 132, 570, 150}, .isText = true, .zh = "按下播放，释放停止",
     .en = "Press play, release stop", .textFormat = 0},
    {.id = 273, .rect = {407, 153, 520, 171}, .isText = true, .zh = "按键开/关播放",
     .en = "Press to play/stop", .textFormat = 0},
    {.id = 274, .rect = {407, 195, 510, 213}, .isText = true, .zh = "记录延时", .en = "Record delay",
     .textFormat = 0},
    {.id = 275, .rect = {522, 111, 580, 129}, .isText = true, .zh = "次", .en = "times",
     .textFormat = 0},
    {.id = 262, .rect = {522, 174, 580, 192}, .isText = true, .zh = "毫秒", .en = "ms",
     .textFormat = 0},
    {.id = 205, .rect = {45, 258, 105, 288}, .look = Look::Button},
    {.id = 206, .rect = {114, 258, 174, 288}, .look = Look::Button},
    {.id = 221, .rect = {37, 114, 178, 127}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 222, .rect = {37, 128, 178, 141}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 223, .rect = {37, 142, 178, 155}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 224, .rect = {37, 156, 178, 169}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 225, .rect = {37, 170, 178, 183}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 226, .rect = {37, 184, 178, 197}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 227, .rect = {37, 198, 178, 211}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 228, .rect = {37, 212, 178, 225}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 229, .rect = {37, 226, 178, 239}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 265, .rect = {45, 264, 105, 288}, .isText = true, .zh = "新建", .en = "New"},
    {.id = 266, .rect = {114, 264, 174, 288}, .isText = true, .zh = "删除", .en = "Remove"},
    {.id = 270, .rect = {37, 95, 178, 111}, .isText = true, .zh = "宏列表", .en = "Macro List",
     .textFormat = 0},
    // Page 3: emulation; recorder first, then the emulation list.
    {.id = 301, .rect = {383, 110, 467, 140}, .look = Look::Well},
    {.id = 302, .rect = {383, 150, 538, 176}, .look = Look::Button},
    {.id = 341, .rect = {213, 114, 355, 127}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 342, .rect = {213, 128, 355, 141}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 343, .rect = {213, 142, 355, 155}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 344, .rect = {213, 156, 355, 169}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 345, .rect = {213, 170, 355, 183}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 346, .rect = {213, 184, 355, 197}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 347, .rect = {213, 198, 355, 211}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 348, .rect = {213, 212, 355, 225}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 349, .rect = {213, 226, 355, 239}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 351, .rect = {387, 112, 447, 130}, .isText = true, .zh = "延时", .en = "Delay"},
    {.id = 352, .rect = {383, 154, 538, 176}, .isText = true, .zh = "开始录制", .en = "Record"},
    {.id = 353, .rect = {383, 154, 538, 176}, .isText = true, .zh = "停止录制", .en = "Stop Rec",
     .textColor = kKeyMapOnColour, .visible = false},
    {.id = 351, .rect = {510, 112, 550, 130}, .isText = true, .zh = "毫秒", .en = "ms"},
    {.id = 358, .rect = {213, 95, 355, 111}, .isText = true, .zh = "录制框", .en = "Record List",
     .textFormat = 0},
    {.id = 305, .rect = {45, 258, 105, 288}, .look = Look::Button},
    {.id = 306, .rect = {114, 258, 174, 288}, .look = Look::Button},
    {.id = 321, .rect = {37, 114, 178, 127}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 322, .rect = {37, 128, 178, 141}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 323, .rect = {37, 142, 178, 155}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 324, .rect = {37, 156, 178, 169}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 325, .rect = {37, 170, 178, 183}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 326, .rect = {37, 184, 178, 197}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 327, .rect = {37, 198, 178, 211}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 328, .rect = {37, 212, 178, 225}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 329, .rect = {37, 226, 178, 239}, .textFormat = 0, .fontIndex = 11,
     .isScaledText = true},
    {.id = 355, .rect = {45, 264, 105, 288}, .isText = true, .zh = "新建", .en = "New"},
    {.id = 356, .rect = {114, 264, 174, 288}, .isText = true, .zh = "删除", .en = "Remove"},
    {.id = 357, .rect = {37, 95, 178, 111}, .isText = true, .zh = "模拟击键列表", .en = "Emu List",
     .textFormat = 0},
    // Page 4: multimedia.
    {.id = 401, .rect = {46, 152, 81, 188}, .look = Look::CodeIcon, .zh = "播放器",
     .en = "Media Select", .code = 115, .legend = "Player", .glyph = Glyph::MediaSelect},
    {.id = 402, .rect = {96, 152, 131, 188}, .look = Look::CodeIcon, .zh = "播放/暂停",
     .en = "Play/Pause", .code = 111, .legend = "Play", .glyph = Glyph::PlayPause},
    {.id = 403, .rect = {146, 152, 181, 188}, .look = Look::CodeIcon, .zh = "停止", .en = "Stop",
     .code = 110, .legend = "Stop", .glyph = Glyph::Stop},
    {.id = 404, .rect = {196, 152, 231, 188}, .look = Look::CodeIcon, .zh = "下一首",
     .en = "Next Track", .code = 108, .legend = "Next", .glyph = Glyph::NextTrack},
    {.id = 405, .rect = {246, 152, 281, 188}, .look = Look::CodeIcon, .zh = "上一首",
     .en = "Previous Track", .code = 109, .legend = "Prev", .glyph = Glyph::PreviousTrack},
    {.id = 406, .rect = {296, 152, 331, 188}, .look = Look::CodeIcon, .zh = "音量减小",
     .en = "Volume Down", .code = 114, .legend = "Vol-", .glyph = Glyph::VolumeDown},
    {.id = 407, .rect = {346, 152, 381, 188}, .look = Look::CodeIcon, .zh = "音量加大",
     .en = "Volume Up", .code = 113, .legend = "Vol+", .glyph = Glyph::VolumeUp},
    {.id = 408, .rect = {396, 152, 431, 188}, .look = Look::CodeIcon, .zh = "静音", .en = "Mute",
     .code = 112, .legend = "Mute", .glyph = Glyph::Mute},
    {.id = 409, .rect = {46, 235, 81, 272}, .look = Look::CodeIcon, .zh = "后退", .en = "WWW Back",
     .code = 121, .legend = "Back", .glyph = Glyph::Back},
    {.id = 410, .rect = {96, 235, 131, 272}, .look = Look::CodeIcon, .zh = "前进",
     .en = "WWW Forward", .code = 122, .legend = "Fwd", .glyph = Glyph::Forward},
    {.id = 411, .rect = {146, 235, 181, 272}, .look = Look::CodeIcon, .zh = "停止", .en = "WWW Stop",
     .code = 123, .legend = "Stop", .glyph = Glyph::Stop},
    {.id = 412, .rect = {196, 235, 231, 272}, .look = Look::CodeIcon, .zh = "刷新",
     .en = "WWW Refresh", .code = 124, .legend = "Reload", .glyph = Glyph::Refresh},
    {.id = 413, .rect = {246, 235, 281, 272}, .look = Look::CodeIcon, .zh = "收藏夹",
     .en = "WWW Favorites", .code = 125, .legend = "Fav", .glyph = Glyph::Favourites},
    {.id = 414, .rect = {296, 235, 331, 272}, .look = Look::CodeIcon, .zh = "搜索",
     .en = "WWW Search", .code = 119, .legend = "Find", .glyph = Glyph::Search},
    {.id = 415, .rect = {346, 235, 381, 272}, .look = Look::CodeIcon, .zh = "邮件", .en = "E-mail",
     .code = 116, .legend = "Mail", .glyph = Glyph::Mail},
    {.id = 416, .rect = {396, 235, 431, 272}, .look = Look::CodeIcon, .zh = "主页", .en = "WWW Home",
     .code = 120, .legend = "Home", .glyph = Glyph::Home},
    {.id = 417, .rect = {446, 235, 481, 272}, .look = Look::CodeIcon, .zh = "资源管理器",
     .en = "My Computer", .code = 118, .legend = "PC", .glyph = Glyph::Computer},
    {.id = 418, .rect = {496, 235, 531, 272}, .look = Look::CodeIcon, .zh = "计算器",
     .en = "Calculator", .code = 117, .legend = "Calc", .glyph = Glyph::Calculator},
    {.id = 451, .rect = {46, 127, 167, 150}, .isText = true, .zh = "多媒体功能", .en = "Media Function",
     .textFormat = 0},
    {.id = 452, .rect = {46, 207, 167, 230}, .isText = true, .zh = "浏览器功能",
     .en = "Browser Function", .textFormat = 0},
    // Page 5: mouse; the rows, then their captions.
    {.id = 502, .rect = {37, 114, 140, 130}, .look = Look::Button, .code = 126,
     .glyph = Glyph::ArrowLeft},
    {.id = 503, .rect = {37, 131, 140, 147}, .look = Look::Button, .code = 127,
     .glyph = Glyph::ArrowRight},
    {.id = 504, .rect = {37, 148, 140, 164}, .look = Look::Button, .code = 128,
     .glyph = Glyph::ArrowUp},
    {.id = 505, .rect = {37, 165, 140, 181}, .look = Look::Button, .code = 129,
     .glyph = Glyph::ArrowDown},
    {.id = 506, .rect = {37, 182, 140, 198}, .look = Look::Button, .code = 130,
     .glyph = Glyph::MouseLeft},
    {.id = 507, .rect = {37, 199, 140, 215}, .look = Look::Button, .code = 131,
     .glyph = Glyph::MouseRight},
    {.id = 508, .rect = {37, 216, 140, 232}, .look = Look::Button, .code = 132,
     .glyph = Glyph::MouseMiddle},
    {.id = 509, .rect = {37, 233, 140, 249}, .look = Look::Button, .code = 133,
     .glyph = Glyph::WheelUp},
    {.id = 510, .rect = {37, 250, 140, 266}, .look = Look::Button, .code = 134,
     .glyph = Glyph::WheelDown},
    {.id = 511, .rect = {37, 267, 140, 283}, .look = Look::Button, .code = 199,
     .glyph = Glyph::MouseLeft},
    {.id = 512, .rect = {154, 114, 258, 130}, .look = Look::Button, .code = 158,
     .glyph = Glyph::Speed},
    {.id = 513, .rect = {154, 131, 258, 147}, .look = Look::Button, .code = 157,
     .glyph = Glyph::MouseMove},
    {.id = 514, .rect = {154, 148, 258, 164}, .look = Look::Button, .code = 173,
     .glyph = Glyph::Speed},
    {.id = 552, .rect = {37, 114, 140, 130}, .isText = true, .zh = "左移", .en = "Move Left"},
    {.id = 553, .rect = {37, 131, 140, 147}, .isText = true, .zh = "右移", .en = "Move Right"},
    {.id = 554, .rect = {37, 148, 140, 164}, .isText = true, .zh = "上移", .en = "Move Up"},
    {.id = 555, .rect = {37, 165, 140, 181}, .isText = true, .zh = "下移", .en = "Move Down"},
    {.id = 556, .rect = {37, 182, 140, 198}, .isText = true, .zh = "左键", .en = "Left Click"},
    {.id = 557, .rect = {37, 199, 140, 215}, .isText = true, .zh = "右键", .en = "Right Click"},
    {.id = 558, .rect = {37, 216, 140, 232}, .isText = true, .zh = "中键", .en = "Middle Click"},
    {.id = 559, .rect = {37, 233, 140, 249}, .isText = true, .zh = "滚轮前翻", .en = "Wheel Up"},
    {.id = 560, .rect = {37, 250, 140, 266}, .isText = true, .zh = "滚轮后翻", .en = "Wheel Down"},
    {.id = 561, .rect = {37, 267, 140, 283}, .isText = true, .zh = "左键双击",
     .en = "Left Double Click"},
    {.id = 562, .rect = {154, 114, 258, 130}, .isText = true, .zh = "单元时间", .en = "Uint Time"},
    {.id = 563, .rect = {154, 131, 258, 147}, .isText = true, .zh = "单元像素", .en = "Uint Pixel"},
    {.id = 564, .rect = {154, 148, 258, 164}, .isText = true, .zh = "首延迟", .en = "First Delay"},
    // Page 6: keyboard functions.
    {.id = 601, .rect = {31, 112, 67, 148}, .look = Look::CodeIcon, .zh = "蓝牙设备3",
     .en = "Bluetooth device3", .code = 170, .legend = "BT3", .glyph = Glyph::Bluetooth},
    {.id = 602, .rect = {79, 112, 115, 148}, .look = Look::CodeIcon, .zh = "蓝牙设备2",
     .en = "Bluetooth device2", .code = 169, .legend = "BT2", .glyph = Glyph::Bluetooth},
    {.id = 603, .rect = {127, 112, 163, 148}, .look = Look::CodeIcon, .zh = "蓝牙设备1",
     .en = "Bluetooth device1", .code = 168, .legend = "BT1", .glyph = Glyph::Bluetooth},
    {.id = 604, .rect = {175, 112, 211, 148}, .look = Look::CodeIcon, .zh = "有线/无线切换",
     .en = "Wire/Wireless Exchange", .code = 167, .legend = "RF", .glyph = Glyph::Wireless},
    {.id = 605, .rect = {223, 112, 259, 148}, .look = Look::CodeIcon, .zh = "按键触发行程切换",
     .en = "Adjust Trigger Point", .code = 149, .legend = "Trig", .glyph = Glyph::ArrowDown},
    {.id = 606, .rect = {271, 112, 307, 148}, .look = Look::CodeIcon, .zh = "按键扫描时间",
     .en = "Key Scan Peroid", .code = 177, .legend = "Scan", .glyph = Glyph::Speed},
    {.id = 607, .rect = {319, 112, 355, 148}, .look = Look::CodeIcon, .zh = "游戏模式",
     .en = "Game mode", .code = 171, .legend = "Game", .glyph = Glyph::Game},
    {.id = 608, .rect = {367, 112, 403, 148}, .look = Look::CodeIcon, .zh = "节能模式",
     .en = "ECO mode", .code = 172, .legend = "ECO", .glyph = Glyph::Eco},
    {.id = 609, .rect = {415, 112, 451, 148}, .look = Look::CodeIcon, .zh = "Win/Mac系统切换",
     .en = "Win/Mac System Exchange", .code = 155, .legend = "OS", .glyph = Glyph::Computer},
    {.id = 600, .rect = {462, 112, 498, 148}, .look = Look::CodeIcon, .zh = "蓝牙设备4",
     .en = "Bluetooth device4", .code = 180, .legend = "BT4", .glyph = Glyph::Bluetooth},
    {.id = 610, .rect = {508, 112, 544, 148}, .look = Look::CodeIcon, .zh = "蓝牙设备5",
     .en = "Bluetooth device5", .code = 181, .legend = "BT5", .glyph = Glyph::Bluetooth},
    {.id = 611, .rect = {31, 155, 67, 191}, .look = Look::CodeIcon, .zh = "锁Win", .en = "Win Lock",
     .code = 153, .legend = "Win", .glyph = Glyph::Lock},
    {.id = 612, .rect = {79, 155, 115, 191}, .look = Look::CodeIcon, .zh = "锁键盘",
     .en = "Keyboard Lock", .code = 150, .legend = "Keys", .glyph = Glyph::Lock},
    {.id = 613, .rect = {127, 155, 163, 191}, .look = Look::CodeIcon, .zh = "Up与右Shift共用",
     .en = "Up share with RightShift", .code = 151, .legend = "Up/Sft", .glyph = Glyph::ArrowUp},
    {.id = 614, .rect = {175, 155, 211, 191}, .look = Look::CodeIcon, .zh = "按键击打速率",
     .en = "Key Repeat Rate", .code = 174, .legend = "Rate", .glyph = Glyph::Speed},
    {.id = 615, .rect = {223, 155, 259, 191}, .look = Look::CodeIcon, .zh = "按键响应延迟",
     .en = "Key Response Delay", .code = 175, .legend = "Delay", .glyph = Glyph::Speed},
    {.id = 616, .rect = {271, 155, 307, 191}, .look = Look::CodeIcon, .zh = "左FN键,按键的3个层须同时设置",
     .en = "Left FN key,Key's 3 level must be set to LFN", .code = 166, .legend = "LFN",
     .glyph = Glyph::Keyboard},
    {.id = 617, .rect = {319, 155, 355, 191}, .look = Look::CodeIcon, .zh = "右FN键,按键的3个层须同时设置",
     .en = "Right FN key,Key's 3 level must be set to RFN", .code = 156, .legend = "RFN",
     .glyph = Glyph::Keyboard},
    {.id = 618, .rect = {367, 155, 403, 191}, .look = Look::CodeIcon, .zh = "可编程键盘",
     .en = "Programmable Keyboard", .code = 159, .legend = "Prog", .glyph = Glyph::Record},
    {.id = 619, .rect = {415, 155, 451, 191}, .look = Look::CodeIcon, .zh = "Caps/Ctrl切换",
     .en = "Caps/Ctrl Exchange", .code = 152, .legend = "Caps", .glyph = Glyph::Keyboard},
    {.id = 620, .rect = {462, 155, 498, 191}, .look = Look::CodeIcon, .zh = "USB回报率",
     .en = "USB Report Rate", .code = 176, .legend = "USB", .glyph = Glyph::Speed},
    {.id = 621, .rect = {31, 220, 67, 256}, .look = Look::CodeIcon, .zh = "演示", .en = "Demonstrate",
     .code = 137, .legend = "Demo", .glyph = Glyph::Backlight},
    {.id = 622, .rect = {95, 220, 131, 256}, .look = Look::CodeIcon, .zh = "流星雨",
     .en = "Star shower", .code = 138, .legend = "Star", .glyph = Glyph::Backlight},
    {.id = 623, .rect = {159, 220, 195, 256}, .look = Look::CodeIcon, .zh = "涟漪", .en = "Riffle",
     .code = 139, .legend = "Ripple", .glyph = Glyph::Backlight},
    {.id = 624, .rect = {223, 220, 259, 256}, .look = Look::CodeIcon, .zh = "背光亮度-",
     .en = "Backlight Lighteness-", .code = 144, .legend = "Lum-", .glyph = Glyph::Brightness},
    {.id = 625, .rect = {287, 220, 323, 256}, .look = Look::CodeIcon, .zh = "背光亮度+",
     .en = "Backlight Lighteness+", .code = 145, .legend = "Lum+", .glyph = Glyph::Brightness},
    {.id = 632, .rect = {351, 220, 387, 256}, .look = Look::CodeIcon, .zh = "演示暂停",
     .en = "Demo Stop", .code = 140, .legend = "Pause", .glyph = Glyph::Pause},
    {.id = 626, .rect = {31, 265, 67, 301}, .look = Look::CodeIcon, .zh = "背光开关",
     .en = "Backlight switch", .code = 135, .legend = "Light", .glyph = Glyph::Power},
    {.id = 627, .rect = {95, 265, 131, 301}, .look = Look::CodeIcon, .zh = "背光呼吸",
     .en = "Backlight Breathe", .code = 141, .legend = "Breath", .glyph = Glyph::Backlight},
    {.id = 628, .rect = {159, 265, 195, 301}, .look = Look::CodeIcon, .zh = "背光自定义",
     .en = "Backlight Macro", .code = 136, .legend = "Custom", .glyph = Glyph::Record},
    {.id = 629, .rect = {223, 265, 259, 301}, .look = Look::CodeIcon, .zh = "呼吸频率+",
     .en = "Breathe Frequence+", .code = 143, .legend = "Freq+", .glyph = Glyph::Plus},
    {.id = 630, .rect = {287, 265, 323, 301}, .look = Look::CodeIcon, .zh = "呼吸频率-",
     .en = "Breathe Frequence-", .code = 142, .legend = "Freq-", .glyph = Glyph::Minus},
    {.id = 631, .rect = {351, 265, 387, 301}, .look = Look::CodeIcon, .zh = "背景颜色切换",
     .en = "Back Color Exchange", .code = 148, .legend = "Color", .glyph = Glyph::Refresh},
    {.id = 651, .rect = {36, 92, 167, 150}, .isText = true, .zh = "按键功能", .en = "Key Function",
     .textFormat = 0},
    {.id = 652, .rect = {36, 200, 167, 230}, .isText = true, .zh = "背光功能",
     .en = "Backlight Function", .textFormat = 0},
    // Page 7: power; the buttons, then their captions.
    {.id = 701, .rect = {162, 160, 242, 190}, .look = Look::Button, .zh = "唤醒", .en = "WakeUp",
     .code = 75, .glyph = Glyph::WakeUp},
    {.id = 702, .rect = {251, 160, 331, 190}, .look = Look::Button, .zh = "睡眠", .en = "Sleep",
     .code = 76, .glyph = Glyph::Sleep},
    {.id = 703, .rect = {340, 160, 420, 190}, .look = Look::Button, .zh = "电源", .en = "Power",
     .code = 77, .glyph = Glyph::Power},
    {.id = 751, .rect = {162, 166, 242, 190}, .isText = true, .zh = "唤醒", .en = "Wake"},
    {.id = 752, .rect = {251, 166, 331, 190}, .isText = true, .zh = "睡眠", .en = "Sleep"},
    {.id = 753, .rect = {340, 166, 420, 190}, .isText = true, .zh = "电源", .en = "Power"},
}};
// clang-format on

// Child controls. Places are picture coordinates (right = x + width, bottom = y + height); the
// dialog scales x, y, width and height on their own.
inline constexpr int kKeyMapNumberBoxId = 1001;    // page 2 Cycles, page 3 Delay
inline constexpr int kKeyMapIntervalBoxId = 1002;  // page 2 fixed interval
inline constexpr int kKeyMapRowEditorId = 1003;    // moved onto the row being edited
inline constexpr int kKeyMapComboBoxId = 1005;     // page 1 keys of the highlighted combination
inline constexpr int kKeyMapListScrollBarId = 1006;
inline constexpr int kKeyMapRecordScrollBarId = 1007;
inline constexpr int kKeyMapRowEditorFontBase = 13;

struct KeyMapChildPlace {
    int controlId;
    int firstPage;
    int lastPage;
    Rect zh;
    Rect en;
    int fontBase;  // text boxes use font trunc(fontBase × uiScale); 0 for scroll bars
};

inline constexpr std::array<KeyMapChildPlace, 6> kKeyMapChildPlaces{{
    // The English captions beside the boxes are longer.
    {kKeyMapNumberBoxId, 2, 3, {470, 112, 506, 130}, {485, 112, 521, 130}, 13},
    {kKeyMapIntervalBoxId, 2, 2, {470, 176, 506, 194}, {480, 176, 516, 194}, 13},
    {kKeyMapComboBoxId, 1, 1, {380, 138, 521, 190}, {380, 138, 521, 190}, 11},
    {kKeyMapListScrollBarId, 1, 1, {358, 137, 373, 233}, {358, 137, 373, 233}, 0},
    {kKeyMapListScrollBarId, 2, 3, {181, 115, 196, 241}, {181, 115, 196, 241}, 0},
    {kKeyMapRecordScrollBarId, 2, 3, {357, 115, 372, 241}, {357, 115, 372, 241}, 0},
}};

// Null where the control has no fixed place on that page.
// Index into kKeyMapChildPlaces, -1 when the control is not on that page. (An index, not a
// pointer: compile-time pointer tests do not survive the sanitizer build.)
constexpr int KeyMapChildPlaceIndex(int controlId, int page) {
    for (std::size_t i = 0; i < kKeyMapChildPlaces.size(); ++i) {
        const KeyMapChildPlace& place = kKeyMapChildPlaces[i];
        if (place.controlId == controlId && place.firstPage <= page && page <= place.lastPage) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

inline const KeyMapChildPlace* KeyMapChildPlaceFor(int controlId, int page) {
    const int index = KeyMapChildPlaceIndex(controlId, page);
    return index < 0 ? nullptr : &kKeyMapChildPlaces[static_cast<std::size_t>(index)];
}

// The list rows of pages 1..3 and the control beside or over them (scroll bar or box 1005).
struct KeyMapList {
    int page;
    int firstRowId;
    int rowCount;
    int controlId;
};

inline constexpr std::array<KeyMapList, 6> kKeyMapLists{{
    {1, 121, 6, kKeyMapListScrollBarId},
    {1, 141, 3, kKeyMapComboBoxId},
    {2, 221, 9, kKeyMapListScrollBarId},
    {2, 241, 9, kKeyMapRecordScrollBarId},
    {3, 321, 9, kKeyMapListScrollBarId},
    {3, 341, 9, kKeyMapRecordScrollBarId},
}};

namespace keymap_detail {

constexpr Rect Union(Rect a, Rect b) {
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

constexpr Rect RectOfId(int id) {
    for (const Item& item : kKeyMapItems) {
        if (item.id == id) return item.rect;
    }
    return {};
}

}  // namespace keymap_detail

// The sunken area the pictures show behind a list: its rows and their control, 2 pixels around.
constexpr Rect KeyMapListWell(const KeyMapList& list) {
    Rect area = keymap_detail::RectOfId(list.firstRowId);
    for (int i = 1; i < list.rowCount; ++i) {
        area = keymap_detail::Union(area, keymap_detail::RectOfId(list.firstRowId + i));
    }
    if (const int place = KeyMapChildPlaceIndex(list.controlId, list.page); place >= 0) {
        area = keymap_detail::Union(area, kKeyMapChildPlaces[static_cast<std::size_t>(place)].zh);
    }
    return {area.left - 2, area.top - 2, area.right + 2, area.bottom + 2};
}

namespace keymap_detail {

template <int Page>
constexpr auto MakePageDrawItems() {
    constexpr KeyMapItemRange common = kKeyMapPageItems[0];
    constexpr KeyMapItemRange own = kKeyMapPageItems[Page];
    constexpr int wells = [] {
        int n = 0;
        for (const KeyMapList& list : kKeyMapLists) n += list.page == Page ? 1 : 0;
        return n;
    }();
    std::array<Item, static_cast<std::size_t>(wells + common.count + own.count)> items{};
    std::size_t next = 0;
    // Wells first: the rows' text is drawn over them.
    for (const KeyMapList& list : kKeyMapLists) {
        if (list.page == Page)
            items[next++] = Item{.rect = KeyMapListWell(list), .look = Look::Well};
    }
    for (const KeyMapItemRange range : {common, own}) {
        for (int i = range.first; i < range.first + range.count; ++i) {
            items[next++] = kKeyMapItems[static_cast<std::size_t>(i)];
        }
    }
    return items;
}

}  // namespace keymap_detail

// What one page's pictures show: the items of every page, the page's own and its list wells
// (id -1, drawn only).
template <int Page>
inline constexpr auto kKeyMapPageDrawItems = keymap_detail::MakePageDrawItems<Page>();

// Pictures 107..127 hold background, hover and pressed picture of pages 1..7 in turn; models 2
// and 3 have their own page 6 background with the same hover and pressed pictures.
inline constexpr int kKeyMapFirstPicture = 107;

namespace keymap_detail {

constexpr DialogLayout PageLayout(const char* name, PictureIds pictures,
                                  std::span<const Item> items) {
    return {name, kKeyMapWidth, kKeyMapHeight, kKeyMapColourKey, pictures, items};
}

}  // namespace keymap_detail

inline constexpr std::array<DialogLayout, kKeyMapPageCount + 2> kKeyMapLayouts{{
    keymap_detail::PageLayout("key-map-single", {107, 108, 109}, kKeyMapPageDrawItems<1>),
    keymap_detail::PageLayout("key-map-macro", {110, 111, 112}, kKeyMapPageDrawItems<2>),
    keymap_detail::PageLayout("key-map-emulation", {113, 114, 115}, kKeyMapPageDrawItems<3>),
    keymap_detail::PageLayout("key-map-multimedia", {116, 117, 118}, kKeyMapPageDrawItems<4>),
    keymap_detail::PageLayout("key-map-mouse", {119, 120, 121}, kKeyMapPageDrawItems<5>),
    keymap_detail::PageLayout("key-map-function", {122, 123, 124}, kKeyMapPageDrawItems<6>),
    keymap_detail::PageLayout("key-map-power", {125, 126, 127}, kKeyMapPageDrawItems<7>),
    keymap_detail::PageLayout("key-map-function-model2", {151, 123, 124}, kKeyMapPageDrawItems<6>),
    keymap_detail::PageLayout("key-map-function-model3", {152, 123, 124}, kKeyMapPageDrawItems<6>),
}};

// Device types other than 2 and 3, 0 included, are model 1.
constexpr const DialogLayout& KeyMapLayoutFor(int page, int deviceType) {
    if (page == kKeyMapFunctionPage && (deviceType == 2 || deviceType == 3)) {
        return kKeyMapLayouts[static_cast<std::size_t>(kKeyMapPageCount + deviceType - 2)];
    }
    return kKeyMapLayouts[static_cast<std::size_t>(page - 1)];
}

}  // namespace jq5m::layout
