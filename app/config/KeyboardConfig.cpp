/*
 * Holds the program's one configuration and the parts of it that need no device: restoring a
 * model's default assignments, and name and label lookups. Each lookup hands this object's `names`
 * tables and `language` to the matching KeyCodes function. BuildKeyNameTables must therefore run
 * before any lookup. ResetToDefaults picks its table by `deviceType`, so that must be set first.
 */
#include "config/KeyboardConfig.h"

#include <cstring>

#include "config/Models.h"

namespace jq5m {

CKeyboardConfig theConfig;

namespace {

// CRecordList::Clear leaves SizeOfView as it was, so each named list gets its view height here.
void ClearList(CRecordList& list, int sizeOfView) {
    list.Clear();
    list.SizeOfView = sizeOfView;
}

}  // namespace

CKeyboardConfig::CKeyboardConfig() { ResetCounters(); }

void CKeyboardConfig::ResetCounters() {
    // Every byte 200: each counter reads as a negative number, meaning "not read yet".
    std::memset(pressCount.data(), 200, sizeof(int) * pressCount.size());
    mostPressedKey = -1;
    leastPressedKey = -1;
}

void CKeyboardConfig::ResetToDefaults() {
    ClearList(predefinedMacros, 9);
    ClearList(predefinedCombos, 6);
    ClearList(predefinedEmulations, 9);
    light.fill(0);
    // The table follows the current deviceType. Each mode is derived from its code in the Reset
    // form, so a default code 0 leaves the entry NotSet rather than Single.
    const DefaultCodeTable& defaults = DefaultCodesOf(deviceType);
    for (int e = 0; e < kEntryCount; ++e) {
        code[e] = defaults[e];
        content[e].Clear();
        mode[e] = static_cast<int>(ModeOfCode(code[e], ModeForm::Reset));
    }
}

bool CKeyboardConfig::BuildKeyNameTables() {
    names = jq5m::BuildKeyNameTables();
    language = std::string(kStartLanguage);
    return true;
}

std::u16string CKeyboardConfig::KeyNameText(int nameCode, bool withSuffix) const {
    return jq5m::KeyNameText(names, nameCode, withSuffix);
}

std::u16string CKeyboardConfig::DeviceCodeName(int deviceCode) const {
    return jq5m::DeviceCodeName(names, deviceCode);
}

int CKeyboardConfig::TextToDeviceCode(std::u16string_view text) const {
    return jq5m::TextToDeviceCode(names, text);
}

std::u16string CKeyboardConfig::EntryLabel(int key, int layer) const {
    if (key < 1 || key > kKeyCount || layer < 0 || layer >= kLayerCount) return {};
    const int e = EntryOf(key, layer);
    return jq5m::EntryLabel(names, mode[e], code[e], content[e].items);
}

std::u16string CKeyboardConfig::ModeLabel(int keyMode) const {
    return ModeName(names, language, keyMode);
}

std::u16string CKeyboardConfig::ProfileRootName() const {
    const std::string_view name = ModelName(deviceType);
    return std::u16string(name.begin(), name.end());
}

}  // namespace jq5m
