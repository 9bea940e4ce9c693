#pragma once

// The 84 keys of the keyboard picture: name, tooltip name and where each key lies on the
// main window's background and on the backlight dialogs' background. The dialogs and the
// picture generator read this one table, so a key moved here moves everywhere.
//
// Qt-free on purpose: the picture generator includes it without the windows.

#include <array>
#include <cstdint>
#include <cstddef>
#include <string_view>

#include "layout/DialogLayout.h"

namespace jq5m {

// Picture pixels; right and bottom are exclusive, as in the item rectangles.
struct KeyInfo {
    std::string_view label;
    std::string_view tooltip;  // empty where it equals the label
    layout::Rect main;
    layout::Rect backlight;  // backlight settings and multi-key colour dialogs
};

inline constexpr int kKeyItemCount = 84;
// A key's item id is this plus its key number.
inline constexpr int kKeyItemIdBase = 99;
// The item id of key 1..84 on the main window and the backlight dialogs.
constexpr int KeyItemId(int keyNumber) { return kKeyItemIdBase + keyNumber; }
inline constexpr int kFirstKeyItemId = KeyItemId(1);

// Indexed by key number - 1.
inline constexpr std::array<KeyInfo, kKeyItemCount> kKeyTable{{
    {"Esc", {}, {229, 172, 274, 219}, {82, 111, 125, 156}},         // 1
    {"F1", {}, {292, 172, 337, 219}, {147, 111, 188, 156}},         // 2
    {"F2", {}, {337, 172, 382, 219}, {192, 111, 233, 156}},         // 3
    {"F3", {}, {382, 172, 426, 219}, {237, 111, 277, 156}},         // 4
    {"F4", {}, {426, 172, 471, 219}, {281, 111, 322, 156}},         // 5
    {"F5", {}, {488, 172, 533, 219}, {343, 111, 384, 156}},         // 6
    {"F6", {}, {533, 172, 578, 219}, {388, 111, 429, 156}},         // 7
    {"F7", {}, {578, 172, 622, 219}, {433, 111, 473, 156}},         // 8
    {"F8", {}, {622, 172, 667, 219}, {477, 111, 518, 156}},         // 9
    {"F9", {}, {684, 172, 729, 219}, {539, 111, 580, 156}},         // 10
    {"F10", {}, {729, 172, 774, 219}, {584, 111, 625, 156}},        // 11
    {"F11", {}, {774, 172, 818, 219}, {629, 111, 669, 156}},        // 12
    {"F12", {}, {818, 172, 863, 219}, {673, 111, 714, 156}},        // 13
    {"Del", {}, {881, 172, 926, 219}, {735, 111, 776, 156}},        // 14
    {"~", {}, {229, 229, 273, 276}, {82, 168, 124, 209}},           // 15
    {"1", {}, {273, 229, 317, 276}, {128, 168, 168, 209}},          // 16
    {"2", {}, {317, 229, 361, 276}, {172, 168, 212, 209}},          // 17
    {"3", {}, {361, 229, 405, 276}, {216, 168, 256, 209}},          // 18
    {"4", {}, {405, 229, 449, 276}, {260, 168, 300, 209}},          // 19
    {"5", {}, {449, 229, 492, 276}, {304, 168, 343, 209}},          // 20
    {"6", {}, {492, 229, 535, 276}, {347, 168, 386, 209}},          // 21
    {"7", {}, {535, 229, 578, 276}, {390, 168, 429, 209}},          // 22
    {"8", {}, {578, 229, 621, 276}, {433, 168, 472, 209}},          // 23
    {"9", {}, {621, 229, 665, 276}, {476, 168, 516, 209}},          // 24
    {"0", {}, {665, 229, 709, 276}, {520, 168, 560, 209}},          // 25
    {"-", {}, {709, 229, 752, 276}, {564, 168, 603, 209}},          // 26
    {"+", {}, {752, 229, 795, 276}, {607, 168, 646, 209}},          // 27
    {"BackSpace", {}, {795, 229, 883, 276}, {650, 168, 733, 209}},  // 28
    {"Home", {}, {883, 229, 927, 276}, {737, 168, 777, 209}},       // 29
    {"Tab", {}, {229, 276, 297, 320}, {82, 213, 148, 253}},         // 30
    {"Q", {}, {297, 276, 341, 320}, {152, 213, 192, 253}},          // 31
    {"W", {}, {341, 276, 385, 320}, {196, 213, 236, 253}},          // 32
    {"E", {}, {385, 276, 428, 320}, {240, 213, 279, 253}},          // 33
    {"R", {}, {428, 276, 471, 320}, {283, 213, 322, 253}},          // 34
    {"T", {}, {471, 276, 514, 320}, {326, 213, 365, 253}},          // 35
    {"Y", {}, {514, 276, 557, 320}, {369, 213, 408, 253}},          // 36
    {"U", {}, {557, 276, 600, 320}, {412, 213, 451, 253}},          // 37
    {"I", {}, {600, 276, 644, 320}, {455, 213, 495, 253}},          // 38
    {"O", {}, {644, 276, 688, 320}, {499, 213, 539, 253}},          // 39
    {"P", {}, {688, 276, 732, 320}, {543, 213, 583, 253}},          // 40
    {"[", {}, {732, 276, 776, 320}, {587, 213, 627, 253}},          // 41
    {"]", {}, {776, 276, 819, 320}, {631, 213, 670, 253}},          // 42
    {"\\", {}, {819, 276, 883, 320}, {674, 213, 733, 253}},         // 43
    {"PgUp", {}, {883, 276, 927, 320}, {737, 213, 777, 253}},       // 44
    {"Caps Lock", {}, {229, 320, 313, 364}, {82, 257, 164, 297}},   // 45
    {"A", {}, {313, 320, 356, 364}, {168, 257, 207, 297}},          // 46
    {"S", {}, {356, 320, 399, 364}, {211, 257, 250, 297}},          // 47
    {"D", {}, {399, 320, 443, 364}, {254, 257, 294, 297}},          // 48
    {"F", {}, {443, 320, 487, 364}, {298, 257, 338, 297}},          // 49
    {"G", {}, {487, 320, 531, 364}, {342, 257, 382, 297}},          // 50
    {"H", {}, {531, 320, 575, 364}, {386, 257, 426, 297}},          // 51
    {"J", {}, {575, 320, 618, 364}, {430, 257, 469, 297}},          // 52
    {"K", {}, {618, 320, 661, 364}, {473, 257, 512, 297}},          // 53
    {"L", {}, {661, 320, 704, 364}, {516, 257, 555, 297}},          // 54
    {";", {}, {704, 320, 747, 364}, {559, 257, 598, 297}},          // 55
    {"'", {}, {747, 320, 790, 364}, {602, 257, 641, 297}},          // 56
    {"Enter", {}, {790, 320, 882, 364}, {645, 257, 733, 297}},      // 57
    {"PgDown", {}, {882, 320, 926, 364}, {737, 257, 777, 297}},     // 58
    {"Shift", {}, {229, 364, 333, 408}, {82, 301, 184, 342}},       // 59
    {"Z", {}, {333, 364, 377, 408}, {188, 301, 228, 342}},          // 60
    {"X", {}, {377, 364, 421, 408}, {232, 301, 272, 342}},          // 61
    {"C", {}, {421, 364, 465, 408}, {276, 301, 316, 342}},          // 62
    {"V", {}, {465, 364, 509, 408}, {320, 301, 360, 342}},          // 63
    {"B", {}, {509, 364, 552, 408}, {364, 301, 403, 342}},          // 64
    {"N", {}, {552, 364, 595, 408}, {407, 301, 446, 342}},          // 65
    {"M", {}, {595, 364, 638, 408}, {450, 301, 489, 342}},          // 66
    {"<", {}, {638, 364, 681, 408}, {493, 301, 532, 342}},          // 67
    {">", {}, {681, 364, 724, 408}, {536, 301, 575, 342}},          // 68
    {"?", {}, {724, 364, 768, 408}, {579, 301, 619, 342}},          // 69
    {"Shift", {}, {768, 364, 839, 408}, {623, 301, 689, 342}},      // 70
    {"Up", {}, {839, 364, 883, 408}, {693, 301, 733, 342}},         // 71
    {"End", {}, {883, 364, 927, 408}, {737, 301, 777, 342}},        // 72
    {"Ctrl", {}, {229, 408, 290, 452}, {82, 346, 141, 389}},        // 73
    {"Win", "LWin", {290, 408, 334, 452}, {145, 346, 185, 389}},    // 74
    {"Alt", "LAlt", {334, 408, 378, 452}, {189, 346, 229, 389}},    // 75
    {"LFn", {}, {378, 408, 422, 452}, {233, 346, 273, 389}},        // 76
    {"Space", {}, {422, 408, 621, 452}, {277, 346, 472, 389}},      // 77
    {"RFn", {}, {621, 408, 665, 452}, {476, 346, 516, 389}},        // 78
    {"Alt", "RAlt", {665, 408, 709, 452}, {520, 346, 560, 389}},    // 79
    {"App", {}, {709, 408, 753, 452}, {564, 346, 604, 389}},        // 80
    {"Ctrl", "RCtrl", {753, 408, 796, 452}, {608, 346, 647, 389}},  // 81
    {"Left", {}, {796, 408, 839, 452}, {651, 346, 690, 389}},       // 82
    {"Down", {}, {839, 408, 882, 452}, {694, 346, 733, 389}},       // 83
    {"Right", {}, {882, 408, 925, 452}, {737, 346, 777, 389}},      // 84
}};

// Key number 1..84; callers check the range.
constexpr const KeyInfo& KeyInfoOf(int key) { return kKeyTable[static_cast<std::size_t>(key - 1)]; }

constexpr std::string_view KeyTooltipOf(const KeyInfo& info) {
    return info.tooltip.empty() ? info.label : info.tooltip;
}

namespace key_table_checks {

// The background pictures are drawn for these rows; a typo in a rectangle shows up here
// at compile time rather than as a key that highlights the wrong cap.
inline constexpr std::array<int, 7> kRowFirstKey{1, 15, 30, 45, 59, 73, kKeyItemCount + 1};

// Function-row keys followed by a gap instead of a touching neighbour.
constexpr bool GapAfter(int key) { return key == 1 || key == 5 || key == 9 || key == 13; }

constexpr bool MainRowsAreConsistent() {
    for (std::size_t row = 0; row + 1 < kRowFirstKey.size(); ++row) {
        const layout::Rect& first = KeyInfoOf(kRowFirstKey[row]).main;
        for (int key = kRowFirstKey[row]; key < kRowFirstKey[row + 1]; ++key) {
            const layout::Rect& r = KeyInfoOf(key).main;
            if (r.top != first.top || r.bottom != first.bottom) return false;
            if (r.left >= r.right) return false;
            if (key + 1 < kRowFirstKey[row + 1]) {
                const int nextLeft = KeyInfoOf(key + 1).main.left;
                if (GapAfter(key) ? nextLeft <= r.right : nextLeft != r.right) return false;
            }
        }
    }
    return true;
}

constexpr bool WithinColumns(layout::Rect KeyInfo::*set, int minX, int maxX) {
    for (const KeyInfo& info : kKeyTable) {
        const layout::Rect& r = info.*set;
        if (r.left < minX || r.right > maxX || r.left >= r.right || r.top >= r.bottom) return false;
    }
    return true;
}

static_assert(MainRowsAreConsistent());
static_assert(WithinColumns(&KeyInfo::main, 229, 927));
static_assert(WithinColumns(&KeyInfo::backlight, 82, 777));

}  // namespace key_table_checks

namespace layout {
// Colour (0xRRGGBB) that marks each key mode, NotSet to Power: on the keyboard picture's mode
// bars and in the legend under it.
inline constexpr std::array<std::uint32_t, 9> kCategoryColours{
    0x000000,  // NotSet
    0x0080C0,  // Single
    0xFFFF00,  // Combo
    0x00FF00,  // Macro
    0x808000,  // Emulation
    0xFF00FF,  // Multimedia
    0x0A0AFF,  // Mouse
    0x00FFFF,  // Function
    0xFF0000,  // Power
};
}  // namespace layout

}  // namespace jq5m
