/*
 * Describes the key assignment editor as compile-time data. One flat table holds 213 items: first
 * the items every page shares, then pages 1..7 in turn. Alongside it are the index ranges that
 * slice the table per page, the id scheme that maps an id to its page, and the child controls and
 * list rows of the first three pages. From these, each page's draw list is built at compile time
 * as list wells, then shared items, then the page's own items, and wrapped in one of nine
 * DialogLayout values. KeyMapLayoutFor picks the layout for a page and device type, with separate
 * page 6 backgrounds for models 2 and 3. Static assertions tie ids, ranges and rows to the table
 * so a mismatch fails the build.
 */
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

// Exactly one more than kKeyMapItemCount. kKeyMapItems itself holds only kKeyMapItemCount rows, so
// an array sized by this constant has one slot past the end of that table.
inline constexpr int kKeyMapItemArraySize = 214;
// Equals the sum of the counts in kKeyMapPageItems: 24 + 32 + 40 + 30 + 20 + 26 + 35 + 6 = 213,
// and the last range ends at 207 + 6 = 213. kKeyMapItems is declared with this size, so an added
// row without raising it fails to compile. A removed row without lowering it leaves a
// value-initialised item with id -1 at the end.
inline constexpr int kKeyMapItemCount = 213;  // the last slot keeps id -1
// Pages are numbered 1..7. kKeyMapPageItems has one more entry, for the shared items at [0].
// kKeyMapLayouts has two more, for the model 2 and model 3 variants of page 6.
inline constexpr int kKeyMapPageCount = 7;
// The only page whose background depends on the device type. KeyMapLayoutFor swaps it for models 2
// and 3, and every icon KeyMapFunctionMissing reports lies on this page.
inline constexpr int kKeyMapFunctionPage = 6;
// Passed to all nine page layouts through keymap_detail::PageLayout, so every page picture must
// use this same see-through colour.
inline constexpr std::uint32_t kKeyMapColourKey = 0xFF0000;

// The title caption spans x 1..573 and the "times" / "ms" captions of page 2 reach x 580; 584
// keeps the close button (right 565) 19 pixels in, clear of the 16-pixel corner rounding, and
// the tabs as far from the right edge as from the left. The button row ends at y 353; 11 rows
// below it mirror the close button's 10 above.
inline constexpr int kKeyMapWidth = 584;
// Shared with every page layout: the pages differ only in pictures and items, never in size.
inline constexpr int kKeyMapHeight = 364;

// The key assignment editor's item ids. An id below kIdsPerPage is on every page, an id n of
// kIdsPerPage or more on page n / kIdsPerPage. Families of similar items have a first id and a
// function that counts from it.
namespace key_map {

// Divisor of the id scheme. KeyMapPageOf(352) = 3 and CodeItemId(4, 18) = 418, so page n owns ids
// n × 100 up to n × 100 + 99.
inline constexpr int kIdsPerPage = 100;

// Unscoped enum with int as its underlying type. Its values mix freely with int in the helper
// functions and the HasItems lists. Two names may share a value, as kIntervalUnitCaption and
// kDelayUnitCaption do.
enum ItemId : int {
    // Every page.
    kClear = 86,
    kRestoreDefault = 87,
    kOk = 88,
    kCancel = 89,
    // TabId maps pages 1..7 to 90..96, so kClose follows at 97. An eighth page would give TabId(8)
    // = 97 and collide with the close button.
    kFirstTab = 90,  // TabId(page)
    kClose = 97,
    // TabCaptionId maps pages 1..7 to 30..36, ending just below kRestoreDefaultCaption at 37.
    kFirstTabCaption = 30,  // TabCaptionId(page)
    kRestoreDefaultCaption = 37,
    kOkCaption = 38,
    kCancelCaption = 39,
    kTitle = 40,
    kClearCaption = 41,
    // Page 1: single key or combination.
    kSingleKeyRadio = 101,
    kComboRadio = 102,
    kPromptArea = 103,  // behind the prompt; no action
    // Each record button has two captions on one rectangle, record and stop. The stop captions
    // 155, 160, 268 and 353 start with visible = false, so only the record text shows at first.
    kRecordSingleKey = 104,
    kNewCombo = 105,
    kDeleteCombo = 106,
    kRecordCombo = 107,
    kVirtualKeyboardSingleKey = 108,
    kVirtualKeyboardCombo = 109,
    // Six rows, 121..126; ListRowId(kFirstComboRow, 5) = 126 is the last, matching the count of 6
    // in kKeyMapLists.
    kFirstComboRow = 121,        // the combination list's rows, ListRowId(kFirstComboRow, row)
    // Three rows, 141..143, with Look::None. kKeyMapLists pairs them with combo box 1005, whose
    // place overlaps them and widens their well.
    kFirstComboRecordRow = 141,  // rows under the combination's text box, never filled
    kSingleKeyCaption = 151,
    kComboCaption = 152,
    kPromptCaption = 153,
    kRecordSingleKeyCaption = 154,
    kStopSingleKeyCaption = 155,  // in place of the record caption while recording
    kNewComboCaption = 156,
    kDeleteComboCaption = 157,
    kSingleKeyName = 158,
    kRecordComboCaption = 159,
    kStopComboCaption = 160,
    kComboListCaption = 161,
    kComboRecordListCaption = 162,
    kVirtualKeyboardSingleKeyCaption = 163,
    kVirtualKeyboardComboCaption = 164,
    // Page 2: macro.
    kPlayTimesRadio = 201,  // play modes 0, 1 and 2
    kFixedIntervalRadio = 203,
    kNewMacro = 205,
    kRemoveMacro = 206,
    kRecordMacro = 207,
    kPlayWhileHeldRadio = 208,
    kPlayToggleRadio = 209,
    kRecordedDelaysRadio = 210,
    // Nine macro list rows, 221..229, and nine record rows, 241..249, as kKeyMapLists states.
    kFirstMacroRow = 221,
    kFirstMacroRecordRow = 241,
    kPlayTimesCaption = 261,
    kFixedIntervalCaption = 262,
    // Shares 262 with kFixedIntervalCaption. A caption lookup takes the first caption with the id,
    // and the "Auto delay" row precedes the "ms" row in kKeyMapItems, so a lookup by either name
    // returns "Auto delay". This pair and the one at 351 are why captions are checked only for
    // presence below.
    kIntervalUnitCaption = kFixedIntervalCaption,  // "ms" beside the interval box shares the id
    kNewMacroCaption = 265,
    kRemoveMacroCaption = 266,
    kRecordMacroCaption = 267,
    kStopMacroCaption = 268,
    kMacroTip = 269,
    kMacroListCaption = 270,
    kMacroRecordListCaption = 271,
    kPlayWhileHeldCaption = 272,
    kPlayToggleCaption = 273,
    kRecordedDelaysCaption = 274,
    kCyclesUnitCaption = 275,
    // Page 3: emulation.
    kDelayArea = 301,  // behind the delay box; no action
    kRecordEmulation = 302,
    kNewEmulation = 305,
    kDeleteEmulation = 306,
    // Emulation rows reuse the macro rows' rectangles exactly, columns 37..178 and 213..355; only
    // their ids, and so their page, differ.
    kFirstEmulationRow = 321,
    kFirstEmulationRecordRow = 341,
    kDelayCaption = 351,
    // Another shared id: the "Delay" caption precedes the "ms" caption in the table, so a caption
    // lookup by 351 finds "Delay".
    kDelayUnitCaption = kDelayCaption,  // "ms" beside the delay box shares the id
    kRecordEmulationCaption = 352,
    kStopEmulationCaption = 353,
    kNewEmulationCaption = 355,
    kDeleteEmulationCaption = 356,
    kEmulationListCaption = 357,
    kEmulationRecordListCaption = 358,
    // Page 4: multimedia icons, CodeItemId(4, n).
    kFirstMultimediaIcon = 401,
    kLastMultimediaIcon = 418,
    // These two captions head the two icon rows of page 4. They carry no device code and are
    // checked only as captions.
    kMediaFunctionCaption = 451,
    kBrowserFunctionCaption = 452,
    // Page 5: mouse rows, CodeItemId(5, n), each under its caption CodeItemCaptionId(row).
    kFirstMouseRow = 502,
    kLastMouseRow = 514,
    // Page 6: keyboard function icons, CodeItemId(6, n). 633 closes the range the clicks and
    // tooltips take without an icon of its own.
    kFirstFunctionIcon = 600,
    // kKeyMapCodeItemIds treats this as an inclusive end. The range assertion instead counts
    // kLastFunctionIcon - kFirstFunctionIcon = 33 ids, 600..632.
    kLastFunctionIcon = 633,
    kKeyFunctionCaption = 651,
    kBacklightFunctionCaption = 652,
    // Page 7: power buttons.
    kWakeUp = 701,
    kSleep = 702,
    kPower = 703,
    // Captions 751..753 lie 50 above their buttons, the same offset CodeItemCaptionId adds, though
    // here they are named constants.
    kWakeUpCaption = 751,
    kSleepCaption = 752,
    kPowerCaption = 753,
};

// The tab that shows page 1..7, and its caption.
constexpr int TabId(int page) { return kFirstTab + page - 1; }
// TabId(1) = 90 and TabCaptionId(1) = 30; page 7 gives 96 and 36. Neither checks its argument, so
// both are valid only for pages 1..7.
constexpr int TabCaptionId(int page) { return kFirstTabCaption + page - 1; }

// Row 0, 1, ... of a list whose first row has the id `firstRow`.
constexpr int ListRowId(int firstRow, int row) { return firstRow + row; }

// Item n of a code page, and the caption a mouse row lies under.
constexpr int CodeItemId(int page, int n) { return page * kIdsPerPage + n; }
// Adds 50, so CodeItemCaptionId(502) = 552. Page 5 uses it for every row, and each caption there
// has the same rectangle as its row.
constexpr int CodeItemCaptionId(int itemId) { return itemId + 50; }

}  // namespace key_map

// Page 0 for the items of every page.
constexpr int KeyMapPageOf(int id) {
    // Ids below 100 give page 0, meaning shared. Zero and negative ids, such as the -1 of
    // drawn-only wells, also give 0. Examples: 262 gives 2, 600 gives 6.
    return id < key_map::kIdsPerPage ? 0 : id / key_map::kIdsPerPage;
}
// Unlike KeyMapPageOf, rejects ids of 0 or less, so wells and other id -1 items belong to no page,
// while shared ids below 100 belong to every page. Examples: (90, 5) true, (502, 5) true, (502, 4)
// false.
constexpr bool IsOnKeyMapPage(int id, int page) {
    return id > 0 && (id < key_map::kIdsPerPage || id / key_map::kIdsPerPage == page);
}

// A slice of kKeyMapItems by array index, covering [first, first + count); it holds positions, not
// ids.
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

// A closed range of item ids, with last included, unlike the half-open index slices of
// KeyMapItemRange.
struct KeyMapIdRange {
    int first;
    int last;  // inclusive
};

// The selectable items of the code pages 4..7; each carries the device code it assigns.
inline constexpr std::array<KeyMapIdRange, 4> kKeyMapCodeItemIds{{
    {key_map::kFirstMultimediaIcon, key_map::kLastMultimediaIcon},
    {key_map::kFirstMouseRow, key_map::kLastMouseRow},
    {key_map::kFirstFunctionIcon, key_map::kLastFunctionIcon},
    {key_map::kWakeUp, key_map::kPower},
}};

// The activeTextColor of the two page 1 radio captions and the textColor of the four
// hidden-at-first "Stop Rec" captions.
inline constexpr std::uint32_t kKeyMapOnColour = 0x00FF00;  // chosen radio caption, "Stop Rec"

// Keyboard functions that models 2 and 3 do not carry out: the backlight effects, and on model 3
// also the wireless switches and the game and eco modes. Their page 6 pictures show these icons
// greyed out, and the editor neither highlights nor selects them there.
constexpr bool KeyMapFunctionMissing(int deviceType, int code) {
    // Codes of the page 6 backlight effect icons, 136..143 and 148. Brightness (144, 145) and the
    // backlight switch (135) are not listed, so they count as present on every model.
    constexpr int kBacklightEffects[] = {136, 137, 138, 139, 140, 141, 142, 143, 148};
    // Wired/wireless switch 167, Bluetooth devices 1..3 (168..170), game mode 171 and eco mode
    // 172. Bluetooth 4 and 5 (180, 181) are not listed.
    constexpr int kWirelessAndModes[] = {167, 168, 169, 170, 171, 172};
    // One linear search used for both arrays: the generic lambda takes each as a deduced array
    // reference, so the range-for knows its length.
    const auto in = [code](const auto& codes) {
        for (const int c : codes) {
            if (c == code) return true;
        }
        return false;
    };
    // Every other device type, 0 and 1 included, has nothing missing.
    if (deviceType != 2 && deviceType != 3) return false;
    // Examples: (2, 140) true; (2, 170) false, as the wireless list counts only for model 3; (3,
    // 170) true; (3, 144) false.
    return in(kBacklightEffects) || (deviceType == 3 && in(kWirelessAndModes));
}

// clang-format off
inline constexpr std::array<Item, kKeyMapItemCount> kKeyMapItems{{
    // Every page.
    {.id = key_map::kRestoreDefault, .rect = {33, 320, 117, 353}, .look = Look::Button},
    {.id = key_map::kClear, .rect = {130, 320, 212, 353}, .look = Look::Button},
    {.id = key_map::kOk, .rect = {365, 320, 449, 353}, .look = Look::Button},
    {.id = key_map::kCancel, .rect = {462, 320, 544, 353}, .look = Look::Button},
    {.id = key_map::TabId(1), .rect = {18, 48, 95, 80}, .look = Look::Tab},
    {.id = key_map::TabId(2), .rect = {96, 48, 173, 80}, .look = Look::Tab},
    {.id = key_map::TabId(3), .rect = {174, 48, 251, 80}, .look = Look::Tab},
    {.id = key_map::TabId(4), .rect = {252, 48, 329, 80}, .look = Look::Tab},
    {.id = key_map::TabId(5), .rect = {330, 48, 407, 80}, .look = Look::Tab},
    {.id = key_map::TabId(6), .rect = {408, 48, 485, 80}, .look = Look::Tab},
    {.id = key_map::TabId(7), .rect = {486, 48, 563, 80}, .look = Look::Tab},
    {.id = key_map::kClose, .rect = {545, 10, 565, 30}, .look = Look::IconButton,
     .glyph = Glyph::Close},
    {.id = key_map::kTitle, .rect = {1, 12, 573, 33}, .isText = true, .zh = "按键设置面板",
     .en = "Key Settings"},
    {.id = key_map::kRestoreDefaultCaption, .rect = {37, 328, 117, 353}, .isText = true,
     .zh = "恢复默认", .en = "Default"},
    {.id = key_map::kClearCaption, .rect = {130, 328, 212, 353}, .isText = true, .zh = "清空配置",
     .en = "Clear"},
    {.id = key_map::kOkCaption, .rect = {365, 328, 449, 353}, .isText = true, .zh = "确定",
     .en = "OK"},
    {.id = key_map::kCancelCaption, .rect = {462, 328, 544, 353}, .isText = true, .zh = "取消",
     .en = "Cancel"},
    {.id = key_map::TabCaptionId(1), .rect = {18, 56, 95, 80}, .isText = true, .zh = "单/组合键",
     .en = "Single/Com"},
    {.id = key_map::TabCaptionId(2), .rect = {96, 56, 173, 80}, .isText = true, .zh = "宏定义",
     .en = "Macro"},
    {.id = key_map::TabCaptionId(3), .rect = {174, 56, 251, 80}, .isText = true, .zh = "模拟击键",
     .en = "Emulate"},
    {.id = key_map::TabCaptionId(4), .rect = {252, 56, 329, 80}, .isText = true, .zh = "多媒体",
     .en = "Multimedia"},
    {.id = key_map::TabCaptionId(5), .rect = {330, 56, 407, 80}, .isText = true, .zh = "鼠标",
     .en = "Mouse"},
    {.id = key_map::TabCaptionId(6), .rect = {408, 56, 485, 80}, .isText = true, .zh = "操控键",
     .en = "Function"},
    {.id = key_map::TabCaptionId(7), .rect = {486, 56, 563, 80}, .isText = true, .zh = "电源键",
     .en = "Power"},
    // Page 1: single key or combination.
    {.id = key_map::kSingleKeyRadio, .rect = {50, 100, 110, 125}, .look = Look::Radio,
     .active = true},
    {.id = key_map::kComboRadio, .rect = {210, 100, 275, 125}, .look = Look::Radio},
    {.id = key_map::kPromptArea, .rect = {45, 135, 160, 155}, .look = Look::Well},
    {.id = key_map::kRecordSingleKey, .rect = {43, 204, 165, 238}, .look = Look::Button},
    {.id = key_map::kNewCombo, .rect = {220, 242, 280, 278}, .look = Look::Button},
    {.id = key_map::kDeleteCombo, .rect = {290, 242, 350, 278}, .look = Look::Button},
    {.id = key_map::kRecordCombo, .rect = {375, 204, 525, 238}, .look = Look::Button},
    {.id = key_map::kVirtualKeyboardSingleKey, .rect = {43, 242, 165, 278}, .look = Look::Button},
    {.id = key_map::kVirtualKeyboardCombo, .rect = {375, 242, 525, 278}, .look = Look::Button},
    {.id = key_map::ListRowId(key_map::kFirstComboRow, 0), .rect = {214, 136, 355, 151}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstComboRow, 1), .rect = {214, 152, 355, 167}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstComboRow, 2), .rect = {214, 168, 355, 183}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstComboRow, 3), .rect = {214, 184, 355, 199}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstComboRow, 4), .rect = {214, 200, 355, 215}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstComboRow, 5), .rect = {214, 216, 355, 231}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstComboRecordRow, 0), .rect = {378, 136, 522, 151},
     .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstComboRecordRow, 1), .rect = {378, 152, 522, 167},
     .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstComboRecordRow, 2), .rect = {378, 168, 522, 183},
     .fontIndex = 11, .isScaledText = true},
    {.id = key_map::kSingleKeyCaption, .rect = {70, 104, 130, 125}, .isText = true, .zh = "单键",
     .en = "Single", .activeTextColor = kKeyMapOnColour},
    {.id = key_map::kComboCaption, .rect = {230, 104, 275, 125}, .isText = true, .zh = "组合键",
     .en = "Combo", .activeTextColor = kKeyMapOnColour},
    {.id = key_map::kPromptCaption, .rect = {45, 135, 160, 155}, .isText = true, .zh = "请输入一个单键：",
     .en = "Press a key:"},
    {.id = key_map::kRecordSingleKeyCaption, .rect = {43, 212, 165, 238}, .isText = true,
     .zh = "开始录制", .en = "Record"},
    {.id = key_map::kStopSingleKeyCaption, .rect = {43, 212, 165, 238}, .isText = true,
     .zh = "停止录制", .en = "Stop Rec", .textColor = kKeyMapOnColour, .visible = false},
    {.id = key_map::kNewComboCaption, .rect = {220, 250, 280, 278}, .isText = true, .zh = "新建",
     .en = "New"},
    {.id = key_map::kDeleteComboCaption, .rect = {290, 250, 350, 278}, .isText = true, .zh = "删除",
     .en = "Delete"},
    // The single key's name, set at every paint.
    {.id = key_map::kSingleKeyName, .rect = {48, 166, 160, 188}, .isText = true},
    {.id = key_map::kRecordComboCaption, .rect = {375, 212, 525, 238}, .isText = true, .zh = "开始录制",
     .en = "Record"},
    {.id = key_map::kStopComboCaption, .rect = {375, 212, 525, 238}, .isText = true, .zh = "停止录制",
     .en = "Stop Rec", .textColor = kKeyMapOnColour, .visible = false},
    {.id = key_map::kComboListCaption, .rect = {214, 118, 355, 134}, .isText = true, .zh = "组合键列表",
     .en = "Combo List", .textFormat = 0},
    {.id = key_map::kComboRecordListCaption, .rect = {378, 118, 522, 134}, .isText = true,
     .zh = "录制框", .en = "Record List", .textFormat = 0},
    {.id = key_map::kVirtualKeyboardSingleKeyCaption, .rect = {43, 250, 165, 278}, .isText = true,
     .zh = "虚拟键盘输入", .en = "Virtual Key Input"},
    {.id = key_map::kVirtualKeyboardComboCaption, .rect = {375, 250, 525, 278}, .isText = true,
     .zh = "虚拟键盘输入", .en = "Virtual Key Input"},
    // Page 2: macro; recorder first, then the macro list.
    {.id = key_map::kPlayTimesRadio, .rect = {390, 115, 405, 130}, .look = Look::Radio},
    {.id = key_map::kFixedIntervalRadio, .rect = {390, 175, 405, 190}, .look = Look::Radio},
    {.id = key_map::kRecordMacro, .rect = {385, 215, 539, 248}, .look = Look::Button},
    {.id = key_map::kPlayWhileHeldRadio, .rect = {390, 135, 405, 150}, .look = Look::Radio},
    {.id = key_map::kPlayToggleRadio, .rect = {390, 155, 405, 170}, .look = Look::Radio},
    {.id = key_map::kRecordedDelaysRadio, .rect = {390, 195, 405, 210}, .look = Look::Radio},
    {.id = key_map::ListRowId(key_map::kFirstMacroRecordRow, 0), .rect = {213, 114, 355, 127}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRecordRow, 1), .rect = {213, 128, 355, 141}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRecordRow, 2), .rect = {213, 142, 355, 155}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRecordRow, 3), .rect = {213, 156, 355, 169}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRecordRow, 4), .rect = {213, 170, 355, 183}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRecordRow, 5), .rect = {213, 184, 355, 197}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRecordRow, 6), .rect = {213, 198, 355, 211}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRecordRow, 7), .rect = {213, 212, 355, 225}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRecordRow, 8), .rect = {213, 226, 355, 239}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::kPlayTimesCaption, .rect = {407, 111, 475, 129}, .isText = true, .zh = "次数播放",
     .en = "Times Play", .textFormat = 0},
    {.id = key_map::kFixedIntervalCaption, .rect = {407, 174, 475, 192}, .isText = true,
     .zh = "自动延时", .en = "Auto delay", .textFormat = 0},
    {.id = key_map::kRecordMacroCaption, .rect = {385, 224, 539, 248}, .isText = true, .zh = "开始录制",
     .en = "Record"},
    {.id = key_map::kStopMacroCaption, .rect = {385, 224, 539, 248}, .isText = true, .zh = "停止录制",
     .en = "Stop Rec", .textColor = kKeyMapOnColour, .visible = false},
    // Wider than the rows above it: the English lines need 335 pixels in the 13-pixel font.
    {.id = key_map::kMacroTip, .rect = {213, 254, 575, 308}, .isText = true,
     .zh = "温馨提示：录制框中单击鼠标右键可插入鼠标功能\n"
           "录制框中选中延时参数并双击鼠标左键可对其编辑",
     .en = "Tip:Right of mouse click to insert mouse actions in\n"
           "record list. Select delay parameter and double click\n"
           "left of mouse to edit in record list.",
     .textFormat = 4},
    {.id = key_map::kMacroRecordListCaption, .rect = {213, 95, 355, 111}, .isText = true,
     .zh = "录制框", .en = "Record List", .textFormat = 0},
    {.id = key_map::kPlayWhileHeldCaption, .rect = {407, 132, 570, 150}, .isText = true,
     .zh = "按下播放，释放停止", .en = "Press play, release stop", .textFormat = 0},
    {.id = key_map::kPlayToggleCaption, .rect = {407, 153, 570, 171}, .isText = true,
     .zh = "按键开/关播放", .en = "Press to play/stop", .textFormat = 0},
    {.id = key_map::kRecordedDelaysCaption, .rect = {407, 195, 510, 213}, .isText = true,
     .zh = "记录延时", .en = "Record delay", .textFormat = 0},
    {.id = key_map::kCyclesUnitCaption, .rect = {522, 111, 580, 129}, .isText = true, .zh = "次",
     .en = "times", .textFormat = 0},
    {.id = key_map::kIntervalUnitCaption, .rect = {522, 174, 580, 192}, .isText = true, .zh = "毫秒",
     .en = "ms", .textFormat = 0},
    {.id = key_map::kNewMacro, .rect = {45, 258, 105, 288}, .look = Look::Button},
    {.id = key_map::kRemoveMacro, .rect = {114, 258, 174, 288}, .look = Look::Button},
    {.id = key_map::ListRowId(key_map::kFirstMacroRow, 0), .rect = {37, 114, 178, 127}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRow, 1), .rect = {37, 128, 178, 141}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRow, 2), .rect = {37, 142, 178, 155}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRow, 3), .rect = {37, 156, 178, 169}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRow, 4), .rect = {37, 170, 178, 183}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRow, 5), .rect = {37, 184, 178, 197}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRow, 6), .rect = {37, 198, 178, 211}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRow, 7), .rect = {37, 212, 178, 225}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstMacroRow, 8), .rect = {37, 226, 178, 239}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::kNewMacroCaption, .rect = {45, 264, 105, 288}, .isText = true, .zh = "新建",
     .en = "New"},
    {.id = key_map::kRemoveMacroCaption, .rect = {114, 264, 174, 288}, .isText = true, .zh = "删除",
     .en = "Remove"},
    {.id = key_map::kMacroListCaption, .rect = {37, 95, 178, 111}, .isText = true, .zh = "宏列表",
     .en = "Macro List", .textFormat = 0},
    // Page 3: emulation; recorder first, then the emulation list.
    {.id = key_map::kDelayArea, .rect = {383, 110, 467, 140}, .look = Look::Well},
    {.id = key_map::kRecordEmulation, .rect = {383, 150, 538, 176}, .look = Look::Button},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRecordRow, 0), .rect = {213, 114, 355, 127}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRecordRow, 1), .rect = {213, 128, 355, 141}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRecordRow, 2), .rect = {213, 142, 355, 155}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRecordRow, 3), .rect = {213, 156, 355, 169}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRecordRow, 4), .rect = {213, 170, 355, 183}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRecordRow, 5), .rect = {213, 184, 355, 197}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRecordRow, 6), .rect = {213, 198, 355, 211}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRecordRow, 7), .rect = {213, 212, 355, 225}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRecordRow, 8), .rect = {213, 226, 355, 239}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::kDelayCaption, .rect = {387, 112, 447, 130}, .isText = true, .zh = "延时",
     .en = "Delay"},
    {.id = key_map::kRecordEmulationCaption, .rect = {383, 154, 538, 176}, .isText = true,
     .zh = "开始录制", .en = "Record"},
    {.id = key_map::kStopEmulationCaption, .rect = {383, 154, 538, 176}, .isText = true,
     .zh = "停止录制", .en = "Stop Rec", .textColor = kKeyMapOnColour, .visible = false},
    {.id = key_map::kDelayUnitCaption, .rect = {510, 112, 550, 130}, .isText = true, .zh = "毫秒",
     .en = "ms"},
    {.id = key_map::kEmulationRecordListCaption, .rect = {213, 95, 355, 111}, .isText = true,
     .zh = "录制框", .en = "Record List", .textFormat = 0},
    {.id = key_map::kNewEmulation, .rect = {45, 258, 105, 288}, .look = Look::Button},
    {.id = key_map::kDeleteEmulation, .rect = {114, 258, 174, 288}, .look = Look::Button},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRow, 0), .rect = {37, 114, 178, 127}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRow, 1), .rect = {37, 128, 178, 141}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRow, 2), .rect = {37, 142, 178, 155}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRow, 3), .rect = {37, 156, 178, 169}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRow, 4), .rect = {37, 170, 178, 183}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRow, 5), .rect = {37, 184, 178, 197}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRow, 6), .rect = {37, 198, 178, 211}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRow, 7), .rect = {37, 212, 178, 225}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::ListRowId(key_map::kFirstEmulationRow, 8), .rect = {37, 226, 178, 239}, .look = Look::ListRow,
     .textFormat = 0, .fontIndex = 11, .isScaledText = true},
    {.id = key_map::kNewEmulationCaption, .rect = {45, 264, 105, 288}, .isText = true, .zh = "新建",
     .en = "New"},
    {.id = key_map::kDeleteEmulationCaption, .rect = {114, 264, 174, 288}, .isText = true,
     .zh = "删除", .en = "Remove"},
    {.id = key_map::kEmulationListCaption, .rect = {37, 95, 178, 111}, .isText = true,
     .zh = "模拟击键列表", .en = "Emu List", .textFormat = 0},
    // Page 4: multimedia.
    {.id = key_map::CodeItemId(4, 1), .rect = {46, 152, 81, 188}, .look = Look::CodeIcon,
     .zh = "播放器", .en = "Media Select", .code = 115, .legend = "Player",
     .glyph = Glyph::MediaSelect},
    {.id = key_map::CodeItemId(4, 2), .rect = {96, 152, 131, 188}, .look = Look::CodeIcon,
     .zh = "播放/暂停", .en = "Play/Pause", .code = 111, .legend = "Play", .glyph = Glyph::PlayPause},
    {.id = key_map::CodeItemId(4, 3), .rect = {146, 152, 181, 188}, .look = Look::CodeIcon,
     .zh = "停止", .en = "Stop", .code = 110, .legend = "Stop", .glyph = Glyph::Stop},
    {.id = key_map::CodeItemId(4, 4), .rect = {196, 152, 231, 188}, .look = Look::CodeIcon,
     .zh = "下一首", .en = "Next Track", .code = 108, .legend = "Next", .glyph = Glyph::NextTrack},
    {.id = key_map::CodeItemId(4, 5), .rect = {246, 152, 281, 188}, .look = Look::CodeIcon,
     .zh = "上一首", .en = "Previous Track", .code = 109, .legend = "Prev",
     .glyph = Glyph::PreviousTrack},
    {.id = key_map::CodeItemId(4, 6), .rect = {296, 152, 331, 188}, .look = Look::CodeIcon,
     .zh = "音量减小", .en = "Volume Down", .code = 114, .legend = "Vol-", .glyph = Glyph::VolumeDown},
    {.id = key_map::CodeItemId(4, 7), .rect = {346, 152, 381, 188}, .look = Look::CodeIcon,
     .zh = "音量加大", .en = "Volume Up", .code = 113, .legend = "Vol+", .glyph = Glyph::VolumeUp},
    {.id = key_map::CodeItemId(4, 8), .rect = {396, 152, 431, 188}, .look = Look::CodeIcon,
     .zh = "静音", .en = "Mute", .code = 112, .legend = "Mute", .glyph = Glyph::Mute},
    {.id = key_map::CodeItemId(4, 9), .rect = {46, 235, 81, 272}, .look = Look::CodeIcon,
     .zh = "后退", .en = "WWW Back", .code = 121, .legend = "Back", .glyph = Glyph::Back},
    {.id = key_map::CodeItemId(4, 10), .rect = {96, 235, 131, 272}, .look = Look::CodeIcon,
     .zh = "前进", .en = "WWW Forward", .code = 122, .legend = "Fwd", .glyph = Glyph::Forward},
    {.id = key_map::CodeItemId(4, 11), .rect = {146, 235, 181, 272}, .look = Look::CodeIcon,
     .zh = "停止", .en = "WWW Stop", .code = 123, .legend = "Stop", .glyph = Glyph::Stop},
    {.id = key_map::CodeItemId(4, 12), .rect = {196, 235, 231, 272}, .look = Look::CodeIcon,
     .zh = "刷新", .en = "WWW Refresh", .code = 124, .legend = "Reload", .glyph = Glyph::Refresh},
    {.id = key_map::CodeItemId(4, 13), .rect = {246, 235, 281, 272}, .look = Look::CodeIcon,
     .zh = "收藏夹", .en = "WWW Favorites", .code = 125, .legend = "Fav", .glyph = Glyph::Favourites},
    {.id = key_map::CodeItemId(4, 14), .rect = {296, 235, 331, 272}, .look = Look::CodeIcon,
     .zh = "搜索", .en = "WWW Search", .code = 119, .legend = "Find", .glyph = Glyph::Search},
    {.id = key_map::CodeItemId(4, 15), .rect = {346, 235, 381, 272}, .look = Look::CodeIcon,
     .zh = "邮件", .en = "E-mail", .code = 116, .legend = "Mail", .glyph = Glyph::Mail},
    {.id = key_map::CodeItemId(4, 16), .rect = {396, 235, 431, 272}, .look = Look::CodeIcon,
     .zh = "主页", .en = "WWW Home", .code = 120, .legend = "Home", .glyph = Glyph::Home},
    {.id = key_map::CodeItemId(4, 17), .rect = {446, 235, 481, 272}, .look = Look::CodeIcon,
     .zh = "资源管理器", .en = "My Computer", .code = 118, .legend = "PC", .glyph = Glyph::Computer},
    {.id = key_map::CodeItemId(4, 18), .rect = {496, 235, 531, 272}, .look = Look::CodeIcon,
     .zh = "计算器", .en = "Calculator", .code = 117, .legend = "Calc", .glyph = Glyph::Calculator},
    {.id = key_map::kMediaFunctionCaption, .rect = {46, 127, 167, 150}, .isText = true,
     .zh = "多媒体功能", .en = "Media Function", .textFormat = 0},
    {.id = key_map::kBrowserFunctionCaption, .rect = {46, 207, 167, 230}, .isText = true,
     .zh = "浏览器功能", .en = "Browser Function", .textFormat = 0},
    // Page 5: mouse; the rows, then their captions.
    {.id = key_map::CodeItemId(5, 2), .rect = {37, 114, 140, 130}, .look = Look::Button,
     .code = 126, .glyph = Glyph::ArrowLeft},
    {.id = key_map::CodeItemId(5, 3), .rect = {37, 131, 140, 147}, .look = Look::Button,
     .code = 127, .glyph = Glyph::ArrowRight},
    {.id = key_map::CodeItemId(5, 4), .rect = {37, 148, 140, 164}, .look = Look::Button,
     .code = 128, .glyph = Glyph::ArrowUp},
    {.id = key_map::CodeItemId(5, 5), .rect = {37, 165, 140, 181}, .look = Look::Button,
     .code = 129, .glyph = Glyph::ArrowDown},
    {.id = key_map::CodeItemId(5, 6), .rect = {37, 182, 140, 198}, .look = Look::Button,
     .code = 130, .glyph = Glyph::MouseLeft},
    {.id = key_map::CodeItemId(5, 7), .rect = {37, 199, 140, 215}, .look = Look::Button,
     .code = 131, .glyph = Glyph::MouseRight},
    {.id = key_map::CodeItemId(5, 8), .rect = {37, 216, 140, 232}, .look = Look::Button,
     .code = 132, .glyph = Glyph::MouseMiddle},
    {.id = key_map::CodeItemId(5, 9), .rect = {37, 233, 140, 249}, .look = Look::Button,
     .code = 133, .glyph = Glyph::WheelUp},
    {.id = key_map::CodeItemId(5, 10), .rect = {37, 250, 140, 266}, .look = Look::Button,
     .code = 134, .glyph = Glyph::WheelDown},
    {.id = key_map::CodeItemId(5, 11), .rect = {37, 267, 140, 283}, .look = Look::Button,
     .code = 199, .glyph = Glyph::MouseLeft},
    {.id = key_map::CodeItemId(5, 12), .rect = {154, 114, 258, 130}, .look = Look::Button,
     .code = 158, .glyph = Glyph::Speed},
    {.id = key_map::CodeItemId(5, 13), .rect = {154, 131, 258, 147}, .look = Look::Button,
     .code = 157, .glyph = Glyph::MouseMove},
    {.id = key_map::CodeItemId(5, 14), .rect = {154, 148, 258, 164}, .look = Look::Button,
     .code = 173, .glyph = Glyph::Speed},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 2)), .rect = {37, 114, 140, 130},
     .isText = true, .zh = "左移", .en = "Move Left"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 3)), .rect = {37, 131, 140, 147},
     .isText = true, .zh = "右移", .en = "Move Right"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 4)), .rect = {37, 148, 140, 164},
     .isText = true, .zh = "上移", .en = "Move Up"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 5)), .rect = {37, 165, 140, 181},
     .isText = true, .zh = "下移", .en = "Move Down"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 6)), .rect = {37, 182, 140, 198},
     .isText = true, .zh = "左键", .en = "Left Click"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 7)), .rect = {37, 199, 140, 215},
     .isText = true, .zh = "右键", .en = "Right Click"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 8)), .rect = {37, 216, 140, 232},
     .isText = true, .zh = "中键", .en = "Middle Click"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 9)), .rect = {37, 233, 140, 249},
     .isText = true, .zh = "滚轮前翻", .en = "Wheel Up"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 10)), .rect = {37, 250, 140, 266},
     .isText = true, .zh = "滚轮后翻", .en = "Wheel Down"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 11)), .rect = {37, 267, 140, 283},
     .isText = true, .zh = "左键双击", .en = "Left Double Click"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 12)), .rect = {154, 114, 258, 130},
     .isText = true, .zh = "单元时间", .en = "Uint Time"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 13)), .rect = {154, 131, 258, 147},
     .isText = true, .zh = "单元像素", .en = "Uint Pixel"},
    {.id = key_map::CodeItemCaptionId(key_map::CodeItemId(5, 14)), .rect = {154, 148, 258, 164},
     .isText = true, .zh = "首延迟", .en = "First Delay"},
    // Page 6: keyboard functions.
    {.id = key_map::CodeItemId(6, 1), .rect = {31, 112, 67, 148}, .look = Look::CodeIcon,
     .zh = "蓝牙设备3", .en = "Bluetooth device3", .code = 170, .legend = "BT3",
     .glyph = Glyph::Bluetooth},
    {.id = key_map::CodeItemId(6, 2), .rect = {79, 112, 115, 148}, .look = Look::CodeIcon,
     .zh = "蓝牙设备2", .en = "Bluetooth device2", .code = 169, .legend = "BT2",
     .glyph = Glyph::Bluetooth},
    {.id = key_map::CodeItemId(6, 3), .rect = {127, 112, 163, 148}, .look = Look::CodeIcon,
     .zh = "蓝牙设备1", .en = "Bluetooth device1", .code = 168, .legend = "BT1",
     .glyph = Glyph::Bluetooth},
    {.id = key_map::CodeItemId(6, 4), .rect = {175, 112, 211, 148}, .look = Look::CodeIcon,
     .zh = "有线/无线切换", .en = "Wire/Wireless Exchange", .code = 167, .legend = "RF",
     .glyph = Glyph::Wireless},
    {.id = key_map::CodeItemId(6, 5), .rect = {223, 112, 259, 148}, .look = Look::CodeIcon,
     .zh = "按键触发行程切换", .en = "Adjust Trigger Point", .code = 149, .legend = "Trig",
     .glyph = Glyph::ArrowDown},
    {.id = key_map::CodeItemId(6, 6), .rect = {271, 112, 307, 148}, .look = Look::CodeIcon,
     .zh = "按键扫描时间", .en = "Key Scan Peroid", .code = 177, .legend = "Scan", .glyph = Glyph::Speed},
    {.id = key_map::CodeItemId(6, 7), .rect = {319, 112, 355, 148}, .look = Look::CodeIcon,
     .zh = "游戏模式", .en = "Game mode", .code = 171, .legend = "Game", .glyph = Glyph::Game},
    {.id = key_map::CodeItemId(6, 8), .rect = {367, 112, 403, 148}, .look = Look::CodeIcon,
     .zh = "节能模式", .en = "ECO mode", .code = 172, .legend = "ECO", .glyph = Glyph::Eco},
    {.id = key_map::CodeItemId(6, 9), .rect = {415, 112, 451, 148}, .look = Look::CodeIcon,
     .zh = "Win/Mac系统切换", .en = "Win/Mac System Exchange", .code = 155, .legend = "OS",
     .glyph = Glyph::Computer},
    {.id = key_map::CodeItemId(6, 0), .rect = {462, 112, 498, 148}, .look = Look::CodeIcon,
     .zh = "蓝牙设备4", .en = "Bluetooth device4", .code = 180, .legend = "BT4",
     .glyph = Glyph::Bluetooth},
    {.id = key_map::CodeItemId(6, 10), .rect = {508, 112, 544, 148}, .look = Look::CodeIcon,
     .zh = "蓝牙设备5", .en = "Bluetooth device5", .code = 181, .legend = "BT5",
     .glyph = Glyph::Bluetooth},
    {.id = key_map::CodeItemId(6, 11), .rect = {31, 155, 67, 191}, .look = Look::CodeIcon,
     .zh = "锁Win", .en = "Win Lock", .code = 153, .legend = "Win", .glyph = Glyph::Lock},
    {.id = key_map::CodeItemId(6, 12), .rect = {79, 155, 115, 191}, .look = Look::CodeIcon,
     .zh = "锁键盘", .en = "Keyboard Lock", .code = 150, .legend = "Keys", .glyph = Glyph::Lock},
    {.id = key_map::CodeItemId(6, 13), .rect = {127, 155, 163, 191}, .look = Look::CodeIcon,
     .zh = "Up与右Shift共用", .en = "Up share with RightShift", .code = 151, .legend = "Up/Sft",
     .glyph = Glyph::ArrowUp},
    {.id = key_map::CodeItemId(6, 14), .rect = {175, 155, 211, 191}, .look = Look::CodeIcon,
     .zh = "按键击打速率", .en = "Key Repeat Rate", .code = 174, .legend = "Rate", .glyph = Glyph::Speed},
    {.id = key_map::CodeItemId(6, 15), .rect = {223, 155, 259, 191}, .look = Look::CodeIcon,
     .zh = "按键响应延迟", .en = "Key Response Delay", .code = 175, .legend = "Delay",
     .glyph = Glyph::Speed},
    {.id = key_map::CodeItemId(6, 16), .rect = {271, 155, 307, 191}, .look = Look::CodeIcon,
     .zh = "左FN键,按键的3个层须同时设置", .en = "Left FN key,Key's 3 level must be set to LFN", .code = 166,
     .legend = "LFN", .glyph = Glyph::Keyboard},
    {.id = key_map::CodeItemId(6, 17), .rect = {319, 155, 355, 191}, .look = Look::CodeIcon,
     .zh = "右FN键,按键的3个层须同时设置", .en = "Right FN key,Key's 3 level must be set to RFN", .code = 156,
     .legend = "RFN", .glyph = Glyph::Keyboard},
    {.id = key_map::CodeItemId(6, 18), .rect = {367, 155, 403, 191}, .look = Look::CodeIcon,
     .zh = "可编程键盘", .en = "Programmable Keyboard", .code = 159, .legend = "Prog",
     .glyph = Glyph::Record},
    {.id = key_map::CodeItemId(6, 19), .rect = {415, 155, 451, 191}, .look = Look::CodeIcon,
     .zh = "Caps/Ctrl切换", .en = "Caps/Ctrl Exchange", .code = 152, .legend = "Caps",
     .glyph = Glyph::Keyboard},
    {.id = key_map::CodeItemId(6, 20), .rect = {462, 155, 498, 191}, .look = Look::CodeIcon,
     .zh = "USB回报率", .en = "USB Report Rate", .code = 176, .legend = "USB", .glyph = Glyph::Speed},
    {.id = key_map::CodeItemId(6, 21), .rect = {31, 220, 67, 256}, .look = Look::CodeIcon,
     .zh = "演示", .en = "Demonstrate", .code = 137, .legend = "Demo", .glyph = Glyph::Backlight},
    {.id = key_map::CodeItemId(6, 22), .rect = {95, 220, 131, 256}, .look = Look::CodeIcon,
     .zh = "流星雨", .en = "Star shower", .code = 138, .legend = "Star", .glyph = Glyph::Backlight},
    {.id = key_map::CodeItemId(6, 23), .rect = {159, 220, 195, 256}, .look = Look::CodeIcon,
     .zh = "涟漪", .en = "Riffle", .code = 139, .legend = "Ripple", .glyph = Glyph::Backlight},
    {.id = key_map::CodeItemId(6, 24), .rect = {223, 220, 259, 256}, .look = Look::CodeIcon,
     .zh = "背光亮度-", .en = "Backlight Lighteness-", .code = 144, .legend = "Lum-",
     .glyph = Glyph::Brightness},
    {.id = key_map::CodeItemId(6, 25), .rect = {287, 220, 323, 256}, .look = Look::CodeIcon,
     .zh = "背光亮度+", .en = "Backlight Lighteness+", .code = 145, .legend = "Lum+",
     .glyph = Glyph::Brightness},
    {.id = key_map::CodeItemId(6, 32), .rect = {351, 220, 387, 256}, .look = Look::CodeIcon,
     .zh = "演示暂停", .en = "Demo Stop", .code = 140, .legend = "Pause", .glyph = Glyph::Pause},
    {.id = key_map::CodeItemId(6, 26), .rect = {31, 265, 67, 301}, .look = Look::CodeIcon,
     .zh = "背光开关", .en = "Backlight switch", .code = 135, .legend = "Light", .glyph = Glyph::Power},
    {.id = key_map::CodeItemId(6, 27), .rect = {95, 265, 131, 301}, .look = Look::CodeIcon,
     .zh = "背光呼吸", .en = "Backlight Breathe", .code = 141, .legend = "Breath",
     .glyph = Glyph::Backlight},
    {.id = key_map::CodeItemId(6, 28), .rect = {159, 265, 195, 301}, .look = Look::CodeIcon,
     .zh = "背光自定义", .en = "Backlight Macro", .code = 136, .legend = "Custom",
     .glyph = Glyph::Record},
    {.id = key_map::CodeItemId(6, 29), .rect = {223, 265, 259, 301}, .look = Look::CodeIcon,
     .zh = "呼吸频率+", .en = "Breathe Frequence+", .code = 143, .legend = "Freq+",
     .glyph = Glyph::Plus},
    {.id = key_map::CodeItemId(6, 30), .rect = {287, 265, 323, 301}, .look = Look::CodeIcon,
     .zh = "呼吸频率-", .en = "Breathe Frequence-", .code = 142, .legend = "Freq-",
     .glyph = Glyph::Minus},
    {.id = key_map::CodeItemId(6, 31), .rect = {351, 265, 387, 301}, .look = Look::CodeIcon,
     .zh = "背景颜色切换", .en = "Back Color Exchange", .code = 148, .legend = "Color",
     .glyph = Glyph::Refresh},
    {.id = key_map::kKeyFunctionCaption, .rect = {36, 92, 167, 150}, .isText = true, .zh = "按键功能",
     .en = "Key Function", .textFormat = 0},
    {.id = key_map::kBacklightFunctionCaption, .rect = {36, 200, 167, 230}, .isText = true,
     .zh = "背光功能", .en = "Backlight Function", .textFormat = 0},
    // Page 7: power; the buttons, then their captions.
    {.id = key_map::kWakeUp, .rect = {162, 160, 242, 190}, .look = Look::Button, .zh = "唤醒",
     .en = "WakeUp", .code = 75, .glyph = Glyph::WakeUp},
    {.id = key_map::kSleep, .rect = {251, 160, 331, 190}, .look = Look::Button, .zh = "睡眠",
     .en = "Sleep", .code = 76, .glyph = Glyph::Sleep},
    {.id = key_map::kPower, .rect = {340, 160, 420, 190}, .look = Look::Button, .zh = "电源",
     .en = "Power", .code = 77, .glyph = Glyph::Power},
    {.id = key_map::kWakeUpCaption, .rect = {162, 166, 242, 190}, .isText = true, .zh = "唤醒",
     .en = "Wake"},
    {.id = key_map::kSleepCaption, .rect = {251, 166, 331, 190}, .isText = true, .zh = "睡眠",
     .en = "Sleep"},
    {.id = key_map::kPowerCaption, .rect = {340, 166, 420, 190}, .isText = true, .zh = "电源",
     .en = "Power"},
}};
// clang-format on

// Child controls. Places are picture coordinates (right = x + width, bottom = y + height); the
// dialog scales x, y, width and height on their own.
inline constexpr int kKeyMapNumberBoxId = 1001;    // page 2 Cycles, page 3 Delay
inline constexpr int kKeyMapIntervalBoxId = 1002;  // page 2 fixed interval
// Has no entry in kKeyMapChildPlaces, so KeyMapChildPlaceFor returns null for it on every page.
// Its font base is therefore kept apart in kKeyMapRowEditorFontBase.
inline constexpr int kKeyMapRowEditorId = 1003;    // moved onto the row being edited
// Page 1 only. kKeyMapLists pairs it with the three combination record rows, and its place
// enlarges that list's well.
inline constexpr int kKeyMapComboBoxId = 1005;     // page 1 keys of the highlighted combination
// Listed twice in kKeyMapChildPlaces, for page 1 and for pages 2..3, at different places. The page
// passed to the lookup picks between them.
inline constexpr int kKeyMapListScrollBarId = 1006;
// Pages 2 and 3, just right of the record rows that end at x 355.
inline constexpr int kKeyMapRecordScrollBarId = 1007;
// Serves as fontBase for the row editor, which has no KeyMapChildPlace entry to carry one.
inline constexpr int kKeyMapRowEditorFontBase = 13;

namespace key_map {

// Commands of the mouse-action menu that a right click on the macro's record rows opens.
enum MenuCommand : int {
    // Consecutive values 1135..1145: press, release and click for the left, right and middle
    // buttons, then the two wheel steps.
    kMenuLeftPress = 1135,
    kMenuLeftRelease = 1136,
    kMenuLeftClick = 1137,
    kMenuRightPress = 1138,
    kMenuRightRelease = 1139,
    kMenuRightClick = 1140,
    kMenuMiddlePress = 1141,
    kMenuMiddleRelease = 1142,
    kMenuMiddleClick = 1143,
    kMenuWheelUp = 1144,
    kMenuWheelDown = 1145,
    // Two past kMenuWheelDown, not one, so code that walks the mouse commands by value cannot
    // reach delete by stepping once more.
    kMenuDelete = 1147,
};

}  // namespace key_map

// One fixed placement of a child control over an inclusive page span. Separate zh and en
// rectangles let a box shift when the English caption beside it is longer.
struct KeyMapChildPlace {
    int controlId;
    // firstPage and lastPage are inclusive; KeyMapChildPlaceIndex matches firstPage <= page <=
    // lastPage.
    int firstPage;
    int lastPage;
    Rect zh;
    Rect en;
    // Worked example: at uiScale 1.5 a base of 13 gives trunc(19.5) = 19, and a base of 11 gives
    // trunc(16.5) = 16.
    int fontBase;  // text boxes use font trunc(fontBase × uiScale); 0 for scroll bars
};

// Entries for one control must not overlap in pages, since the lookup stops at the first match and
// a later overlapping entry would never be reached. In English the number box moves 15 pixels
// right and the interval box 10.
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
    // Linear scan in table order. It returns the first entry whose control id matches and whose
    // page span holds the page. Example: (1006, 2) skips index 3, which covers page 1 only, and
    // returns 4; (1003, 1) returns -1.
    for (std::size_t i = 0; i < kKeyMapChildPlaces.size(); ++i) {
        const KeyMapChildPlace& place = kKeyMapChildPlaces[i];
        if (place.controlId == controlId && place.firstPage <= page && page <= place.lastPage) {
            return static_cast<int>(i);
        }
    }
    // Also the result for a page outside every span, such as 0 or 4..7, and for any control
    // without an entry.
    return -1;
}

// Runtime wrapper around the index lookup. A non-null result points into kKeyMapChildPlaces, which
// has static storage, so the pointer stays valid for the whole program.
inline const KeyMapChildPlace* KeyMapChildPlaceFor(int controlId, int page) {
    const int index = KeyMapChildPlaceIndex(controlId, page);
    return index < 0 ? nullptr : &kKeyMapChildPlaces[static_cast<std::size_t>(index)];
}

// The list rows of pages 1..3 and the control beside or over them (scroll bar or box 1005).
struct KeyMapList {
    int page;
    int firstRowId;
    // Must equal the number of consecutive row items starting at firstRowId. The assertion below
    // checks that each of them exists.
    int rowCount;
    // The control whose zh place KeyMapListWell merges into this list's well.
    int controlId;
};

// Two lists each on pages 1..3. MakePageDrawItems counts these entries to size each page's well
// slots, so pages 4..7 get none.
inline constexpr std::array<KeyMapList, 6> kKeyMapLists{{
    {1, key_map::kFirstComboRow, 6, kKeyMapListScrollBarId},
    {1, key_map::kFirstComboRecordRow, 3, kKeyMapComboBoxId},
    {2, key_map::kFirstMacroRow, 9, kKeyMapListScrollBarId},
    {2, key_map::kFirstMacroRecordRow, 9, kKeyMapRecordScrollBarId},
    {3, key_map::kFirstEmulationRow, 9, kKeyMapListScrollBarId},
    {3, key_map::kFirstEmulationRecordRow, 9, kKeyMapRecordScrollBarId},
}};

// Clicks and lookups by id take the first item with the id, so only captions that are never
// looked up may share one.
static_assert(IdsUnique(kKeyMapItems, ItemKind::Clickable));
// clang-format off
static_assert([] {
    using namespace key_map;
    // Every named clickable id must exist as a non-caption item with a positive id. An id
    // renumbered in the enum but not in the table, or turned into a caption, fails here.
    return HasItems(kKeyMapItems,
                    {kClear, kRestoreDefault, kOk, kCancel, kClose, kSingleKeyRadio, kComboRadio,
                     kPromptArea, kRecordSingleKey, kNewCombo, kDeleteCombo, kRecordCombo,
                     kVirtualKeyboardSingleKey, kVirtualKeyboardCombo, kPlayTimesRadio,
                     kFixedIntervalRadio, kNewMacro, kRemoveMacro, kRecordMacro,
                     kPlayWhileHeldRadio, kPlayToggleRadio, kRecordedDelaysRadio, kDelayArea,
                     kRecordEmulation, kNewEmulation, kDeleteEmulation, kWakeUp, kSleep, kPower},
                    ItemKind::Clickable);
}());
// Caption ids are checked only for presence, not uniqueness, because 262 and 351 each name two
// captions.
static_assert([] {
    using namespace key_map;
    return HasItems(kKeyMapItems,
                    {kRestoreDefaultCaption, kOkCaption, kCancelCaption, kTitle, kClearCaption,
                     kSingleKeyCaption, kComboCaption, kPromptCaption, kRecordSingleKeyCaption,
                     kStopSingleKeyCaption, kNewComboCaption, kDeleteComboCaption, kSingleKeyName,
                     kRecordComboCaption, kStopComboCaption, kComboListCaption,
                     kComboRecordListCaption, kVirtualKeyboardSingleKeyCaption,
                     kVirtualKeyboardComboCaption, kPlayTimesCaption, kFixedIntervalCaption,
                     kNewMacroCaption, kRemoveMacroCaption, kRecordMacroCaption, kStopMacroCaption,
                     kMacroTip, kMacroListCaption, kMacroRecordListCaption, kPlayWhileHeldCaption,
                     kPlayToggleCaption, kRecordedDelaysCaption, kCyclesUnitCaption, kDelayCaption,
                     kRecordEmulationCaption, kStopEmulationCaption, kNewEmulationCaption,
                     kDeleteEmulationCaption, kEmulationListCaption, kEmulationRecordListCaption,
                     kMediaFunctionCaption, kBrowserFunctionCaption, kKeyFunctionCaption,
                     kBacklightFunctionCaption, kWakeUpCaption, kSleepCaption, kPowerCaption},
                    ItemKind::Caption);
}());
// clang-format on
static_assert([] {
    using namespace key_map;
    // The page 6 range ends one past its last icon.
    return HasItemRange(kKeyMapItems, kFirstTab, kKeyMapPageCount, ItemKind::Clickable) &&
           HasItemRange(kKeyMapItems, kFirstTabCaption, kKeyMapPageCount, ItemKind::Caption) &&
           HasItemRange(kKeyMapItems, kFirstMultimediaIcon,
                        kLastMultimediaIcon - kFirstMultimediaIcon + 1, ItemKind::Clickable) &&
           HasItemRange(kKeyMapItems, kFirstMouseRow, kLastMouseRow - kFirstMouseRow + 1,
                        ItemKind::Clickable) &&
           HasItemRange(kKeyMapItems, CodeItemCaptionId(kFirstMouseRow),
                        kLastMouseRow - kFirstMouseRow + 1, ItemKind::Caption) &&
           HasItemRange(kKeyMapItems, kFirstFunctionIcon, kLastFunctionIcon - kFirstFunctionIcon,
                        ItemKind::Clickable) &&
           HasItemRange(kKeyMapItems, kWakeUp, kPower - kWakeUp + 1, ItemKind::Clickable);
}());
// Each list's rows must exist as clickable items with consecutive ids. This also keeps RectOfId in
// KeyMapListWell from falling back to the default rectangle for a missing row.
static_assert([] {
    for (const KeyMapList& list : kKeyMapLists) {
        if (!HasItemRange(kKeyMapItems, list.firstRowId, list.rowCount, ItemKind::Clickable))
            return false;
    }
    return true;
}());

namespace keymap_detail {

// Smallest rectangle holding both: the lower left and top, the higher right and bottom. Example:
// {214,136,355,151} and {214,216,355,231} give {214,136,355,231}.
constexpr Rect Union(Rect a, Rect b) {
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// Matches any item kind and returns the first item with the id. When no item has the id it returns
// the default Rect, all edges -1.
constexpr Rect RectOfId(int id) {
    for (const Item& item : kKeyMapItems) {
        if (item.id == id) return item.rect;
    }
    return {};
}

}  // namespace keymap_detail

// The sunken area the pictures show behind a list: its rows and their control, 2 pixels around.
constexpr Rect KeyMapListWell(const KeyMapList& list) {
    // Starts from the first row and widens by each further row. Because Union takes the extremes,
    // the result does not depend on row order or adjacency.
    Rect area = keymap_detail::RectOfId(list.firstRowId);
    for (int i = 1; i < list.rowCount; ++i) {
        area = keymap_detail::Union(
            area, keymap_detail::RectOfId(key_map::ListRowId(list.firstRowId, i)));
    }
    // Only the zh place is merged. For the three controls kKeyMapLists names, the zh and en places
    // are identical, so a well never moves with the language.
    if (const int place = KeyMapChildPlaceIndex(list.controlId, list.page); place >= 0) {
        area = keymap_detail::Union(area, kKeyMapChildPlaces[static_cast<std::size_t>(place)].zh);
    }
    // Page 2 macro list: rows 221..229 give {37,114,178,239}. The page 2 scroll bar place
    // {181,115,196,241} widens this to {37,114,196,241}, and the 2-pixel margin yields
    // {35,112,198,243}.
    return {area.left - 2, area.top - 2, area.right + 2, area.bottom + 2};
}

namespace keymap_detail {

// Builds one page's draw list at compile time. Page must be 1..7 so that kKeyMapPageItems[Page]
// names that page's own slice.
template <int Page>
constexpr auto MakePageDrawItems() {
    constexpr KeyMapItemRange common = kKeyMapPageItems[0];
    constexpr KeyMapItemRange own = kKeyMapPageItems[Page];
    // Number of lists on the page: 2 for pages 1..3, 0 for pages 4..7.
    constexpr int wells = [] {
        int n = 0;
        for (const KeyMapList& list : kKeyMapLists) n += list.page == Page ? 1 : 0;
        return n;
    }();
    // Sized exactly, so every slot is written and none keeps its default. Page 2 gets 2 + 24 + 40
    // = 66 items; page 4 gets 0 + 24 + 20 = 44.
    std::array<Item, static_cast<std::size_t>(wells + common.count + own.count)> items{};
    std::size_t next = 0;
    // Wells first: the rows' text is drawn over them.
    for (const KeyMapList& list : kKeyMapLists) {
        // A well carries only a rectangle and Look::Well. Its id stays -1, so IsOfKind rejects it
        // and it is only ever drawn.
        if (list.page == Page)
            items[next++] = Item{.rect = KeyMapListWell(list), .look = Look::Well};
    }
    // The shared slice comes before the page's own, and each is copied in table order, so the
    // pages keep the table's relative draw order.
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

// Fixes the width, height and colour key shared by every page, so the nine layouts differ only in
// name, pictures and items.
constexpr DialogLayout PageLayout(const char* name, PictureIds pictures,
                                  std::span<const Item> items) {
    return {name, kKeyMapWidth, kKeyMapHeight, kKeyMapColourKey, pictures, items};
}

}  // namespace keymap_detail

// Indices 0..6 are pages 1..7, with pictures 107 + 3 × (page - 1) onward; page 6, for example,
// gets 122, 123 and 124. Indices 7 and 8 reuse page 6's items and its hover and pressed pictures,
// with backgrounds 151 and 152.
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
    // Only page 6 has model variants: device type 2 gives index 7 + 2 - 2 = 7, and type 3 gives 8.
    if (page == kKeyMapFunctionPage && (deviceType == 2 || deviceType == 3)) {
        return kKeyMapLayouts[static_cast<std::size_t>(kKeyMapPageCount + deviceType - 2)];
    }
    // Every other case maps to index page - 1, so page must be 1..7, because std::array's
    // operator[] does not check the index. Page 6 of model 1 gives index 5.
    return kKeyMapLayouts[static_cast<std::size_t>(page - 1)];
}

}  // namespace jq5m::layout
