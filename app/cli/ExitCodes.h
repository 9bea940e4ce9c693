#pragma once

#include "tarn/DeviceResult.h"

namespace jq5m::cli {

// What jq5m exits with, so scripts can tell the outcomes apart (listed in --help and the man page).
enum class Exit : int {
    Ok = 0,
    Differs = 1,       // write --verify: the keyboard holds something else
    Usage = 2,         // unknown command or option, missing argument
    RefusedFile = 3,   // a profile or firmware file refused, or a file that could not be written
    Permission = 4,    // a keyboard is attached but this user may not open it
    NoKeyboard = 5,    // no JQ5M keyboard is attached
    DeviceFailed = 6,  // the keyboard did not complete an exchange
    Busy = 7,          // another program kept the keyboard for longer than --wait
};

// The exit code of a failed device operation.
constexpr Exit ExitOf(tarn::DeviceStatus status) {
    switch (status) {
        case tarn::DeviceStatus::Ok:
            return Exit::Ok;
        case tarn::DeviceStatus::PermissionDenied:
            return Exit::Permission;
        case tarn::DeviceStatus::NoKeyboard:
        case tarn::DeviceStatus::NotOpen:
            return Exit::NoKeyboard;
        case tarn::DeviceStatus::Busy:
            return Exit::Busy;
        case tarn::DeviceStatus::BadFirmware:
            return Exit::RefusedFile;
        case tarn::DeviceStatus::Disconnected:
        case tarn::DeviceStatus::TimedOut:
        case tarn::DeviceStatus::IoError:
        case tarn::DeviceStatus::ProtocolError:
        case tarn::DeviceStatus::BadArgument:
        case tarn::DeviceStatus::OutOfMemory:
            break;
    }
    return Exit::DeviceFailed;
}

constexpr int Code(Exit exit) { return static_cast<int>(exit); }

}  // namespace jq5m::cli
