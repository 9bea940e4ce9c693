#pragma once

// The integer arrays that cross the library's interface: key configurations, the light area
// and the press counters. The program builds and reads them by these names only.

namespace tarn {

inline constexpr int kKeyCount = 84;
inline constexpr int kLayerCount = 3;
inline constexpr int kSlotCount = kKeyCount * kLayerCount;
// Red, green and blue of every key, key 1 first; also the keyboard's light table.
inline constexpr int kLightAreaSize = 3 * kKeyCount;

static_assert(kSlotCount == 252 && kLightAreaSize == 252);

// Element 0 of a key configuration array.
enum class KeyArrayKind : int {
    Codes = 0,       // [0, n, code...]
    Continuous = 1,  // [1, delay, n, code...]
    Macro = 2,       // [2, playMode, cycles, hasDelays, delay, n, events...]
};

// Element positions in a key configuration array, by kind.
namespace key_array {

inline constexpr int kKind = 0;

inline constexpr int kCodesCount = 1;
inline constexpr int kCodesFirst = 2;

inline constexpr int kContinuousDelay = 1;
inline constexpr int kContinuousCount = 2;
inline constexpr int kContinuousFirst = 3;

inline constexpr int kMacroPlayMode = 1;  // 0..2; the record type is 2 + play mode
inline constexpr int kMacroCycles = 2;
inline constexpr int kMacroHasDelays = 3;  // 0: n codes follow; 1: n (code, delay) pairs
inline constexpr int kMacroDelay = 4;
inline constexpr int kMacroCount = 5;
inline constexpr int kMacroFirst = 6;
inline constexpr int kMacroPlayModes = 3;

// Where event i's code and, in a macro with delays, its delay stand.
constexpr int MacroCodeAt(int i, bool withDelays) { return kMacroFirst + (withDelays ? 2 * i : i); }
constexpr int MacroDelayAt(int i) { return kMacroFirst + 2 * i + 1; }

}  // namespace key_array

}  // namespace tarn
