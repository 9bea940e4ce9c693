#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/HidTransport.h"

namespace tarn {

// Request command bytes (byte 2 of a host report) and answer markers.
enum Command : std::uint8_t {
    kCmdKeyRecord = 0xF0,
    kCmdKeyWriteBegin = 0xF1,
    kCmdKeyReadRequest = 0xF2,
    kCmdKeyEnd = 0xF6,
    kCmdLightChunk = 0xE0,
    kCmdLightWriteBegin = 0xE1,
    kCmdLightReadRequest = 0xE2,
    kCmdCounterRequest = 0xE3,
    kCmdLightEnd = 0xE6,
    kCmdVersion = 0xF9,
    kCmdFirmwareRecord = 0x3A,
};

constexpr std::string_view kKeyboardVendorId = "0483";
constexpr std::string_view kProductIds[] = {"5029", "5129", "5229"};  // model types 1, 2, 3
constexpr std::size_t kVersionLength = 62;

// Owns one open HID interface.
class CKeyboardUtil {
public:
    // `connection` may be null: an interface that failed to open still gives a device object,
    // whose every write and read fails.
    explicit CKeyboardUtil(std::unique_ptr<HidConnection> connection);
    virtual ~CKeyboardUtil();
    CKeyboardUtil(const CKeyboardUtil&) = delete;
    CKeyboardUtil& operator=(const CKeyboardUtil&) = delete;

    // Sends one report (65 bytes, report id first).
    virtual bool WriteReport(const std::uint8_t* bytes, int length);
    // Receives one report and copies its 64 payload bytes to `buffer`. `length` must be 64;
    // `timeoutMs` is capped at kReadTimeoutMs, and a read that times out fails.
    virtual bool ReadReport(std::uint8_t* buffer, int& length, int timeoutMs);

protected:
    std::unique_ptr<HidConnection> connection_;
};

// The device object of the JQ5M keyboard.
class CTarnUtil : public CKeyboardUtil {
public:
    using CKeyboardUtil::CKeyboardUtil;
    // Asks the firmware version text: 62 characters into `text` (at least 62 long), zero-padded
    // by the keyboard; no terminator is added beyond those 62.
    virtual bool ReadVersion(char16_t* text);
};

// The model type (1..3) that the interface path names, or 0 when it is not a JQ5M keyboard.
int MatchKeyboardPath(std::string_view path);

// Opens the first matching interface in enumeration order; null when none matches.
std::unique_ptr<CTarnUtil> OpenKeyboardDevice();
bool DetectDevice();
int DetectDeviceType();

// Fills a host request: report id 0, byte 1 = 0, byte 2 = the command.
Report MakeRequest(std::uint8_t command);

}  // namespace tarn
