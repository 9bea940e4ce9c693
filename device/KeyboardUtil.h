#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "WireFormat.h"
#include "platform/HidTransport.h"

namespace tarn {

// Owns one open HID interface.
class CKeyboardUtil {
public:
    // `connection` may be null: an interface that failed to open still gives a device object,
    // whose every write and read fails with the reason the open gave. `path` is the interface's
    // path text, where known.
    explicit CKeyboardUtil(std::unique_ptr<HidConnection> connection, DeviceResult openResult = {},
                           std::string path = {});
    virtual ~CKeyboardUtil();
    CKeyboardUtil(const CKeyboardUtil&) = delete;
    CKeyboardUtil& operator=(const CKeyboardUtil&) = delete;

    // Why the interface could not be opened; ok when it was.
    const DeviceResult& OpenResult() const { return openResult_; }
    const std::string& InterfacePath() const { return path_; }

    // Sends one report (65 bytes, report id first).
    virtual DeviceResult WriteReport(const std::uint8_t* bytes, int length);
    // Receives one report and copies its 64 payload bytes to `buffer`. `length` must be 64;
    // `timeoutMs` is capped at kReadTimeoutMs, and a read that times out fails.
    virtual DeviceResult ReadReport(std::uint8_t* buffer, int& length, int timeoutMs);

protected:
    std::unique_ptr<HidConnection> connection_;
    DeviceResult openResult_;
    std::string path_;
};

// The device object of the JQ5M keyboard.
class CTarnUtil : public CKeyboardUtil {
public:
    using CKeyboardUtil::CKeyboardUtil;
    // Asks the firmware version text: 62 characters into `text` (at least 62 long), zero-padded
    // by the keyboard; no terminator is added beyond those 62.
    virtual DeviceResult ReadVersion(char16_t* text);
};

// The model type (1..3) that the interface path names, or 0 when it is not a JQ5M keyboard.
int MatchKeyboardPath(std::string_view path);

// Opens the first matching interface in enumeration order; null when none matches. An
// interface that matches but cannot be opened gives a device object that says why.
std::unique_ptr<CTarnUtil> OpenKeyboardDevice();
bool DetectDevice();
int DetectDeviceType();

// A host request: the command in its place, every other byte zero.
Report MakeRequest(std::uint8_t command);

}  // namespace tarn
