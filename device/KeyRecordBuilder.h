#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "tarn/KeyboardHook.h"

namespace tarn {

// A low-level record and the key message it goes to the hook procedure with.
struct KeyHookEvent {
    unsigned message = kKeyDown;
    KeyEventRecord record;
};

// Turns Linux key events into the records of a low-level keyboard hook, keeping which keys are
// down: the system-key message and the Alt flag depend on the keys held.
class KeyRecordBuilder {
  public:
    explicit KeyRecordBuilder(std::function<std::uint32_t()> clock = {});

    // The record of one event (a Linux key code, evdev value 0 release, 1 press, 2 repeat);
    // nothing for a key without a virtual-key code or a value outside 0..2.
    std::optional<KeyHookEvent> Build(int linuxKeyCode, int value);

    // 16, 17 and 18 stand for either Shift, Ctrl or Alt.
    bool Down(int virtualKey) const;
    void Reset();

    // Milliseconds of the steady clock, wrapping like the platform's tick count.
    static std::uint32_t SteadyMilliseconds();

  private:
    std::function<std::uint32_t()> clock_;
    std::array<bool, 256> down_{};
};

}  // namespace tarn
