#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/KeyCodes.h"
#include "config/RecordList.h"
#include "tarn/KeyboardLock.h"
#include "tarn/TarnHWI.h"

namespace jq5m {

// Why a profile was not taken; the main window turns it into a message.
enum class ProfileLoadError {
    None,
    Unreadable,    // missing, unreadable or too large to be a profile
    NotAProfile,   // no element of this model's profile root: not XML, or a foreign file
    OtherModel,    // a profile of another keyboard model
    Damaged,       // cut short or structurally broken
};

// Largest profile file we read; a maximal real profile (every key a 799-item macro) is about
// 33 MB.
inline constexpr std::uintmax_t kMaxProfileBytes = 128u << 20;

// The whole configuration of the attached keyboard and the values dialogs hand to each other.
class CKeyboardConfig {
public:
    CKeyboardConfig();
    CKeyboardConfig(const CKeyboardConfig&) = delete;
    CKeyboardConfig& operator=(const CKeyboardConfig&) = delete;

    // Every key of the attached model gets its default assignment; colours go black, the
    // named lists are emptied. Counters, selection and exchange areas stay.
    void ResetToDefaults();
    bool BuildKeyNameTables();

    // Name texts (see KeyCodes.h) over this model's tables.
    std::u16string KeyNameText(int nameCode, bool withSuffix) const;
    std::u16string DeviceCodeName(int deviceCode) const;
    int TextToDeviceCode(std::u16string_view text) const;
    std::u16string EntryLabel(int key, int layer) const;
    std::u16string ModeLabel(int mode) const;  // in the current language

    // The profile root element, named after the model.
    std::u16string ProfileRootName() const;

    // Device exchanges; each is ok when the library's device calls succeeded and otherwise
    // says why. A key or colour read that failed leaves the model as it was; a counter read
    // shows what the library then holds.
    tarn::DeviceResult WriteKeysToDevice(tarn::WindowHandle window);
    tarn::DeviceResult WriteLightsToDevice();
    tarn::DeviceResult ReadCountersFromDevice();
    tarn::DeviceResult ReadKeysFromDevice(tarn::WindowHandle window);
    tarn::DeviceResult ReadLightsFromDevice();
    // The key configuration array the keyboard is sent for one key and layer by
    // WriteKeysToDevice; empty when the entry is not set and the keyboard gets an empty one.
    std::vector<int> KeyArray(int key, int layer) const;

    // Takes the lock of the open keyboard (see tarn::KeyboardLock) for one operation; with no
    // keyboard open there is nothing to lock, and the operation fails on its own.
    tarn::DeviceResult LockKeyboard(tarn::KeyboardLock& lock, std::chrono::milliseconds patience,
                                    const std::function<void()>& waiting = {}) const;

    // The profile file of the configuration. False when it would be refused on loading with
    // the same limit (more than maxBytes, or more than the document or the lists take).
    bool ToProfileBytes(std::string& bytes, std::uintmax_t maxBytes = kMaxProfileBytes) const;
    // Replaces the file's contents so that it holds the old profile or the new one whatever
    // happens meanwhile (see tarn::ReplaceFileContents); false, the file untouched, on any failure.
    bool SaveProfile(const std::filesystem::path& path,
                     std::uintmax_t maxBytes = kMaxProfileBytes) const;
    // Replaces lists, colours and assignments with the profile's, or leaves everything as it
    // was and says why. A profile whose structure is broken is refused as damaged.
    ProfileLoadError LoadProfile(const std::filesystem::path& path,
                                 std::uintmax_t maxBytes = kMaxProfileBytes);
    ProfileLoadError LoadProfileBytes(std::string_view bytes,
                                      std::uintmax_t maxBytes = kMaxProfileBytes);

    std::string language;
    int deviceType = 0;
    int modified = 0;
    int clickGuard = 0;
    float scale = 0.0f;
    KeyNameTables names;  // keyNames, nameToDevice, deviceToName and the labels
    int selectedKey = 0;
    int currentLayer = 0;
    CRecordList predefinedMacros;
    CRecordList predefinedCombos;
    CRecordList predefinedEmulations;
    std::array<int, kEntryCount> light{};
    std::array<int, kEntryCount> mode{};
    std::array<int, kEntryCount> code{};
    std::array<CRecordList, kEntryCount> content;
    std::array<int, kKeyCount + 1> pressCount{};
    int mostPressedKey = -1;
    int leastPressedKey = -1;
    std::array<std::uint8_t, 88> multiSelection{};
    std::array<int, kEntryCount> multiSelectLight{};
    std::array<int, 3> multiSelectColour{};
    int pickedSingle = 0;
    std::array<int, 6> pickedCombo{};
    int pickedComboCount = 0;
    tarn::CTarnHWI hwi;
    tarn::WindowHandle operationWindow = nullptr;
    std::u16string firmwarePath;

private:
    void ResetCounters();
};

// The program's one configuration.
extern CKeyboardConfig theConfig;

}  // namespace jq5m
