#pragma once

// The keyboard's report payloads, byte by byte. Every offset here counts payload bytes (report
// byte 1 is payload byte 0); every size that follows from a layout is checked against the
// report it has to fit.

#include <cstdint>
#include <string_view>

#include "tarn/FacadeArrays.h"
#include "tarn/Report.h"

namespace tarn {

// Request command bytes and answer markers.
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

// The command of a host request, and the marker of most answers.
inline constexpr int kCommandAt = 1;
// The key read ends with a report whose first byte is kCmdKeyEnd; the key write ends with
// kCmdKeyEnd from kCommandAt on. The light write ends with kCmdLightEnd in every byte.
inline constexpr int kKeyReadEndAt = 0;

// A key definition record: one chunk for types 0 and 1, one or more for a macro (types 2..4),
// each a whole payload. An empty slot goes out as a type 0 record without codes.
inline constexpr int kChunkSize = static_cast<int>(kPayloadSize);
namespace key_record {

inline constexpr int kMarker = kCommandAt;  // kCmdKeyRecord
inline constexpr int kLayer = 2;            // 1..3
inline constexpr int kKey = 3;              // 1..84
inline constexpr int kType = 4;             // 0..4

inline constexpr int kNormalCount = 5;
inline constexpr int kNormalCodes = 6;

inline constexpr int kContinuousDelay = 5;  // 16 bits
inline constexpr int kContinuousCount = 7;
inline constexpr int kContinuousCodes = 8;

// Every chunk of a macro repeats this header; its payload continues from chunk to chunk.
inline constexpr int kMacroCycles = 5;
inline constexpr int kMacroHasDelays = 6;
inline constexpr int kMacroDelay = 7;   // 16 bits
inline constexpr int kMacroLength = 9;  // 16 bits: payload bytes of the whole macro
inline constexpr int kMacroPayload = 11;

// A macro event with its own delay: code, kDelayedEventTag, delay (16 bits).
inline constexpr int kDelayedEventSize = 4;
inline constexpr int kEventTagAt = 1;
inline constexpr int kEventDelayAt = 2;
inline constexpr std::uint8_t kDelayedEventTag = 0xC8;

constexpr bool IsMacroType(int type) { return type >= 2 && type <= 4; }

}  // namespace key_record

inline constexpr int kMacroHeaderSize = key_record::kMacroPayload;
inline constexpr int kMacroChunkPayload = kChunkSize - kMacroHeaderSize;
inline constexpr int kMaxNormalCodes = kChunkSize - key_record::kNormalCodes;
inline constexpr int kMaxContinuousCodes = kChunkSize - key_record::kContinuousCodes;
inline constexpr int kMaxMacroPayload = 65535;  // what the 16-bit length can say
inline constexpr int kMaxMacroChunks =
    (kMaxMacroPayload + kMacroChunkPayload - 1) / kMacroChunkPayload;

static_assert(kMacroChunkPayload == 53 && kMaxNormalCodes == 58 && kMaxContinuousCodes == 56);

// Chunks whose count of macro payload bytes is `length`; at least one for the header.
constexpr int MacroChunks(int length) {
    return length > kMacroChunkPayload ? (length + kMacroChunkPayload - 1) / kMacroChunkPayload : 1;
}

// Chunks of the light area (both ways) and of the counter answer: marker, byte count, bytes.
namespace table_chunk {
inline constexpr int kMarker = kCommandAt;
inline constexpr int kCount = 2;
inline constexpr int kData = 3;
}  // namespace table_chunk
inline constexpr int kTableChunkMax = kChunkSize - table_chunk::kData;
inline constexpr int kCounterBytes = 4 * kKeyCount;  // little-endian, key 1 first
static_assert(kTableChunkMax == 61 && kCounterBytes == 336);

// The version answer: marker, then single-byte text to the end of the payload.
inline constexpr int kVersionTextAt = 2;
inline constexpr std::size_t kVersionLength = kPayloadSize - kVersionTextAt;
static_assert(kVersionLength == 62);

// A firmware report: command, then one Intel HEX record, whole, to the end of the payload at
// most.
inline constexpr int kFirmwareRecordAt = 2;
inline constexpr std::size_t kMaxFirmwareRecordBytes = kPayloadSize - kFirmwareRecordAt;
static_assert(kMaxFirmwareRecordBytes == 62);

// An Intel HEX record as bytes: data count, address (16 bits), type, data, checksum.
namespace hex_record {
inline constexpr int kCount = 0;
inline constexpr int kType = 3;
inline constexpr int kOverhead = 5;  // every byte but the data
inline constexpr std::uint8_t kEndOfFile = 0x01;
inline constexpr std::uint8_t kLastType = 0x05;
}  // namespace hex_record

// The payload of a report, and a report carrying a payload.
inline std::uint8_t* PayloadOf(Report& report) { return report.data() + 1; }
inline const std::uint8_t* PayloadOf(const Report& report) { return report.data() + 1; }

// Big-endian 16-bit values, as every multi-byte field of a key record.
inline int ReadU16(const std::uint8_t* at) { return at[0] * 256 + at[1]; }
inline void WriteU16(std::uint8_t* at, std::int32_t value) {
    at[0] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    at[1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Slot index of a wire layer (1..3) and key (1..84); -1 when they name no slot.
constexpr int SlotIndex(int layer, int key) {
    if (layer < 1 || layer > kLayerCount || key < 1 || key > kKeyCount) return -1;
    return (layer - 1) * kKeyCount + (key - 1);
}

}  // namespace tarn
