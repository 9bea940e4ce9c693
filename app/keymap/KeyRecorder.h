#pragma once

// The key editor's recorder: turns the captured key events (wParam / lParam as the keyboard
// capture posts them) into a single key, a combination, the events and delays of a macro, or
// the presses of an emulation. Qt-free; the clock and the Shift states come from outside, so a
// recording can be replayed with any timing.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "config/KeyCodes.h"
#include "config/RecordList.h"

namespace jq5m {

enum class RecordingKind { None, SingleKey, Combination, Macro, Emulation };

// The pause a macro ends with, so that the keyboard does not run the next key into its last.
inline constexpr int kClosingDelayMs = 50;

class KeyRecorder {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Whether the key with this virtual-key code is down (160 and 161: left and right Shift).
    using KeyDown = std::function<bool(int virtualKey)>;

    // Empty functions: the steady clock, and no key down.
    explicit KeyRecorder(const KeyNameTables& names, Clock clock = {}, KeyDown keyDown = {});

    // Starts recording into `record` (combination, macro, emulation); a single key is kept by
    // the recorder. `record` must outlive the recording and is not cleared here.
    void Start(RecordingKind kind, CRecordList* record = nullptr);
    // Ends the recording; a macro with recorded delays gets its closing delay.
    void Stop();

    RecordingKind Kind() const { return kind; }
    bool Recording() const { return kind != RecordingKind::None; }

    // One captured key event. True when what was recorded changed.
    bool OnKeyEvent(std::uintptr_t wParam, std::intptr_t lParam);

    // The single key recorded last: a name code, -1 before any.
    int SingleKey() const { return singleKey; }

    // Name codes of the keys that were left out because the keyboard has no code for them,
    // each once, in the order they came; emptied by the call.
    std::vector<int> TakeSkippedKeys();

    // The key-event value of a captured event: the name code, plus the release bit.
    static int EventValue(std::uintptr_t wParam, std::intptr_t lParam, int virtualKey);

  private:
    int TellShiftApart(int virtualKey, bool release);
    bool HasDeviceCode(int value) const;
    void Skip(int value);
    bool RecordSingleKey(int value, bool release);
    bool RecordCombination(int value, bool release);
    bool TogglesDown(int virtualKey, bool release);
    bool RecordEmulation(int value, int virtualKey, bool release);
    bool RecordMacro(int value, int virtualKey, bool release, int elapsedMs);

    const KeyNameTables* names;
    Clock clock;
    KeyDown keyDown;

    RecordingKind kind = RecordingKind::None;
    CRecordList* record = nullptr;
    int singleKey = -1;
    std::array<bool, 256> down{};
    int lastValue = -1;
    // Empty until the recording's first event: that one has no delay before it.
    std::optional<std::chrono::steady_clock::time_point> lastTime;
    // Shift states as the last release saw them; kept over recordings.
    bool leftShiftWasDown = false;
    bool rightShiftWasDown = false;
    std::vector<int> skipped;
};

}  // namespace jq5m
