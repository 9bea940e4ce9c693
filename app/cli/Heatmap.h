#pragma once

#include <array>
#include <string>
#include <string_view>

#include "config/KeyCodes.h"

namespace jq5m::cli {

// An SVG picture of the keyboard, each key where the main window draws it and filled by how
// often it was pressed: unpressed keys dark, the rest from blue through green and yellow to red
// on a logarithmic scale, so the rarely pressed keys still differ. Every key carries its number
// and count as data-key and data-presses, and a title for the tooltip.
std::string HeatmapSvg(const std::array<int, kKeyCount + 1>& presses, std::string_view modelName);

}  // namespace jq5m::cli
