#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "WireFormat.h"
#include "tarn/DeviceResult.h"
#include "tarn/MessagePost.h"

namespace tarn {

class CTarnUtil;

constexpr std::size_t kMaxFirmwareLineLength = 999;  // characters, line end not counted
constexpr int kFirmwareProgressEnd = 150;

// The outcome of checking a firmware text before anything is sent.
struct FirmwareText {
    DeviceResult check;  // BadFirmware with the line that failed and why, or ok
    std::vector<std::vector<std::uint8_t>> records;  // the decoded records, one per line
};

// Splits `text` (at most `length` bytes, up to a NUL) into lines ended by CR, CR LF or LF; a
// last line without a line end counts too, and empty lines are allowed only at the end. Every
// line must be an Intel HEX record: ':' and an even number of hex digits, at most 62 bytes,
// whose byte count and checksum agree.
FirmwareText CheckFirmwareText(const char* text, int length);

// Checks the whole text, then sends one 0x3A report per record, posting progress (growing
// values up to 150) to `window`. Fails when the text is not well-formed (nothing sent, the
// line named) or a report write failed (the records sent before it counted).
DeviceResult DownloadFirmware(const char* text, int length, WindowHandle window,
                              CTarnUtil& device);

}  // namespace tarn
