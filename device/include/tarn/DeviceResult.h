#pragma once

#include <string>
#include <utility>

#include "tarn/Export.h"

namespace tarn {

// Why a device operation ended as it did.
enum class DeviceStatus : int {
    Ok = 0,
    NotOpen,           // no keyboard is open
    NoKeyboard,        // no JQ5M keyboard is attached
    PermissionDenied,  // a keyboard is attached but this user may not open it
    Disconnected,      // the keyboard went away
    TimedOut,          // the keyboard did not answer in time
    IoError,           // the system refused a report for another reason
    ProtocolError,     // the keyboard answered with more than any configuration holds
    BadArgument,       // a missing buffer, an unknown array kind, a key that does not exist
    BadFirmware,       // the firmware text is not well-formed; nothing was sent
    OutOfMemory,
    Busy,  // another program kept the keyboard for longer than we would wait
};

// The outcome of a device operation: converts to true on success, and on failure keeps what
// went wrong, the system's or the checker's own words, and for a firmware text the line.
struct [[nodiscard]] DeviceResult {
    DeviceStatus status = DeviceStatus::Ok;
    std::string detail;  // e.g. "checksum mismatch", "Permission denied"; may be empty
    int line = 0;        // 1-based line of a firmware text that failed its check, else 0
    // Firmware records the keyboard took during a download: all of them after a success, those
    // before the break after a failure midway (it may then hold a partial firmware), else 0.
    int records = 0;

    bool ok() const { return status == DeviceStatus::Ok; }
    explicit operator bool() const { return ok(); }
    // A sentence for the status alone, in English, for logs and as a fallback for messages.
    TARN_EXPORT const char* description() const;
};

inline DeviceResult Failure(DeviceStatus status, std::string detail = {}, int line = 0) {
    return {status, std::move(detail), line};
}

}  // namespace tarn
