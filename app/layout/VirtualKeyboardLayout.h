/*
 * Describes the virtual keyboard dialog entirely as compile-time data. The 110-entry item table
 * holds three buttons, three captions and 104 key caps in record order, and static_asserts check
 * at build time that its ids are unique per kind and that every expected id is present.
 * VirtualKeyId turns a device code into a key's item id so the key ids run without a gap from 100
 * to 203, and VirtualKeyTipOf picks a key's tooltip from a small override table, falling back to
 * the English label. The draw table puts a well under the text box in front of the item table, and
 * kVirtualKeyboardLayout bundles it with the size, colour key and pictures.
 */
#pragma once

// The virtual keyboard's buttons, captions and 104 keys, in record order, and its text box.
// A key's `keyNumber` is its device code; its label is the same in both languages.
//
// Qt-free on purpose: the picture generator and the tests include it without the windows.

#include <array>
#include <cstddef>
#include <cstdint>

#include "layout/DialogLayout.h"

namespace jq5m::layout {

// Six records come before the keys (three buttons, three captions), then kVirtualKeyCount keys: 6
// + 104 = 110. An initializer with more entries than this fails to compile. The draw table below
// is sized from this constant plus one.
inline constexpr int kVirtualKeyboardItemArraySize = 110;
// Passed as the layout's colour key in kVirtualKeyboardLayout; the progress dialog uses its own
// value.
inline constexpr std::uint32_t kVirtualKeyboardColourKey = 0x0000FF;
inline constexpr PictureIds kVirtualKeyboardPictures{154, 155, 153};

// The keys span x 30..904; 934 mirrors their 30-pixel left margin and keeps the close button
// (right 916) 18 pixels in, clear of the 16-pixel corner rounding. The buttons end at y 338;
// 12 rows below them mirror the close button's 12 above.
inline constexpr int kVirtualKeyboardWidth = 934;
inline constexpr int kVirtualKeyboardHeight = 350;

// Outside every item id this dialog uses (88..90 and 100..203), so the text box's control id
// cannot be confused with a button or key id.
inline constexpr int kVirtualKeyboardTextBoxControlId = 1001;
// Spans x 20..520 on the same band as the OK and Cancel buttons (y 304..338), ending 50 pixels
// before OK starts at 570. The draw table reuses this rect for the well behind the box.
inline constexpr Rect kVirtualKeyboardTextBoxRect{20, 305, 520, 337};  // 500 × 32
inline constexpr int kVirtualKeyboardTextBoxFontBase = 15;

// Index of Esc, the first key, in kVirtualKeyboardItems. The keys then run in device-code order,
// so index 6 + 103 = 109 is KPEnter, the array's last slot. In kVirtualKeyboardDrawItems every
// record sits one index later, so this constant applies only to the undecorated item table.
inline constexpr int kVirtualKeyboardFirstKeyRecord = 6;
// Device codes run from 1 to 107, and the three power codes 75..77 have no key: 107 - 3 = 104.
inline constexpr int kVirtualKeyCount = 104;

// The virtual keyboard's item ids. The captions share their buttons' ids; the keys are
// VirtualKeyId(device code).
namespace virtual_keyboard {
enum ItemId : int {
    kClose = 88,
    // The equal value is allowed because the checks below test uniqueness separately for clickable
    // items and captions. A second caption using 88 would fail them.
    kTitle = kClose,  // the title caption shares the close button's id
    // The OK button and its caption both carry this id; the same holds for Cancel at 90.
    kOk = 89,
    kCancel = 90,
    // Equals VirtualKeyId(1): 100 - 1 + 1 = 100.
    kFirstKey = 100,  // device code 1
    // Equals VirtualKeyId(107): 99 + (107 - 3) = 203. The static_assert after the item table ties
    // this value to kFirstKey and the key count.
    kLastKey = 203,
};
}  // namespace virtual_keyboard

// Device codes 75..77 (power) have no key, so the ids close the gap.
constexpr int VirtualKeyId(int deviceCode) {
    // Codes up to 74 map straight to 99 + code: Esc (1) gives 100 and right Ctrl (74) gives 173.
    // Higher codes drop by three, so PrtScreen (78) gives 99 + 75 = 174, right after 173. Only
    // codes that have a key may be passed. A power code such as 75 would come out as 171, the id
    // of code 72, and code 0 would give 99, which lies below the key range.
    return virtual_keyboard::kFirstKey - 1 + (deviceCode <= 74 ? deviceCode : deviceCode - 3);
}

// clang-format off
inline constexpr std::array<Item, kVirtualKeyboardItemArraySize> kVirtualKeyboardItems{{
    {.id = virtual_keyboard::kClose, .rect = {893, 12, 916, 35}, .look = Look::IconButton,
     .glyph = Glyph::Close},
    {.id = virtual_keyboard::kOk, .rect = {570, 304, 652, 338}, .look = Look::Button},
    {.id = virtual_keyboard::kCancel, .rect = {667, 304, 752, 338}, .look = Look::Button},
    // The captions share their buttons' ids; clicks never reach a caption.
    {.id = virtual_keyboard::kTitle, .rect = {400, 17, 540, 37}, .isText = true, .zh = "虚拟键盘",
     .en = "Virtual Keyboard", .fontIndex = 17},
    {.id = virtual_keyboard::kOk, .rect = {570, 312, 652, 338}, .isText = true, .zh = "确定",
     .en = "OK"},
    {.id = virtual_keyboard::kCancel, .rect = {667, 312, 752, 338}, .isText = true, .zh = "取消",
     .en = "Cancel"},
    {.id = VirtualKeyId(1), .rect = {30, 65, 63, 98}, .look = Look::KeyCap, .zh = "Esc",
     .en = "Esc", .keyNumber = 1, .legend = "Esc"},
    {.id = VirtualKeyId(2), .rect = {106, 65, 139, 98}, .look = Look::KeyCap, .zh = "F1",
     .en = "F1", .keyNumber = 2, .legend = "F1"},
    {.id = VirtualKeyId(3), .rect = {144, 65, 177, 98}, .look = Look::KeyCap, .zh = "F2",
     .en = "F2", .keyNumber = 3, .legend = "F2"},
    {.id = VirtualKeyId(4), .rect = {182, 65, 215, 98}, .look = Look::KeyCap, .zh = "F3",
     .en = "F3", .keyNumber = 4, .legend = "F3"},
    {.id = VirtualKeyId(5), .rect = {220, 65, 253, 98}, .look = Look::KeyCap, .zh = "F4",
     .en = "F4", .keyNumber = 5, .legend = "F4"},
    {.id = VirtualKeyId(6), .rect = {279, 65, 312, 98}, .look = Look::KeyCap, .zh = "F5",
     .en = "F5", .keyNumber = 6, .legend = "F5"},
    {.id = VirtualKeyId(7), .rect = {317, 65, 350, 98}, .look = Look::KeyCap, .zh = "F6",
     .en = "F6", .keyNumber = 7, .legend = "F6"},
    {.id = VirtualKeyId(8), .rect = {355, 65, 388, 98}, .look = Look::KeyCap, .zh = "F7",
     .en = "F7", .keyNumber = 8, .legend = "F7"},
    {.id = VirtualKeyId(9), .rect = {393, 65, 426, 98}, .look = Look::KeyCap, .zh = "F8",
     .en = "F8", .keyNumber = 9, .legend = "F8"},
    {.id = VirtualKeyId(10), .rect = {451, 65, 484, 98}, .look = Look::KeyCap, .zh = "F9",
     .en = "F9", .keyNumber = 10, .legend = "F9"},
    {.id = VirtualKeyId(11), .rect = {489, 65, 522, 98}, .look = Look::KeyCap, .zh = "F10",
     .en = "F10", .keyNumber = 11, .legend = "F10"},
    {.id = VirtualKeyId(12), .rect = {527, 65, 560, 98}, .look = Look::KeyCap, .zh = "F11",
     .en = "F11", .keyNumber = 12, .legend = "F11"},
    {.id = VirtualKeyId(13), .rect = {565, 65, 598, 98}, .look = Look::KeyCap, .zh = "F12",
     .en = "F12", .keyNumber = 13, .legend = "F12"},
    {.id = VirtualKeyId(14), .rect = {30, 103, 63, 136}, .look = Look::KeyCap, .zh = "~", .en = "~",
     .keyNumber = 14, .legend = "~"},
    {.id = VirtualKeyId(15), .rect = {68, 103, 101, 136}, .look = Look::KeyCap, .zh = "1",
     .en = "1", .keyNumber = 15, .legend = "1"},
    {.id = VirtualKeyId(16), .rect = {106, 103, 139, 136}, .look = Look::KeyCap, .zh = "2",
     .en = "2", .keyNumber = 16, .legend = "2"},
    {.id = VirtualKeyId(17), .rect = {144, 103, 177, 136}, .look = Look::KeyCap, .zh = "3",
     .en = "3", .keyNumber = 17, .legend = "3"},
    {.id = VirtualKeyId(18), .rect = {183, 103, 216, 136}, .look = Look::KeyCap, .zh = "4",
     .en = "4", .keyNumber = 18, .legend = "4"},
    {.id = VirtualKeyId(19), .rect = {221, 103, 254, 136}, .look = Look::KeyCap, .zh = "5",
     .en = "5", .keyNumber = 19, .legend = "5"},
    {.id = VirtualKeyId(20), .rect = {259, 103, 292, 136}, .look = Look::KeyCap, .zh = "6",
     .en = "6", .keyNumber = 20, .legend = "6"},
    {.id = VirtualKeyId(21), .rect = {297, 103, 330, 136}, .look = Look::KeyCap, .zh = "7",
     .en = "7", .keyNumber = 21, .legend = "7"},
    {.id = VirtualKeyId(22), .rect = {335, 103, 368, 136}, .look = Look::KeyCap, .zh = "8",
     .en = "8", .keyNumber = 22, .legend = "8"},
    {.id = VirtualKeyId(23), .rect = {373, 103, 406, 136}, .look = Look::KeyCap, .zh = "9",
     .en = "9", .keyNumber = 23, .legend = "9"},
    {.id = VirtualKeyId(24), .rect = {412, 103, 445, 136}, .look = Look::KeyCap, .zh = "0",
     .en = "0", .keyNumber = 24, .legend = "0"},
    {.id = VirtualKeyId(25), .rect = {450, 103, 483, 136}, .look = Look::KeyCap, .zh = "-",
     .en = "-", .keyNumber = 25, .legend = "-"},
    {.id = VirtualKeyId(26), .rect = {488, 103, 521, 136}, .look = Look::KeyCap, .zh = "+",
     .en = "+", .keyNumber = 26, .legend = "+"},
    {.id = VirtualKeyId(27), .rect = {525, 103, 598, 136}, .look = Look::KeyCap, .zh = "BackSpace",
     .en = "BackSpace", .keyNumber = 27, .legend = "BackSpace"},
    {.id = VirtualKeyId(28), .rect = {30, 141, 84, 174}, .look = Look::KeyCap, .zh = "Tab",
     .en = "Tab", .keyNumber = 28, .legend = "Tab"},
    {.id = VirtualKeyId(29), .rect = {89, 141, 122, 174}, .look = Look::KeyCap, .zh = "Q",
     .en = "Q", .keyNumber = 29, .legend = "Q"},
    {.id = VirtualKeyId(30), .rect = {127, 141, 160, 174}, .look = Look::KeyCap, .zh = "W",
     .en = "W", .keyNumber = 30, .legend = "W"},
    {.id = VirtualKeyId(31), .rect = {165, 141, 198, 174}, .look = Look::KeyCap, .zh = "E",
     .en = "E", .keyNumber = 31, .legend = "E"},
    {.id = VirtualKeyId(32), .rect = {203, 141, 236, 174}, .look = Look::KeyCap, .zh = "R",
     .en = "R", .keyNumber = 32, .legend = "R"},
    {.id = VirtualKeyId(33), .rect = {242, 141, 275, 174}, .look = Look::KeyCap, .zh = "T",
     .en = "T", .keyNumber = 33, .legend = "T"},
    {.id = VirtualKeyId(34), .rect = {280, 141, 313, 174}, .look = Look::KeyCap, .zh = "Y",
     .en = "Y", .keyNumber = 34, .legend = "Y"},
    {.id = VirtualKeyId(35), .rect = {318, 141, 351, 174}, .look = Look::KeyCap, .zh = "U",
     .en = "U", .keyNumber = 35, .legend = "U"},
    {.id = VirtualKeyId(36), .rect = {356, 141, 389, 174}, .look = Look::KeyCap, .zh = "I",
     .en = "I", .keyNumber = 36, .legend = "I"},
    {.id = VirtualKeyId(37), .rect = {394, 141, 427, 174}, .look = Look::KeyCap, .zh = "O",
     .en = "O", .keyNumber = 37, .legend = "O"},
    {.id = VirtualKeyId(38), .rect = {432, 141, 465, 174}, .look = Look::KeyCap, .zh = "P",
     .en = "P", .keyNumber = 38, .legend = "P"},
    {.id = VirtualKeyId(39), .rect = {470, 141, 503, 174}, .look = Look::KeyCap, .zh = "[",
     .en = "[", .keyNumber = 39, .legend = "["},
    {.id = VirtualKeyId(40), .rect = {508, 141, 541, 174}, .look = Look::KeyCap, .zh = "]",
     .en = "]", .keyNumber = 40, .legend = "]"},
    {.id = VirtualKeyId(41), .rect = {546, 141, 598, 174}, .look = Look::KeyCap,
     .zh = "\\", .en = "\\", .keyNumber = 41, .legend = "\\"},
    {.id = VirtualKeyId(42), .rect = {30, 179, 93, 211}, .look = Look::KeyCap, .zh = "Caps Lock",
     .en = "Caps Lock", .keyNumber = 42, .legend = "Caps Lock"},
    {.id = VirtualKeyId(43), .rect = {97, 178, 130, 211}, .look = Look::KeyCap, .zh = "A",
     .en = "A", .keyNumber = 43, .legend = "A"},
    {.id = VirtualKeyId(44), .rect = {135, 178, 168, 211}, .look = Look::KeyCap, .zh = "S",
     .en = "S", .keyNumber = 44, .legend = "S"},
    {.id = VirtualKeyId(45), .rect = {173, 178, 207, 211}, .look = Look::KeyCap, .zh = "D",
     .en = "D", .keyNumber = 45, .legend = "D"},
    {.id = VirtualKeyId(46), .rect = {212, 178, 245, 211}, .look = Look::KeyCap, .zh = "F",
     .en = "F", .keyNumber = 46, .legend = "F"},
    {.id = VirtualKeyId(47), .rect = {250, 178, 283, 211}, .look = Look::KeyCap, .zh = "G",
     .en = "G", .keyNumber = 47, .legend = "G"},
    {.id = VirtualKeyId(48), .rect = {288, 178, 321, 211}, .look = Look::KeyCap, .zh = "H",
     .en = "H", .keyNumber = 48, .legend = "H"},
    {.id = VirtualKeyId(49), .rect = {326, 178, 359, 211}, .look = Look::KeyCap, .zh = "J",
     .en = "J", .keyNumber = 49, .legend = "J"},
    {.id = VirtualKeyId(50), .rect = {364, 178, 397, 211}, .look = Look::KeyCap, .zh = "K",
     .en = "K", .keyNumber = 50, .legend = "K"},
    {.id = VirtualKeyId(51), .rect = {402, 178, 435, 211}, .look = Look::KeyCap, .zh = "L",
     .en = "L", .keyNumber = 51, .legend = "L"},
    {.id = VirtualKeyId(52), .rect = {440, 178, 474, 211}, .look = Look::KeyCap, .zh = ";",
     .en = ";", .keyNumber = 52, .legend = ";"},
    {.id = VirtualKeyId(53), .rect = {478, 178, 512, 211}, .look = Look::KeyCap, .zh = "'",
     .en = "'", .keyNumber = 53, .legend = "'"},
    {.id = VirtualKeyId(54), .rect = {516, 178, 598, 211}, .look = Look::KeyCap, .zh = "Enter",
     .en = "Enter", .keyNumber = 54, .legend = "Enter"},
    {.id = VirtualKeyId(55), .rect = {30, 215, 115, 248}, .look = Look::KeyCap, .zh = "Shift",
     .en = "Shift", .keyNumber = 55, .legend = "Shift"},
    {.id = VirtualKeyId(56), .rect = {120, 215, 153, 248}, .look = Look::KeyCap, .zh = "Z",
     .en = "Z", .keyNumber = 56, .legend = "Z"},
    {.id = VirtualKeyId(57), .rect = {158, 215, 191, 248}, .look = Look::KeyCap, .zh = "X",
     .en = "X", .keyNumber = 57, .legend = "X"},
    {.id = VirtualKeyId(58), .rect = {196, 215, 230, 248}, .look = Look::KeyCap, .zh = "C",
     .en = "C", .keyNumber = 58, .legend = "C"},
    {.id = VirtualKeyId(59), .rect = {234, 215, 268, 248}, .look = Look::KeyCap, .zh = "V",
     .en = "V", .keyNumber = 59, .legend = "V"},
    {.id = VirtualKeyId(60), .rect = {272, 215, 306, 248}, .look = Look::KeyCap, .zh = "B",
     .en = "B", .keyNumber = 60, .legend = "B"},
    {.id = VirtualKeyId(61), .rect = {310, 215, 344, 248}, .look = Look::KeyCap, .zh = "N",
     .en = "N", .keyNumber = 61, .legend = "N"},
    {.id = VirtualKeyId(62), .rect = {348, 215, 382, 248}, .look = Look::KeyCap, .zh = "M",
     .en = "M", .keyNumber = 62, .legend = "M"},
    {.id = VirtualKeyId(63), .rect = {386, 215, 420, 248}, .look = Look::KeyCap, .zh = "<",
     .en = "<", .keyNumber = 63, .legend = "<"},
    {.id = VirtualKeyId(64), .rect = {425, 215, 459, 248}, .look = Look::KeyCap, .zh = ">",
     .en = ">", .keyNumber = 64, .legend = ">"},
    {.id = VirtualKeyId(65), .rect = {463, 215, 497, 248}, .look = Look::KeyCap, .zh = "?",
     .en = "?", .keyNumber = 65, .legend = "?"},
    {.id = VirtualKeyId(66), .rect = {502, 215, 598, 248}, .look = Look::KeyCap, .zh = "Shift",
     .en = "Shift", .keyNumber = 66, .legend = "Shift"},
    {.id = VirtualKeyId(67), .rect = {30, 252, 75, 285}, .look = Look::KeyCap, .zh = "Ctrl",
     .en = "Ctrl", .keyNumber = 67, .legend = "Ctrl"},
    {.id = VirtualKeyId(68), .rect = {80, 252, 125, 285}, .look = Look::KeyCap, .zh = "Win",
     .en = "Win", .keyNumber = 68, .legend = "Win"},
    {.id = VirtualKeyId(69), .rect = {130, 252, 175, 285}, .look = Look::KeyCap, .zh = "Alt",
     .en = "Alt", .keyNumber = 69, .legend = "Alt"},
    {.id = VirtualKeyId(70), .rect = {180, 252, 398, 285}, .look = Look::KeyCap, .zh = "Space",
     .en = "Space", .keyNumber = 70, .legend = "Space"},
    {.id = VirtualKeyId(71), .rect = {403, 252, 448, 285}, .look = Look::KeyCap, .zh = "Alt",
     .en = "Alt", .keyNumber = 71, .legend = "Alt"},
    {.id = VirtualKeyId(72), .rect = {453, 252, 498, 285}, .look = Look::KeyCap, .zh = "Win",
     .en = "Win", .keyNumber = 72, .legend = "Win"},
    {.id = VirtualKeyId(73), .rect = {503, 252, 548, 285}, .look = Look::KeyCap, .zh = "Menu",
     .en = "Menu", .keyNumber = 73, .legend = "Menu"},
    {.id = VirtualKeyId(74), .rect = {553, 252, 598, 285}, .look = Look::KeyCap, .zh = "Ctrl",
     .en = "Ctrl", .keyNumber = 74, .legend = "Ctrl"},
    {.id = VirtualKeyId(78), .rect = {622, 65, 656, 98}, .look = Look::KeyCap, .zh = "PrtScreen",
     .en = "PrtScreen", .keyNumber = 78, .legend = "PrtScreen"},
    {.id = VirtualKeyId(79), .rect = {660, 65, 694, 98}, .look = Look::KeyCap, .zh = "ScrollLock",
     .en = "ScrollLock", .keyNumber = 79, .legend = "ScrollLock"},
    {.id = VirtualKeyId(80), .rect = {698, 65, 732, 98}, .look = Look::KeyCap, .zh = "Pause",
     .en = "Pause", .keyNumber = 80, .legend = "Pause"},
    {.id = VirtualKeyId(81), .rect = {622, 103, 656, 136}, .look = Look::KeyCap, .zh = "Insert",
     .en = "Insert", .keyNumber = 81, .legend = "Insert"},
    {.id = VirtualKeyId(82), .rect = {660, 103, 694, 136}, .look = Look::KeyCap, .zh = "Home",
     .en = "Home", .keyNumber = 82, .legend = "Home"},
    {.id = VirtualKeyId(83), .rect = {698, 103, 732, 136}, .look = Look::KeyCap, .zh = "PgUp",
     .en = "PgUp", .keyNumber = 83, .legend = "PgUp"},
    {.id = VirtualKeyId(84), .rect = {622, 141, 656, 174}, .look = Look::KeyCap, .zh = "Delete",
     .en = "Delete", .keyNumber = 84, .legend = "Delete"},
    {.id = VirtualKeyId(85), .rect = {660, 141, 694, 174}, .look = Look::KeyCap, .zh = "End",
     .en = "End", .keyNumber = 85, .legend = "End"},
    {.id = VirtualKeyId(86), .rect = {698, 141, 732, 174}, .look = Look::KeyCap, .zh = "PgDown",
     .en = "PgDown", .keyNumber = 86, .legend = "PgDown"},
    {.id = VirtualKeyId(87), .rect = {660, 215, 694, 248}, .look = Look::KeyCap, .zh = "Up",
     .en = "Up", .keyNumber = 87, .legend = "Up"},
    {.id = VirtualKeyId(88), .rect = {622, 252, 656, 285}, .look = Look::KeyCap, .zh = "Left",
     .en = "Left", .keyNumber = 88, .legend = "Left"},
    {.id = VirtualKeyId(89), .rect = {660, 252, 694, 285}, .look = Look::KeyCap, .zh = "Down",
     .en = "Down", .keyNumber = 89, .legend = "Down"},
    {.id = VirtualKeyId(90), .rect = {698, 252, 732, 285}, .look = Look::KeyCap, .zh = "Right",
     .en = "Right", .keyNumber = 90, .legend = "Right"},
    {.id = VirtualKeyId(91), .rect = {756, 103, 790, 136}, .look = Look::KeyCap, .zh = "NumLock",
     .en = "NumLock", .keyNumber = 91, .legend = "NumLock"},
    {.id = VirtualKeyId(92), .rect = {794, 103, 828, 136}, .look = Look::KeyCap, .zh = "KP/",
     .en = "KP/", .keyNumber = 92, .legend = "KP/"},
    {.id = VirtualKeyId(93), .rect = {832, 103, 866, 136}, .look = Look::KeyCap, .zh = "KP*",
     .en = "KP*", .keyNumber = 93, .legend = "KP*"},
    {.id = VirtualKeyId(94), .rect = {756, 141, 790, 174}, .look = Look::KeyCap, .zh = "KP7",
     .en = "KP7", .keyNumber = 94, .legend = "KP7"},
    {.id = VirtualKeyId(95), .rect = {794, 141, 828, 174}, .look = Look::KeyCap, .zh = "KP8",
     .en = "KP8", .keyNumber = 95, .legend = "KP8"},
    {.id = VirtualKeyId(96), .rect = {832, 141, 866, 174}, .look = Look::KeyCap, .zh = "KP9",
     .en = "KP9", .keyNumber = 96, .legend = "KP9"},
    {.id = VirtualKeyId(97), .rect = {756, 178, 790, 211}, .look = Look::KeyCap, .zh = "KP4",
     .en = "KP4", .keyNumber = 97, .legend = "KP4"},
    {.id = VirtualKeyId(98), .rect = {794, 178, 828, 211}, .look = Look::KeyCap, .zh = "KP5",
     .en = "KP5", .keyNumber = 98, .legend = "KP5"},
    {.id = VirtualKeyId(99), .rect = {832, 178, 866, 211}, .look = Look::KeyCap, .zh = "KP6",
     .en = "KP6", .keyNumber = 99, .legend = "KP6"},
    {.id = VirtualKeyId(100), .rect = {756, 215, 790, 248}, .look = Look::KeyCap, .zh = "KP1",
     .en = "KP1", .keyNumber = 100, .legend = "KP1"},
    {.id = VirtualKeyId(101), .rect = {794, 215, 828, 248}, .look = Look::KeyCap, .zh = "KP2",
     .en = "KP2", .keyNumber = 101, .legend = "KP2"},
    {.id = VirtualKeyId(102), .rect = {832, 215, 866, 248}, .look = Look::KeyCap, .zh = "KP3",
     .en = "KP3", .keyNumber = 102, .legend = "KP3"},
    {.id = VirtualKeyId(103), .rect = {756, 252, 828, 285}, .look = Look::KeyCap, .zh = "KP0",
     .en = "KP0", .keyNumber = 103, .legend = "KP0"},
    {.id = VirtualKeyId(104), .rect = {832, 252, 866, 285}, .look = Look::KeyCap, .zh = "KP.",
     .en = "KP.", .keyNumber = 104, .legend = "KP."},
    {.id = VirtualKeyId(105), .rect = {870, 103, 904, 136}, .look = Look::KeyCap, .zh = "KP-",
     .en = "KP-", .keyNumber = 105, .legend = "KP-"},
    {.id = VirtualKeyId(106), .rect = {870, 141, 904, 211}, .look = Look::KeyCap, .zh = "KP+",
     .en = "KP+", .keyNumber = 106, .legend = "KP+"},
    {.id = VirtualKeyId(107), .rect = {870, 215, 904, 285}, .look = Look::KeyCap, .zh = "KPEnter",
     .en = "KPEnter", .keyNumber = 107, .legend = "KPEnter"},
}};
// clang-format on

// The dialog dispatches on the buttons and on every key.
static_assert(IdsUnique(kVirtualKeyboardItems, ItemKind::Clickable));
// Checks captions among themselves only. The title, OK and Cancel captions each hold one of 88, 89
// and 90 once, even though the buttons use the same ids.
static_assert(IdsUnique(kVirtualKeyboardItems, ItemKind::Caption));
// The three dialog buttons must each be present as clickable items, since the dialog dispatches on
// these ids.
static_assert(HasItems(kVirtualKeyboardItems,
                       {virtual_keyboard::kClose, virtual_keyboard::kOk, virtual_keyboard::kCancel},
                       ItemKind::Clickable));
// The three captions must be present as captions under the same ids as their buttons, the title
// under the close button's id.
static_assert(HasItems(kVirtualKeyboardItems,
                       {virtual_keyboard::kTitle, virtual_keyboard::kOk, virtual_keyboard::kCancel},
                       ItemKind::Caption));
// Covers the 104 consecutive key ids starting at 100, one for each VirtualKeyId result. Dropping a
// key, or giving one the wrong device code, makes an id in this range go missing.
static_assert(HasItemRange(kVirtualKeyboardItems, virtual_keyboard::kFirstKey, kVirtualKeyCount,
                           ItemKind::Clickable));
// Keeps kLastKey in step with the count: 100 + 104 - 1 = 203. Changing either constant alone
// breaks the build here.
static_assert(virtual_keyboard::kFirstKey + kVirtualKeyCount - 1 == virtual_keyboard::kLastKey);

// Tooltips that differ from the key's label.
struct VirtualKeyTip {
    // Compared with Item::keyNumber, which holds the device code, not the item id. For example, 78
    // here is PrtScreen, whose item id is 174.
    int deviceCode;
    // Used instead of the English label when this entry's code matches the key's keyNumber.
    const char* tip;
};

// Left and right modifiers share the labels "Alt", "Win" and "Ctrl", and these entries tell
// several of them apart. Left Ctrl (67) has no entry and keeps "Ctrl", while right Ctrl (74) shows
// "RCtrl". Each device code appears once, so the order of the entries makes no difference to the
// lookup.
inline constexpr std::array<VirtualKeyTip, 7> kVirtualKeyTips{{
    {68, "LWin"},
    {69, "LAlt"},
    {71, "RAlt"},
    {72, "RWin"},
    {73, "App"},
    {74, "RCtrl"},
    {78, "PrintScreen"},
}};

// Scans the seven overrides linearly and returns the first tip whose device code matches. Because
// it is constexpr, it can also run at compile time on the constant item table.
constexpr const char* VirtualKeyTipOf(const Item& key) {
    for (const VirtualKeyTip& t : kVirtualKeyTips) {
        // For the right Alt key (keyNumber 71) the scan stops at the third entry and returns
        // "RAlt".
        if (t.deviceCode == key.keyNumber) return t.tip;
    }
    // No override was found. For every key the English label equals its Chinese label and legend,
    // so the tooltip is the same in both languages.
    return key.en;
}

// The picture also shows a well behind the text box (id -1, drawn only).
inline constexpr auto kVirtualKeyboardDrawItems = [] {
    // Holds one slot more than the item table (111) for the well. The array is value-initialised,
    // and every slot is then overwritten.
    std::array<Item, kVirtualKeyboardItemArraySize + 1> items{};
    // The well takes slot 0 with its rect copied from the text box constant, so moving the text
    // box also moves the well.
    items[0] = Item{.rect = kVirtualKeyboardTextBoxRect, .look = Look::Well};
    // Copies the items in their record order into slots 1..110, so each item's index here is its
    // index in kVirtualKeyboardItems plus one.
    for (std::size_t i = 0; i < kVirtualKeyboardItems.size(); ++i) {
        items[i + 1] = kVirtualKeyboardItems[i];
    }
    return items;
}();

// The layout carries the 111-entry draw table, not kVirtualKeyboardItems. The compile-time id
// checks above run on the 110-item table, and the well added in slot 0 is the only difference
// between the two.
inline constexpr DialogLayout kVirtualKeyboardLayout{
    "virtual-keyboard",        kVirtualKeyboardWidth,    kVirtualKeyboardHeight,
    kVirtualKeyboardColourKey, kVirtualKeyboardPictures, kVirtualKeyboardDrawItems};

}  // namespace jq5m::layout
