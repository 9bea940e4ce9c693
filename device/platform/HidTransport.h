#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tarn/DeviceResult.h"
#include "tarn/Report.h"

namespace tarn {

// The longest any single report read waits. Callers historically pass 100 seconds; a keyboard
// that has not answered within a few seconds is not going to, and the user is waiting.
constexpr int kReadTimeoutMs = 3000;

// One open HID interface. Failures say whether the keyboard went away, did not answer in time
// or was refused by the system.
class HidConnection {
public:
    virtual ~HidConnection() = default;
    virtual DeviceResult Write(const std::uint8_t* report, std::size_t length) = 0;
    // Receives one input report into `report` (report id in byte 0). TimedOut when nothing
    // arrived within `timeoutMs`.
    virtual DeviceResult Read(Report& report, int timeoutMs) = 0;
};

// An interface opened, or why it could not be.
struct OpenedInterface {
    std::unique_ptr<HidConnection> connection;  // null when the open failed
    DeviceResult result;
};

// Enumerates and opens HID interfaces: hidapi for real keyboards, or the emulated bus.
class HidTransport {
public:
    virtual ~HidTransport() = default;
    // Path texts of the present interfaces, in enumeration order.
    virtual std::vector<std::string> EnumerateInterfaces() = 0;
    virtual OpenedInterface Open(const std::string& path) = 0;
};

// The transport every discovery and open goes through; real devices unless an emulated bus
// has been installed.
std::shared_ptr<HidTransport> ActiveHidTransport();
// Installs `transport`; null restores real devices.
void SetActiveHidTransport(std::shared_ptr<HidTransport> transport);

std::shared_ptr<HidTransport> MakeHidapiTransport();

// The path text of one interface, shaped like a Windows HID interface path so that one
// matching rule serves every platform: "hid#vid_0483&pid_5029&mi_01#<native path>".
std::string FormatInterfacePath(unsigned vendorId, unsigned productId, int interfaceNumber,
                                const std::string& nativePath);
// The native path a path text carries after its last '#' (the whole text when it has none).
std::string NativePathOf(const std::string& path);

}  // namespace tarn
