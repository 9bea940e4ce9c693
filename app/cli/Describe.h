#pragma once

// Keys, layers and assignments in words, for what jq5m prints.

#include <string>
#include <string_view>

#include "config/KeyboardConfig.h"

namespace jq5m::cli {

std::string Utf8(std::u16string_view text);

// The legend on the key cap, or its longer name where two keys share a legend ("LAlt").
std::string KeyName(int key);
// "key 31 (Q)".
std::string KeyText(int key);
// "layer 0 (no Fn)", "layer 1 (left Fn)", "layer 2 (right Fn)".
std::string LayerText(int layer);

// One key's assignment on one layer: "not set", "single key: A", "combination: LCTRL + C",
// "macro, played 3 times, own delays: A, <30 ms>, A", ...
std::string DescribeEntry(const CKeyboardConfig& config, int key, int layer);

// "#RRGGBB" of a key's colour.
std::string ColourText(const CKeyboardConfig& config, int key);

}  // namespace jq5m::cli
