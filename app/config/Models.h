#pragma once

// The three keyboard models by device type. Header-only and free of everything else, so the
// picture generator can use it as well as the model and the windows.

#include <array>
#include <string_view>

namespace jq5m {

inline constexpr std::array<std::string_view, 3> kModelNames = {"JQ5M(NOVA)Ble", "JQ5M(S)Ble", "JQ5M(S)"};

// Types 2 and 3 have their own names; anything else, no keyboard (0) included, is model 1.
constexpr std::string_view ModelName(int deviceType) {
    return kModelNames[deviceType == 2 || deviceType == 3 ? static_cast<std::size_t>(deviceType - 1) : 0];
}

}  // namespace jq5m
