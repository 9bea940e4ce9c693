#pragma once

// Key codes, key names and the default assignment of every model.
//
// Two code spaces meet here. A device code (1..204) is what the keyboard knows a key or
// function by and what is stored per entry. A name code is a virtual-key code for ordinary
// keys and 256 + device code for the keyboard's own functions; bit 9 of a recorded event marks
// a release.

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace jq5m {

inline constexpr int kKeyCount = 84;
inline constexpr int kLayerCount = 3;
// Entries are 3 * key + layer for keys 0..84; key 0 is never used.
inline constexpr int kEntryCount = 255;
inline constexpr int kCodeTableSize = 1024;
inline constexpr int kNameCodeMask = 0x1FF;
inline constexpr int kReleaseBit = 0x200;

constexpr int EntryOf(int key, int layer) { return 3 * key + layer; }

// The text shown for any code that names nothing.
inline constexpr std::u16string_view kNoKeyName = u"-- --";

enum class KeyMode : int {
    NotSet = 0,
    Single = 1,
    Combo = 2,
    Macro = 3,
    Emulation = 4,
    Multimedia = 5,
    Mouse = 6,
    Function = 7,
    Power = 8,
};
inline constexpr int kKeyModeCount = 9;
inline constexpr int kColourNameCount = 4;

// Code 0 means "nothing assigned" when restoring defaults, but a key read back from the
// keyboard with the single code 0 is still a single key.
enum class ModeForm { Reset, ReadBack };

constexpr KeyMode ModeOfCode(int deviceCode, ModeForm form) {
    // "Unit Pixel", "Unit Time" and "First Delay" live among the functions but are edited on
    // the mouse page.
    if (deviceCode == 157 || deviceCode == 158 || deviceCode == 173) return KeyMode::Mouse;
    if (deviceCode < 0) return KeyMode::NotSet;
    if (deviceCode == 0) return form == ModeForm::Reset ? KeyMode::NotSet : KeyMode::Single;
    if (deviceCode >= 75 && deviceCode <= 77) return KeyMode::Power;
    if (deviceCode <= 107) return KeyMode::Single;
    if (deviceCode <= 125) return KeyMode::Multimedia;
    if (deviceCode <= 134) return KeyMode::Mouse;
    if (deviceCode <= 198) return KeyMode::Function;
    return KeyMode::Single;
}

// The name and translation tables, filled once at start-up and read-only afterwards.
struct KeyNameTables {
    std::map<int, std::u16string> keyNames;          // name code -> key name
    std::array<int, kCodeTableSize> nameToDevice{};  // name code -> device code, 0 = none
    std::array<int, kCodeTableSize> deviceToName{};  // device code -> name code
    std::array<std::u16string, kKeyModeCount> modeNamesZh;
    std::array<std::u16string, kKeyModeCount> modeNamesEn;
    std::array<std::u16string, kColourNameCount> colourNamesZh;
    std::array<std::u16string, kColourNameCount> colourNamesEn;
};

// The owner of the tables also switches its language to "zh-CN" when it builds them.
inline constexpr std::string_view kStartLanguage = "zh-CN";

KeyNameTables BuildKeyNameTables();

// Name of (nameCode & 0x1FF), with " UP" or " Down" appended when `withSuffix` is set and the
// release bits say so; "-- --" (never suffixed) for a code without a name.
std::u16string KeyNameText(const KeyNameTables& tables, int nameCode, bool withSuffix);

// Name of the key with this device code, or "-- --".
std::u16string DeviceCodeName(const KeyNameTables& tables, int deviceCode);

// Device code of one record-list item: the milliseconds of a delay item "<%d ms>", the device
// code of a key name with or without " UP"/" Down", otherwise 0.
int TextToDeviceCode(const KeyNameTables& tables, std::u16string_view text);

// Label of one entry: `mode` and `code` are the entry's, `items` the texts of its content list.
std::u16string EntryLabel(const KeyNameTables& tables, int mode, int code,
                          std::span<const std::u16string> items);

// Mode label in the language "zh-CN" or "en-US"; empty for any other language or for a mode
// outside 0..8.
std::u16string ModeName(const KeyNameTables& tables, std::string_view language, int mode);

// Default device code of every entry of one model; entries 0..2 and 255 are 0.
using DefaultCodeTable = std::array<std::uint8_t, 256>;

// Indexed by model type - 1.
extern const std::array<DefaultCodeTable, 3> defaultCodes;

// The table of device type 2 or 3; every other type (0 = no keyboard) uses model 1's.
const DefaultCodeTable& DefaultCodesOf(int deviceType);

}  // namespace jq5m
