#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarn {

// One report on the wire: byte 0 is the report id (always 0), bytes 1..64 the payload.
inline constexpr std::size_t kPayloadSize = 64;
inline constexpr std::size_t kReportSize = kPayloadSize + 1;
using Report = std::array<std::uint8_t, kReportSize>;
using Payload = std::array<std::uint8_t, kPayloadSize>;

static_assert(sizeof(Report) == 65 && sizeof(Payload) == 64, "the keyboard's reports are 65 bytes");

}  // namespace tarn
