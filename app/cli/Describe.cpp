/*
 * Turns a keyboard configuration's keys, layers, per-key assignments and colours into English text
 * for printing. UTF-16 strings from the configuration go through Utf8. DescribeEntry finds one
 * entry with EntryOf(key, layer) and formats it by its key mode, using the Items and MacroPlay
 * helpers for the list-based modes. KeyName and KeyText take 1-based key numbers into the key
 * table.
 */
#include "cli/Describe.h"

#include <array>
#include <cstdio>

#include "layout/KeyTable.h"

namespace jq5m::cli {

// Converts by hand. A high surrogate followed by a low one becomes one code point, and any other
// surrogate becomes U+FFFD. Each code point is then written as 1 to 4 bytes by range. The reserve
// is only a lower bound, since non-ASCII text grows.
std::string Utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The ++i consumes the low surrogate so the loop skips it. Example: D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // Example: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string KeyName(int key) {
    // Keys are 1-based, so key 1 reads table slot 0; an out-of-range number yields "?" instead of
    // indexing past the table.
    if (key < 1 || key > kKeyItemCount) return "?";
    const KeyInfo& info = kKeyTable[static_cast<std::size_t>(key - 1)];
    // The tooltip is preferred where one is set; otherwise the label is used.
    return std::string(info.tooltip.empty() ? info.label : info.tooltip);
}

std::string KeyText(int key) { return "key " + std::to_string(key) + " (" + KeyName(key) + ")"; }

std::string LayerText(int layer) {
    static constexpr std::array<const char*, 3> kLayers = {"no Fn", "left Fn", "right Fn"};
    // Only layers 0 to 2 have names; any other layer still prints its number, with "?" in place of
    // the name.
    const char* name = layer >= 0 && layer < 3 ? kLayers[static_cast<std::size_t>(layer)] : "?";
    return "layer " + std::to_string(layer) + " (" + name + ")";
}

namespace {

// Joins the items as UTF-8. When no items exist, or all of them are empty, the result is "(empty)"
// rather than nothing.
std::string Items(const CRecordList& list, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (i > 0) text += separator;
        text += Utf8(list.items[i]);
    }
    return text.empty() ? "(empty)" : text;
}

// Mode 0 repeats Cycles times, with "time" for exactly one cycle. Unknown modes are printed as
// their number.
std::string MacroPlay(const CRecordList& list) {
    switch (list.PlayMode) {
        case 0:
            return "played " + std::to_string(list.Cycles) +
                   (list.Cycles == 1 ? " time" : " times");
        case 1:
            return "plays while held";
        case 2:
            return "press to play, press again to stop";
        default:
            return "play mode " + std::to_string(list.PlayMode);
    }
}

}  // namespace

std::string DescribeEntry(const CKeyboardConfig& config, int key, int layer) {
    // No range check is done here, so the caller must pass a valid key and layer. The same index
    // selects content, code and mode.
    const int e = EntryOf(key, layer);
    const CRecordList& list = config.content[e];
    // Computed before the mode is checked, so it is built even for modes that do not print it.
    const std::string codeName = Utf8(config.DeviceCodeName(config.code[e]));
    if (config.mode[e] <= 0) return "not set";  // the keyboard gets an empty key either way
    // A mode value matched by no case leaves the switch and is printed as a raw number below.
    switch (static_cast<KeyMode>(config.mode[e])) {
        case KeyMode::NotSet:
            return "not set";
        case KeyMode::Single:
            return "single key: " + codeName;
        case KeyMode::Combo:
            return "combination: " + Items(list, " + ");
        case KeyMode::Macro:
            // With auto interval one delay applies between all steps ("every N ms"); otherwise the
            // steps carry their own delays.
            return "macro, " + MacroPlay(list) + ", " +
                   (list.IsAutoInterval ? "every " + std::to_string(list.Delay) + " ms"
                                        : "own delays") +
                   ": " + Items(list, ", ");
        case KeyMode::Emulation:
            return "continuous, every " + std::to_string(list.Delay) + " ms: " + Items(list, ", ");
        case KeyMode::Multimedia:
            return "multimedia: " + codeName;
        case KeyMode::Mouse:
            return "mouse: " + codeName;
        case KeyMode::Function:
            return "function: " + codeName;
        case KeyMode::Power:
            return "power: " + codeName;
    }
    return "mode " + std::to_string(config.mode[e]);
}

std::string ColourText(const CKeyboardConfig& config, int key) {
    // The buffer holds eight characters: '#', six hex digits and the terminator. Masking each
    // channel with 0xFF keeps it to two digits so the text fits. Each key's three channels sit at
    // 3 * key, 3 * key + 1 and 3 * key + 2, and key is not range-checked.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", config.light[3 * key] & 0xFF,
                  config.light[3 * key + 1] & 0xFF, config.light[3 * key + 2] & 0xFF);
    return text;
}

}  // namespace jq5m::cli
