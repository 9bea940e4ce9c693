/*
 * Gives each device status a fixed sentence for the user; the strings are literals, so the
 * returned pointer stays valid for the whole program and needs no freeing.
 */
#include "tarn/DeviceResult.h"

namespace tarn {

const char* DeviceResult::description() const {
    switch (status) {
        case DeviceStatus::Ok: return "done";
        case DeviceStatus::NotOpen: return "no keyboard is open";
        case DeviceStatus::NoKeyboard: return "no keyboard is attached";
        case DeviceStatus::PermissionDenied: return "the keyboard may not be opened by this user";
        case DeviceStatus::Disconnected: return "the keyboard was disconnected";
        case DeviceStatus::TimedOut: return "the keyboard did not answer in time";
        case DeviceStatus::IoError: return "the keyboard could not be reached";
        case DeviceStatus::ProtocolError: return "the keyboard's answer made no sense";
        case DeviceStatus::BadArgument: return "the request was not valid";
        case DeviceStatus::BadFirmware: return "the firmware file is not valid";
        case DeviceStatus::OutOfMemory: return "out of memory";
        case DeviceStatus::Busy:
            return "another program is using the keyboard";
    }
    // Reached only for a status value that matches none of the cases, such as an integer cast to
    // the enum.
    return "unknown status";
}

}  // namespace tarn
