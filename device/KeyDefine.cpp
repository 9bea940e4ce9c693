#include "KeyDefine.h"

#include <algorithm>

namespace tarn {

namespace {

void WriteHeader(std::uint8_t* chunk, const CKeyDefine& def) {
    chunk[0] = 0x00;
    chunk[1] = 0xF0;
    chunk[2] = static_cast<std::uint8_t>(def.layer);
    chunk[3] = static_cast<std::uint8_t>(def.key);
    chunk[4] = static_cast<std::uint8_t>(def.type);
}

std::uint8_t High(std::int32_t value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }
std::uint8_t Low(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

bool CNormalKeyDefine::Encode(std::uint8_t* buffer, int /*chunkSize*/, int& size) const {
    size = kChunkSize;
    if (!buffer) return false;
    WriteHeader(buffer, *this);
    const int n = std::min(count(), kMaxNormalCodes);
    buffer[5] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) buffer[6 + i] = Low(codes[i]);
    return true;
}

bool CNormalKeyDefine::Decode(const std::uint8_t* bytes, int /*chunkSize*/, int totalLength) {
    codes.clear();
    if (!bytes || totalLength < kChunkSize) return false;
    const int n = std::min<int>(bytes[5], kMaxNormalCodes);
    codes.assign(bytes + 6, bytes + 6 + n);
    return true;
}

bool CContinousKeyDefine::Encode(std::uint8_t* buffer, int /*chunkSize*/, int& size) const {
    size = kChunkSize;
    if (!buffer) return false;
    WriteHeader(buffer, *this);
    const int n = std::min(count(), kMaxContinuousCodes);
    // A record without codes carries no delay either; the keyboard reads it as unassigned.
    if (n == 0) return false;
    buffer[5] = High(delay);
    buffer[6] = Low(delay);
    buffer[7] = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; ++i) buffer[8 + i] = Low(codes[i]);
    return true;
}

bool CContinousKeyDefine::Decode(const std::uint8_t* bytes, int /*chunkSize*/, int totalLength) {
    codes.clear();
    if (!bytes || totalLength < kChunkSize) return false;
    delay = bytes[5] * 256 + bytes[6];
    const int n = std::min<int>(bytes[7], kMaxContinuousCodes);
    codes.assign(bytes + 8, bytes + 8 + n);
    return true;
}

int CMacroKeyDefine::EncodedCount() const {
    const int bytesPerEvent = hasDelays ? 4 : 1;
    return std::min(count(), kMaxMacroPayload / bytesPerEvent);
}

int CMacroKeyDefine::PayloadLength() const { return EncodedCount() * (hasDelays ? 4 : 1); }

bool CMacroKeyDefine::Encode(std::uint8_t* buffer, int /*chunkSize*/, int& size) const {
    const int payloadLength = PayloadLength();
    const int chunks = (payloadLength + kMacroChunkPayload - 1) / kMacroChunkPayload;
    size = chunks * kChunkSize;
    if (!buffer) return false;

    const int events = EncodedCount();
    std::vector<std::uint8_t> payload;
    payload.reserve(static_cast<std::size_t>(payloadLength));
    for (int i = 0; i < events; ++i) {
        payload.push_back(Low(codes[i]));
        if (hasDelays) {
            const std::int32_t eventDelay = i < static_cast<int>(delays.size()) ? delays[i] : 0;
            payload.push_back(0xC8);
            payload.push_back(High(eventDelay));
            payload.push_back(Low(eventDelay));
        }
    }
    for (int j = 0; j < chunks; ++j) {
        std::uint8_t* chunk = buffer + j * kChunkSize;
        WriteHeader(chunk, *this);
        chunk[5] = Low(cycles);
        chunk[6] = Low(hasDelays);
        chunk[7] = High(delay);
        chunk[8] = Low(delay);
        chunk[9] = High(payloadLength);
        chunk[10] = Low(payloadLength);
        const int from = j * kMacroChunkPayload;
        const int n = std::min(kMacroChunkPayload, payloadLength - from);
        std::copy_n(payload.begin() + from, n, chunk + kMacroHeaderSize);
    }
    return true;
}

bool CMacroKeyDefine::Decode(const std::uint8_t* bytes, int /*chunkSize*/, int totalLength) {
    codes.clear();
    delays.clear();
    if (!bytes || totalLength < kChunkSize) return false;
    cycles = bytes[5];
    hasDelays = bytes[6];
    delay = bytes[7] * 256 + bytes[8];

    const int chunks = totalLength / kChunkSize;
    std::vector<std::uint8_t> payload;
    payload.reserve(static_cast<std::size_t>(chunks) * kMacroChunkPayload);
    for (int j = 0; j < chunks; ++j) {
        const std::uint8_t* chunk = bytes + j * kChunkSize;
        payload.insert(payload.end(), chunk + kMacroHeaderSize, chunk + kChunkSize);
    }
    // The announced length is the keyboard's word; never read past what it actually sent.
    const int payloadLength = std::min<int>(bytes[9] * 256 + bytes[10], static_cast<int>(payload.size()));

    if (hasDelays == 0) {
        codes.assign(payload.begin(), payload.begin() + payloadLength);
        delays.assign(codes.size(), 0);
        return true;
    }
    // The keyboard counts a partial last event as a whole one, so a length of 0 is one event.
    const int events = (payloadLength - 1) / 4 + 1;
    codes.resize(events);
    delays.assign(events, 0);
    for (int i = 0; i < events; ++i) {
        codes[i] = payload[4 * i];
        if (i + 1 < events) delays[i] = payload[4 * i + 2] * 256 + payload[4 * i + 3];
    }
    return true;
}

}  // namespace tarn
