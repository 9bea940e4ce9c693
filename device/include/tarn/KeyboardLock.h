#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "tarn/DeviceResult.h"
#include "tarn/Export.h"

namespace tarn {

// One device operation at a time per keyboard, across programs: the window program and the
// command-line program each hold this lock while they talk to a keyboard, so their report
// sequences never interleave. It is a lock file per keyboard in $XDG_RUNTIME_DIR (or /tmp),
// held with flock(2): the system drops it when its holder ends, however it ends. Two locks
// of one process exclude each other as well.
class KeyboardLock {
  public:
    KeyboardLock() = default;
    TARN_EXPORT ~KeyboardLock();
    TARN_EXPORT KeyboardLock(KeyboardLock&& other) noexcept;
    TARN_EXPORT KeyboardLock& operator=(KeyboardLock&& other) noexcept;
    KeyboardLock(const KeyboardLock&) = delete;
    KeyboardLock& operator=(const KeyboardLock&) = delete;

    // Takes the lock of the keyboard with this node (CTarnHWI::DeviceNode), letting go of any
    // held before. When another holder has it, `waiting` is called once and the
    // lock is tried again until `patience` has passed (a negative patience waits for good);
    // then Busy. A lock file that cannot be made fails with IoError and why.
    TARN_EXPORT DeviceResult Acquire(const std::string& keyboardNode,
                                     std::chrono::milliseconds patience,
                                     const std::function<void()>& waiting = {});
    TARN_EXPORT void Release();
    bool Held() const { return fd_ >= 0; }

    // The lock file of a keyboard: its node with every character but letters, digits, '.' and
    // '-' turned into '_'.
    TARN_EXPORT static std::string FileFor(const std::string& keyboardNode);

  private:
    int fd_ = -1;
};

}  // namespace tarn
