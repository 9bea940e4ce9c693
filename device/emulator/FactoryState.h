#pragma once

// What a new emulated keyboard starts from, shared by its constructor and its state file.

#include <array>
#include <cstdint>

#include "tarn/FacadeArrays.h"

namespace tarn::emulator {

// Model types 2 and 3 as asked; anything else is model 1.
constexpr int ClampModel(int modelType) { return modelType == 2 || modelType == 3 ? modelType : 1; }

// A freshly made keyboard has been used a little: counters that differ per key, so the most
// and least pressed keys mean something from the first read.
constexpr std::array<std::uint32_t, kKeyCount> FactoryCounters() {
    std::array<std::uint32_t, kKeyCount> counters{};
    for (std::uint32_t k = 0; k < counters.size(); ++k) counters[k] = (k * 7919u + 13u) % 4096u + k;
    return counters;
}

}  // namespace tarn::emulator
