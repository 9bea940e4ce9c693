#pragma once

// The main window's command items and captions for both model layouts. The 84 keys are not
// here: the window inserts them from KeyTable.h right after the command items, so that
// clicks reach a key before any caption and captions are drawn over the keys.

#include <array>
#include <cstddef>
#include <cstdint>

#include "layout/DialogLayout.h"

namespace jq5m::layout {

// The main window's item ids. Its keys are KeyItemId(key number) of KeyTable.h.
namespace main_window {
enum ItemId : int {
    // Commands.
    kLanguage = 85,  // switch language
    kReadCounters = 86,
    kHelp = 87,
    kTray = 88,  // minimise to the notification area
    kExit = 89,
    kSaveProfile = 90,
    kOpenProfile = 91,
    kRestoreDefaults = 92,
    kWriteKeys = 93,
    kBacklight = 94,  // model 1 only
    kReadAll = 95,
    kFirmware = 96,
    kLeftFnLayer = 97,
    kNoFnLayer = 98,
    kRightFnLayer = 99,
    // Their captions.
    kLanguageCaption = 65,
    kReadCountersCaption = 67,
    kSaveProfileCaption = 70,
    kOpenProfileCaption = 71,
    kRestoreDefaultsCaption = 72,
    kWriteKeysCaption = 73,
    kBacklightCaption = 74,
    kReadAllCaption = 75,
    kFirmwareCaption = 76,
    kNoFnCaption = 77,
    kLeftFnCaption = 78,
    kRightFnCaption = 79,
    // The mode legend under the keyboard.
    kComboLegend = 55,
    kMacroLegend = 56,
    kEmulationLegend = 57,
    kMultimediaLegend = 58,
    kMouseLegend = 59,
    kFunctionLegend = 60,
    kPowerLegend = 61,
};
}  // namespace main_window

// The read-only information box under the keyboard.
inline constexpr int kMainInfoBoxControlId = 1001;
inline constexpr Rect kMainInfoBoxRect{47, 506, 960, 650};

// Leftmost command x is 40 and rightmost 1007, so 1048 leaves the same 40 pixels on both
// sides; the information box ends at y 650 and 30 pixels below it hold the rounded corners.
// All three models share the size so the window does not jump between models.
inline constexpr int kMainWidth = 1048;
inline constexpr int kMainHeight = 680;
inline constexpr std::uint32_t kMainColourKey = 0x0000FF;

inline constexpr PictureIds kMainPicturesModel1{101, 102, 103};
inline constexpr PictureIds kMainPicturesModel2{146, 147, 145};
inline constexpr PictureIds kMainPicturesModel3{149, 150, 148};

inline constexpr std::uint32_t kLayerCaptionActiveColour = 0x00FF00;

// Model 1 (and no keyboard): command items first, then captions, then what only the
// pictures need.
inline constexpr std::size_t kMainCommandCountModel1 = 15;
// clang-format off
inline constexpr std::array<Item, 35> kMainItemsModel1{{
    {.id = main_window::kLanguage, .rect = {880, 92, 1007, 128}, .look = Look::Button},
    {.id = main_window::kReadCounters, .rect = {668, 92, 758, 128}, .look = Look::Button},
    {.id = main_window::kHelp, .rect = {940, 20, 965, 50},
     .look = Look::IconButton, .glyph = Glyph::Help},
    {.id = main_window::kTray, .rect = {913, 20, 938, 50},
     .look = Look::IconButton, .glyph = Glyph::Tray},
    {.id = main_window::kExit, .rect = {967, 20, 992, 50},
     .look = Look::IconButton, .glyph = Glyph::Close},
    {.id = main_window::kSaveProfile, .rect = {40, 92, 130, 128}, .look = Look::Button},
    {.id = main_window::kOpenProfile, .rect = {147, 92, 237, 128}, .look = Look::Button},
    {.id = main_window::kRestoreDefaults, .rect = {251, 92, 341, 128}, .look = Look::Button},
    {.id = main_window::kWriteKeys, .rect = {355, 92, 445, 128}, .look = Look::Button},
    {.id = main_window::kBacklight, .rect = {460, 92, 550, 128}, .look = Look::Button},
    {.id = main_window::kReadAll, .rect = {564, 92, 654, 128}, .look = Look::Button},
    {.id = main_window::kFirmware, .rect = {773, 92, 864, 128}, .look = Look::Button},
    // The layer buttons work as a column of tabs: exactly one is shown pressed.
    {.id = main_window::kLeftFnLayer, .rect = {60, 258, 105, 310}, .look = Look::Tab},
    {.id = main_window::kNoFnLayer, .rect = {60, 185, 105, 237}, .look = Look::Tab},
    {.id = main_window::kRightFnLayer, .rect = {60, 330, 105, 382}, .look = Look::Tab},

    {.id = main_window::kLanguageCaption, .rect = {880, 101, 1005, 130},
     .isText = true, .zh = "English", .en = "简体中文"},
    {.id = main_window::kReadCountersCaption, .rect = {668, 101, 758, 130},
     .isText = true, .zh = "读取计数", .en = "ReadCounter"},
    {.id = main_window::kSaveProfileCaption, .rect = {40, 101, 130, 130},
     .isText = true, .zh = "保存配置", .en = "Save"},
    {.id = main_window::kOpenProfileCaption, .rect = {147, 101, 237, 130},
     .isText = true, .zh = "打开配置", .en = "Open"},
    {.id = main_window::kRestoreDefaultsCaption, .rect = {251, 101, 341, 130},
     .isText = true, .zh = "恢复默认", .en = "Default"},
    {.id = main_window::kWriteKeysCaption, .rect = {355, 101, 445, 130},
     .isText = true, .zh = "写入按键", .en = "WriteKeys"},
    {.id = main_window::kBacklightCaption, .rect = {460, 101, 550, 130},
     .isText = true, .zh = "设置背光", .en = "LightSet"},
    {.id = main_window::kReadAllCaption, .rect = {564, 101, 654, 130},
     .isText = true, .zh = "读取配置", .en = "ReadAll"},
    {.id = main_window::kFirmwareCaption, .rect = {772, 101, 864, 130},
     .isText = true, .zh = "固件升级", .en = "Update"},
    {.id = main_window::kNoFnCaption,
     .rect = {59, 170, 110, 190},
     .isText = true,
     .zh = "无FN层",
     .en = "NoneFN",
     .activeTextColor = kLayerCaptionActiveColour},
    {.id = main_window::kLeftFnCaption,
     .rect = {59, 241, 110, 261},
     .isText = true,
     .zh = "左FN层",
     .en = "LeftFN",
     .activeTextColor = kLayerCaptionActiveColour},
    {.id = main_window::kRightFnCaption,
     .rect = {59, 315, 110, 335},
     .isText = true,
     .zh = "右FN层",
     .en = "RightFN",
     .activeTextColor = kLayerCaptionActiveColour},
    // The mode legend, in the order of the key modes Combo to Power.
    {.id = main_window::kComboLegend,
     .rect = {286, 483, 356, 503},
     .isText = true,
     .zh = "组合键",
     .en = "Combo",
     .textFormat = 0},
    {.id = main_window::kMacroLegend,
     .rect = {381, 483, 451, 503},
     .isText = true,
     .zh = "宏定义键",
     .en = "Macro",
     .textFormat = 0},
    {.id = main_window::kEmulationLegend,
     .rect = {476, 483, 546, 503},
     .isText = true,
     .zh = "模拟击键",
     .en = "Emulation",
     .textFormat = 0},
    {.id = main_window::kMultimediaLegend,
     .rect = {574, 483, 644, 503},
     .isText = true,
     .zh = "多媒体键",
     .en = "Multimedia",
     .textFormat = 0},
    {.id = main_window::kMouseLegend,
     .rect = {666, 483, 736, 503},
     .isText = true,
     .zh = "鼠标键",
     .en = "Mouse",
     .textFormat = 0},
    {.id = main_window::kFunctionLegend,
     .rect = {763, 483, 833, 503},
     .isText = true,
     .zh = "操控键",
     .en = "Function",
     .textFormat = 0},
    {.id = main_window::kPowerLegend,
     .rect = {864, 483, 934, 503},
     .isText = true,
     .zh = "电源键",
     .en = "Power",
     .textFormat = 0},

    // Drawn only; id -1 keeps it out of hit testing and painting.
    {.rect = kMainInfoBoxRect, .look = Look::Well},
}};
// clang-format on

// A colour chip left of each legend caption, drawn in the colour of the mode it names
// (the mode colours of the key bars), 14 pixels wide like the bars under the keys.
struct LegendChip {
    Rect rect;
    int mode;  // KeyMode 2 (Combo) to 8 (Power)
};
inline constexpr std::array<LegendChip, 7> kMainLegendChips{{
    {{268, 488, 282, 494}, 2},
    {{363, 488, 377, 494}, 3},
    {{458, 488, 472, 494}, 4},
    {{556, 488, 570, 494}, 5},
    {{648, 488, 662, 494}, 6},
    {{745, 488, 759, 494}, 7},
    {{846, 488, 860, 494}, 8},
}};

namespace main_window_detail {

// Models 2 and 3 have no backlight button: the buttons right of it move one slot left.
struct Moved {
    int id;
    bool isText;
    Rect rect;
};
inline constexpr std::array<Moved, 8> kModel23Moves{{
    {main_window::kLanguage, false, {773, 92, 864, 128}},
    {main_window::kReadCounters, false, {564, 92, 654, 128}},
    {main_window::kReadAll, false, {460, 92, 550, 128}},
    {main_window::kFirmware, false, {668, 92, 758, 128}},
    {main_window::kLanguageCaption, true, {772, 101, 864, 130}},
    {main_window::kReadCountersCaption, true, {564, 101, 654, 130}},
    {main_window::kReadAllCaption, true, {460, 101, 550, 130}},
    {main_window::kFirmwareCaption, true, {667, 101, 758, 130}},
}};

constexpr bool IsBacklightItem(const Item& item) {
    return item.isText ? item.id == main_window::kBacklightCaption
                       : item.id == main_window::kBacklight;
}

// A move naming no row would leave its button where model 1 has it.
static_assert([] {
    for (const Moved& m : kModel23Moves) {
        if (!HasItem(kMainItemsModel1, m.id, m.isText ? ItemKind::Caption : ItemKind::Clickable))
            return false;
    }
    return true;
}());

constexpr auto MakeModel23Items() {
    std::array<Item, kMainItemsModel1.size() - 2> out{};
    std::size_t n = 0;
    for (const Item& item : kMainItemsModel1) {
        if (IsBacklightItem(item)) continue;
        Item copy = item;
        for (const Moved& m : kModel23Moves) {
            if (m.id == item.id && m.isText == item.isText) copy.rect = m.rect;
        }
        out[n++] = copy;
    }
    return out;
}

}  // namespace main_window_detail

// Models 2 and 3: model 1 without the backlight button and its caption.
inline constexpr std::size_t kMainCommandCountModel23 = kMainCommandCountModel1 - 1;
inline constexpr auto kMainItemsModel23 = main_window_detail::MakeModel23Items();

// The window dispatches every command and switches the layer captions by id.
static_assert(IdsUnique(kMainItemsModel1, ItemKind::Clickable));
static_assert(IdsUnique(kMainItemsModel1, ItemKind::Caption));
static_assert(HasItems(kMainItemsModel1,
                       {main_window::kLanguage, main_window::kReadCounters, main_window::kHelp,
                        main_window::kTray, main_window::kExit, main_window::kSaveProfile,
                        main_window::kOpenProfile, main_window::kRestoreDefaults,
                        main_window::kWriteKeys, main_window::kBacklight, main_window::kReadAll,
                        main_window::kFirmware, main_window::kLeftFnLayer, main_window::kNoFnLayer,
                        main_window::kRightFnLayer},
                       ItemKind::Clickable));
static_assert(
    HasItems(kMainItemsModel1,
             {main_window::kLanguageCaption, main_window::kReadCountersCaption,
              main_window::kSaveProfileCaption, main_window::kOpenProfileCaption,
              main_window::kRestoreDefaultsCaption, main_window::kWriteKeysCaption,
              main_window::kBacklightCaption, main_window::kReadAllCaption,
              main_window::kFirmwareCaption, main_window::kNoFnCaption, main_window::kLeftFnCaption,
              main_window::kRightFnCaption, main_window::kComboLegend, main_window::kMacroLegend,
              main_window::kEmulationLegend, main_window::kMultimediaLegend,
              main_window::kMouseLegend, main_window::kFunctionLegend, main_window::kPowerLegend},
             ItemKind::Caption));
static_assert(!HasItem(kMainItemsModel23, main_window::kBacklight, ItemKind::Clickable));
static_assert(!HasItem(kMainItemsModel23, main_window::kBacklightCaption, ItemKind::Caption));

struct MainWindowLayout {
    DialogLayout dialog;
    std::size_t commandCount;  // the keys go in right after these items
};

inline constexpr MainWindowLayout kMainWindowModel1{
    {"main-1", kMainWidth, kMainHeight, kMainColourKey, kMainPicturesModel1, kMainItemsModel1},
    kMainCommandCountModel1};
inline constexpr MainWindowLayout kMainWindowModel2{
    {"main-2", kMainWidth, kMainHeight, kMainColourKey, kMainPicturesModel2, kMainItemsModel23},
    kMainCommandCountModel23};
inline constexpr MainWindowLayout kMainWindowModel3{
    {"main-3", kMainWidth, kMainHeight, kMainColourKey, kMainPicturesModel3, kMainItemsModel23},
    kMainCommandCountModel23};

// Any device type other than 2 and 3, no keyboard (0) included, is model 1.
constexpr const MainWindowLayout& MainWindowLayoutFor(int deviceType) {
    if (deviceType == 2) return kMainWindowModel2;
    if (deviceType == 3) return kMainWindowModel3;
    return kMainWindowModel1;
}

}  // namespace jq5m::layout
