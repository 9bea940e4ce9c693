/*
 * Converts the three kinds of key definition to and from fixed-size chunks in the keyboard's
 * key-record layout. Every chunk starts with the same header from WriteHeader. Normal and
 * continuous definitions fit in one chunk, while a macro's event payload is built in one buffer
 * and then spread over as many chunks as it needs, each repeating the macro's settings. Decoding
 * reverses this and clamps each count byte to the most codes its kind allows.
 */
#include "KeyDefine.h"

#include <algorithm>

namespace tarn {

namespace kr = key_record;

namespace {

void WriteHeader(std::uint8_t* chunk, const CKeyDefine& def) {
    chunk[kr::kMarker] = kCmdKeyRecord;
    chunk[kr::kLayer] = static_cast<std::uint8_t>(def.layer);
    chunk[kr::kKey] = static_cast<std::uint8_t>(def.key);
    chunk[kr::kType] = static_cast<std::uint8_t>(def.type);
}

// Keeps the low 8 bits: 0x1234 becomes 0x34, and -1 becomes 0xFF.
std::uint8_t Low(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

bool CNormalKeyDefine::Encode(std::uint8_t* buffer, int /*chunkSize*/, int& size) const {
    // The size is set before the buffer check, so a call without a buffer still reports the one
    // chunk needed.
    size = kChunkSize;
    if (!buffer) return false;
    WriteHeader(buffer, *this);
    // Codes beyond kMaxNormalCodes are left out, not reported as an error.
    const int n = std::min(count(), kMaxNormalCodes);
    buffer[kr::kNormalCount] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) buffer[kr::kNormalCodes + i] = Low(codes[i]);
    return true;
}

bool CNormalKeyDefine::Decode(const std::uint8_t* bytes, int /*chunkSize*/, int totalLength) {
    codes.clear();
    if (!bytes || totalLength < kChunkSize) return false;
    // The count byte is clamped, so at most kMaxNormalCodes codes are taken whatever the keyboard
    // sent.
    const int n = std::min<int>(bytes[kr::kNormalCount], kMaxNormalCodes);
    codes.assign(bytes + kr::kNormalCodes, bytes + kr::kNormalCodes + n);
    return true;
}

bool CContinousKeyDefine::Encode(std::uint8_t* buffer, int /*chunkSize*/, int& size) const {
    size = kChunkSize;
    if (!buffer) return false;
    WriteHeader(buffer, *this);
    const int n = std::min(count(), kMaxContinuousCodes);
    // A record without codes carries no delay either; the keyboard reads it as unassigned.
    if (n == 0) return false;
    WriteU16(buffer + kr::kContinuousDelay, delay);
    buffer[kr::kContinuousCount] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) buffer[kr::kContinuousCodes + i] = Low(codes[i]);
    return true;
}

bool CContinousKeyDefine::Decode(const std::uint8_t* bytes, int /*chunkSize*/, int totalLength) {
    codes.clear();
    if (!bytes || totalLength < kChunkSize) return false;
    delay = ReadU16(bytes + kr::kContinuousDelay);
    const int n = std::min<int>(bytes[kr::kContinuousCount], kMaxContinuousCodes);
    codes.assign(bytes + kr::kContinuousCodes, bytes + kr::kContinuousCodes + n);
    return true;
}

int CMacroKeyDefine::EncodedCount() const {
    // With delays each event takes kDelayedEventSize bytes, otherwise one; the count is cut so the
    // payload stays within kMaxMacroPayload.
    const int bytesPerEvent = hasDelays ? kr::kDelayedEventSize : 1;
    return std::min(count(), kMaxMacroPayload / bytesPerEvent);
}

int CMacroKeyDefine::PayloadLength() const {
    return EncodedCount() * (hasDelays ? kr::kDelayedEventSize : 1);
}

bool CMacroKeyDefine::Encode(std::uint8_t* buffer, int /*chunkSize*/, int& size) const {
    const int payloadLength = PayloadLength();
    // Rounds up: a payload one byte over a multiple of kMacroChunkPayload needs one more chunk,
    // and an empty payload needs none, so size is 0.
    const int chunks = (payloadLength + kMacroChunkPayload - 1) / kMacroChunkPayload;
    size = chunks * kChunkSize;
    if (!buffer) return false;

    const int events = EncodedCount();
    std::vector<std::uint8_t> payload;
    payload.reserve(static_cast<std::size_t>(payloadLength));
    for (int i = 0; i < events; ++i) {
        const std::size_t at = payload.size();
        payload.push_back(Low(codes[i]));
        if (hasDelays) {
            const std::int32_t eventDelay = i < static_cast<int>(delays.size()) ? delays[i] : 0;
            // The code byte pushed above stays at offset 0 of the event, and resize adds zeroed
            // room for the tag and the delay; events past the end of delays get a delay of 0.
            payload.resize(at + kr::kDelayedEventSize);
            payload[at + kr::kEventTagAt] = kr::kDelayedEventTag;
            WriteU16(payload.data() + at + kr::kEventDelayAt, eventDelay);
        }
    }
    for (int j = 0; j < chunks; ++j) {
        std::uint8_t* chunk = buffer + j * kChunkSize;
        // Each chunk repeats the header and the macro settings, including the total payload
        // length, and takes its own slice of the payload; the last slice may be shorter, leaving
        // the rest of that chunk as the caller zeroed it.
        WriteHeader(chunk, *this);
        chunk[kr::kMacroCycles] = Low(cycles);
        chunk[kr::kMacroHasDelays] = Low(hasDelays);
        WriteU16(chunk + kr::kMacroDelay, delay);
        WriteU16(chunk + kr::kMacroLength, payloadLength);
        const int from = j * kMacroChunkPayload;
        const int n = std::min(kMacroChunkPayload, payloadLength - from);
        std::copy_n(payload.begin() + from, n, chunk + kr::kMacroPayload);
    }
    return true;
}

bool CMacroKeyDefine::Decode(const std::uint8_t* bytes, int /*chunkSize*/, int totalLength) {
    codes.clear();
    delays.clear();
    if (!bytes || totalLength < kChunkSize) return false;
    cycles = bytes[kr::kMacroCycles];
    hasDelays = bytes[kr::kMacroHasDelays];
    delay = ReadU16(bytes + kr::kMacroDelay);

    // Integer division: trailing bytes short of a whole chunk are not read.
    const int chunks = totalLength / kChunkSize;
    std::vector<std::uint8_t> payload;
    payload.reserve(static_cast<std::size_t>(chunks) * kMacroChunkPayload);
    for (int j = 0; j < chunks; ++j) {
        const std::uint8_t* chunk = bytes + j * kChunkSize;
        // Settings come from the first chunk only; the payload is the tail of every chunk, joined
        // in order.
        payload.insert(payload.end(), chunk + kr::kMacroPayload, chunk + kChunkSize);
    }
    // The announced length is the keyboard's word; never read past what it actually sent.
    const int payloadLength =
        std::min<int>(ReadU16(bytes + kr::kMacroLength), static_cast<int>(payload.size()));

    if (hasDelays == 0) {
        // Without delays each payload byte is one code.
        codes.assign(payload.begin(), payload.begin() + payloadLength);
        delays.assign(codes.size(), 0);
        return true;
    }
    // The keyboard counts a partial last event as a whole one, so a length of 0 is one event.
    const int size = kr::kDelayedEventSize;
    const int events = (payloadLength - 1) / size + 1;
    codes.resize(events);
    delays.assign(events, 0);
    for (int i = 0; i < events; ++i) {
        const std::uint8_t* event = payload.data() + size * i;
        codes[i] = event[0];
        // The last event's delay is not read and stays 0.
        if (i + 1 < events) delays[i] = ReadU16(event + kr::kEventDelayAt);
    }
    return true;
}

}  // namespace tarn
