/*
 * Builds at compile time the translation between device codes and name codes from the included
 * tables, and checks it with static_asserts. It also builds one default code table per model. At
 * run time, BuildKeyNameTables copies these tables into a KeyNameTables, which the remaining
 * functions take to turn codes into text, text into codes and entries into labels. In a name code,
 * the bits under kNameCodeMask pick the name; any bit from 9 up marks a release.
 */
#include "config/KeyCodes.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>

namespace jq5m {

namespace {

#include "KeyCodeTables.inc"

using CodeTable = std::array<int, kCodeTableSize>;

constexpr int kMaxDeviceCode = 204;
constexpr std::size_t kMacroLabelLimit = 120;

// Strictly ascending codes within 1..kNameCodeMask also rule out duplicate names for one code.
constexpr bool KeyNamesAreAscending() {
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
        const int code = kKeyNames[i].code;
        if (code < 1 || code > kNameCodeMask) return false;
        if (i > 0 && code <= kKeyNames[i - 1].code) return false;
    }
    return true;
}
static_assert(std::size(kKeyNames) == 256);
static_assert(KeyNamesAreAscending());

constexpr bool HasKeyName(int nameCode) {
    return std::any_of(std::begin(kKeyNames), std::end(kKeyNames),
                       [nameCode](const KeyNameEntry& e) { return e.code == nameCode; });
}

// Each device code and each name code may appear once, and every name code must be named, so
// that the translation is one to one and every device code has a text.
constexpr bool DeviceNameRunsAreConsistent() {
    // The two seen arrays catch a device or name code that a second run covers again.
    std::array<bool, kMaxDeviceCode + 1> deviceSeen{};
    std::array<bool, kNameCodeMask + 1> nameSeen{};
    for (const CodeRun& run : kDeviceNameRuns) {
        for (int i = 0; i < run.count; ++i) {
            const int device = run.device + i;
            const int name = run.name + i;
            if (device < 1 || device > kMaxDeviceCode || name < 1 || name > kNameCodeMask) {
                return false;
            }
            if (deviceSeen[device] || nameSeen[name] || !HasKeyName(name)) return false;
            deviceSeen[device] = nameSeen[name] = true;
        }
    }
    return true;
}
static_assert(DeviceNameRunsAreConsistent());

// Name codes that no run covers keep device code 0.
constexpr CodeTable MakeNameToDevice() {
    CodeTable table{};
    for (const CodeRun& run : kDeviceNameRuns) {
        for (int i = 0; i < run.count; ++i) table[run.name + i] = run.device + i;
    }
    return table;
}

// Every name without a device code writes its name code into element 0, so element 0 ends up
// holding the last of them, 1023, which names nothing.
constexpr CodeTable MakeDeviceToName(const CodeTable& nameToDevice) {
    CodeTable table{};
    // Device codes are unique by the check above, so each nonzero device code receives exactly one
    // name code. Device codes no run covers stay 0, which DefaultsAreNamed treats as unnamed.
    for (int j = 0; j < kCodeTableSize; ++j) table[nameToDevice[j]] = j;
    return table;
}

constexpr CodeTable kNameToDevice = MakeNameToDevice();
constexpr CodeTable kDeviceToName = MakeDeviceToName(kNameToDevice);
// Holds only while the table's last slot is a name without a device code, since j runs upward and
// the last write wins.
static_assert(kDeviceToName[0] == kCodeTableSize - 1);

// Each row places a key's three layer codes at EntryOf(key, layer). The check below requires rows
// for keys 1..kKeyCount in order.
constexpr DefaultCodeTable MakeModel1Defaults() {
    DefaultCodeTable table{};
    for (const DefaultKeyRow& row : kModel1Defaults) {
        for (int layer = 0; layer < kLayerCount; ++layer) {
            table[EntryOf(row.key, layer)] = row.layer[layer];
        }
    }
    return table;
}

constexpr bool DefaultRowsCoverEveryKeyOnce() {
    if (std::size(kModel1Defaults) != kKeyCount) return false;
    for (int i = 0; i < kKeyCount; ++i) {
        if (kModel1Defaults[i].key != i + 1) return false;
    }
    return true;
}
static_assert(DefaultRowsCoverEveryKeyOnce());

// Takes the table by value, so only the copy loses layers 1 and 2 of the listed keys; the model 1
// table keeps them.
constexpr DefaultCodeTable WithoutFnLayers(DefaultCodeTable table, std::span<const int> keys) {
    for (int key : keys) {
        table[EntryOf(key, 1)] = 0;
        table[EntryOf(key, 2)] = 0;
    }
    return table;
}

// A default the keyboard sends must also be something the editor can name.
constexpr bool DefaultsAreNamed(const DefaultCodeTable& table) {
    // Code 0 means no default and passes; any other code must be within range and map to a nonzero
    // name code.
    return std::all_of(table.begin(), table.end(), [](std::uint8_t code) {
        return code == 0 || (code <= kMaxDeviceCode && kDeviceToName[code] != 0);
    });
}

// Matches case exactly: " UP" and " Down" only.
bool IsEventSuffix(std::u16string_view rest) { return rest == u" UP" || rest == u" Down"; }

// Optional sign and decimal digits; anything else ends the number. Saturates instead of
// overflowing, since the text may come from a hand-edited profile.
int LeadingInteger(std::u16string_view text) {
    // The cap is one above INT_MAX, so "-2147483648" negates to exactly INT_MIN, while
    // "99999999999" stays at the cap and clamps to INT_MAX. Text without digits gives 0.
    constexpr long long kCap = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = std::min(value * 10 + (text[i] - u'0'), kCap);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// Macro labels are shown in a narrow box: a delay item keeps only its number, a key event
// loses its press/release suffix.
std::u16string_view ShortMacroItem(std::u16string_view item) {
    // For "<250 ms>" (size 8, its only '>' last), this keeps substr(1, 3), which is "250".
    if (item.size() > 4 && item.front() == u'<' && item.find(u'>') == item.size() - 1) {
        return item.substr(1, item.size() - 5);
    }
    // "A Down" becomes "A"; the size guards keep a bare suffix from becoming empty.
    if (item.size() > 5 && item.ends_with(u" Down")) return item.substr(0, item.size() - 5);
    if (item.size() > 3 && item.ends_with(u" UP")) return item.substr(0, item.size() - 3);
    return item;
}

std::u16string MacroLabel(std::span<const std::u16string> items) {
    std::u16string label;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) label += u',';
        label += ShortMacroItem(items[i]);
        // The limit is checked after appending, so a label can run one whole item past 120
        // characters before the ellipsis; the items after it are dropped.
        if (label.size() > kMacroLabelLimit) {
            label += u" ... ...";
            break;
        }
    }
    return label;
}

std::u16string JoinItems(std::span<const std::u16string> items, std::u16string_view separator) {
    std::u16string label;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) label += separator;
        label += items[i];
    }
    return label;
}

// N ties the two sizes together, so a label list of the wrong length fails to compile.
template <std::size_t N>
void CopyLabels(std::array<std::u16string, N>& to, const std::u16string_view (&from)[N]) {
    std::copy(std::begin(from), std::end(from), to.begin());
}

}  // namespace

// Index 0 serves model 1 and any unknown type, index 1 serves model 2, and index 2 serves model 3.
constexpr std::array<DefaultCodeTable, 3> defaultCodes = {
    MakeModel1Defaults(),
    WithoutFnLayers(MakeModel1Defaults(), kModel2MissingFnKeys),
    WithoutFnLayers(MakeModel1Defaults(), kModel3MissingFnKeys),
};
static_assert(std::all_of(defaultCodes.begin(), defaultCodes.end(), DefaultsAreNamed));

// Any other type, 0 and 1 included, gets model 1's defaults.
const DefaultCodeTable& DefaultCodesOf(int deviceType) {
    if (deviceType == 2) return defaultCodes[1];
    if (deviceType == 3) return defaultCodes[2];
    return defaultCodes[0];
}

KeyNameTables BuildKeyNameTables() {
    KeyNameTables tables;
    for (const KeyNameEntry& entry : kKeyNames) {
        tables.keyNames.emplace(entry.code, std::u16string(entry.name));
    }
    tables.nameToDevice = kNameToDevice;
    tables.deviceToName = kDeviceToName;
    CopyLabels(tables.modeNamesZh, kModeNamesZh);
    CopyLabels(tables.modeNamesEn, kModeNamesEn);
    CopyLabels(tables.colourNamesZh, kColourNamesZh);
    CopyLabels(tables.colourNamesEn, kColourNamesEn);
    return tables;
}

std::u16string KeyNameText(const KeyNameTables& tables, int nameCode, bool withSuffix) {
    // The mask strips the event bits before lookup. An unknown name code gives kNoKeyName whether
    // or not a suffix was asked for.
    const auto found = tables.keyNames.find(nameCode & kNameCodeMask);
    if (found == tables.keyNames.end()) return std::u16string(kNoKeyName);
    std::u16string text = found->second;
    if (withSuffix) text += (nameCode >> 9) != 0 ? u" UP" : u" Down";
    return text;
}

std::u16string DeviceCodeName(const KeyNameTables& tables, int deviceCode) {
    // Callers pass -1 for "no key"; that, like any code past the table, names nothing.
    if (deviceCode < 0 || deviceCode >= kCodeTableSize) return std::u16string(kNoKeyName);
    return KeyNameText(tables, tables.deviceToName[deviceCode], false);
}

int TextToDeviceCode(const KeyNameTables& tables, std::u16string_view text) {
    // Any text containing "ms>" is treated as a delay, and the delay's number is returned in place
    // of a device code. For example, "<250 ms>" gives 250.
    if (text.find(u"ms>") != std::u16string_view::npos) {
        // "<%d ms>": the number sits between the '<' and the four characters " ms>".
        const std::size_t length = text.size() >= 5 ? text.size() - 5 : 0;
        return LeadingInteger(text.substr(1, length));
    }
    // Takes the first name that the text equals, or that the text begins with when followed by an
    // event suffix. A matched name without a device code, like unknown text, yields 0.
    for (const auto& [nameCode, name] : tables.keyNames) {
        if (text == name || (text.starts_with(name) && IsEventSuffix(text.substr(name.size())))) {
            return tables.nameToDevice[nameCode & kNameCodeMask];
        }
    }
    return 0;
}

std::u16string EntryLabel(const KeyNameTables& tables, int mode, int code,
                          std::span<const std::u16string> items) {
    // Modes outside Single..Power, including NotSet, get an empty label.
    if (mode < static_cast<int>(KeyMode::Single) || mode > static_cast<int>(KeyMode::Power)) {
        return {};
    }
    switch (static_cast<KeyMode>(mode)) {
        case KeyMode::Combo:
        case KeyMode::Emulation:
            return JoinItems(items, u" | ");
        case KeyMode::Macro:
            return MacroLabel(items);
        default:
            return DeviceCodeName(tables, code);
    }
}

std::u16string ModeName(const KeyNameTables& tables, std::string_view language, int mode) {
    if (mode < 0 || mode >= kKeyModeCount) return {};
    // Only these two language tags have names; any other gives an empty string.
    if (language == "zh-CN") return tables.modeNamesZh[mode];
    if (language == "en-US") return tables.modeNamesEn[mode];
    return {};
}

}  // namespace jq5m
