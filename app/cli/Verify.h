#pragma once

// What a written configuration should read back as, and where the keyboard differs from it.

#include <array>
#include <string>
#include <vector>

#include "config/KeyboardConfig.h"

namespace jq5m::cli {

// The written side, taken before the read back replaces the model: per key and layer the
// array the keyboard was sent and its description, and the colours.
struct WrittenConfig {
    std::array<std::vector<int>, kKeyCount * kLayerCount> arrays;
    std::array<std::string, kKeyCount * kLayerCount> descriptions;
    std::array<std::string, kKeyCount> colours;
};

WrittenConfig Snapshot(const CKeyboardConfig& config);

struct Difference {
    bool colour;  // a key's colour; otherwise its assignment on `layer`
    int key;      // 1..84
    int layer;    // 0..2; 0 for a colour
    std::string wrote;
    std::string holds;
};

// Every entry where the model read back from the keyboard holds something other than what
// was written, key by key; colours only when `colours` (model 1 keeps them).
std::vector<Difference> Compare(const WrittenConfig& written, const CKeyboardConfig& readBack,
                                bool colours);

}  // namespace jq5m::cli
