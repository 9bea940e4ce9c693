#include "Tarn.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace tarn {

bool CTarn::Send(const Report& report) {
    return device && device->WriteReport(report.data(), static_cast<int>(report.size()));
}

bool CTarn::Receive(Payload& payload) {
    int length = static_cast<int>(payload.size());
    return device && device->ReadReport(payload.data(), length, kReadTimeoutMs);
}

bool CTarn::WriteKeyDefinitions(WindowHandle window) {
    if (!Send(MakeRequest(kCmdKeyWriteBegin))) return false;

    for (int s = 0; s < kSlotCount; ++s) {
        const int layer = s / kKeyCount + 1;
        const int key = s % kKeyCount + 1;
        if (const auto& def = slots[s]) {
            int size = 0;
            def->Encode(nullptr, kChunkSize, size);
            std::vector<std::uint8_t> encoded;
            try {
                encoded.assign(static_cast<std::size_t>(size), 0);
            } catch (const std::bad_alloc&) {
                return false;
            }
            def->Encode(encoded.data(), kChunkSize, size);
            for (int offset = 0; offset + kChunkSize <= size; offset += kChunkSize) {
                Report report{};
                std::memcpy(report.data() + 1, encoded.data() + offset, kChunkSize);
                if (!Send(report)) return false;
            }
        } else {
            Report report{};
            report[2] = kCmdKeyRecord;
            report[3] = static_cast<std::uint8_t>(layer);
            report[4] = static_cast<std::uint8_t>(key);
            if (!Send(report)) return false;
        }
        PostWindowMessage(window, kMsgProgressStep, static_cast<std::uintptr_t>(s), 0);
    }

    Report end{};
    std::fill(end.begin() + 2, end.end(), kCmdKeyEnd);
    return Send(end);
}

bool CTarn::ReadKeyDefinitions(WindowHandle window) {
    if (!Send(MakeRequest(kCmdKeyReadRequest))) return false;

    long received = 0;
    int ignored = 0;
    Payload d{};
    while (true) {
        if (++received > kMaxKeyReadReports || !Receive(d)) return false;
        if (d[0] == kCmdKeyEnd) return true;
        if (d[1] != kCmdKeyRecord) {
            if (++ignored > kMaxIgnoredReports) return false;
            continue;
        }
        ignored = 0;

        const int layer = d[2];
        const int key = d[3];
        const int type = d[4];
        const int payloadLength = d[9] * 256 + d[10];
        const bool isMacro = type >= 2 && type <= 4;
        const int chunks = isMacro && payloadLength > kMacroChunkPayload
                               ? (payloadLength + kMacroChunkPayload - 1) / kMacroChunkPayload
                               : 1;

        std::vector<std::uint8_t> record(d.begin(), d.end());
        for (int j = 1; j < chunks; ++j) {
            if (++received > kMaxKeyReadReports || !Receive(d)) return false;
            record.insert(record.end(), d.begin(), d.end());
        }

        // A record that names no slot is not ours to store; its chunks are consumed above so
        // the next report is read as a record of its own.
        const int s = SlotIndex(layer, key);
        if (s < 0) continue;

        std::unique_ptr<CKeyDefine> def;
        switch (type) {
            case 0: def = std::make_unique<CNormalKeyDefine>(key, layer); break;
            case 1: def = std::make_unique<CContinousKeyDefine>(key, layer); break;
            case 2:
            case 3:
            case 4: def = std::make_unique<CMacroKeyDefine>(key, layer, type); break;
            default: break;  // an unknown record type leaves the slot empty
        }
        if (def) def->Decode(record.data(), kChunkSize, static_cast<int>(record.size()));
        slots[s] = std::move(def);
        PostWindowMessage(window, kMsgProgressStep, static_cast<std::uintptr_t>(s), 0);
    }
}

bool CTarn::WriteLightArea(const int* values) {
    for (int i = 0; i < kLightAreaSize; ++i) lightArea[i] = static_cast<std::uint8_t>(values[i] & 0xFF);

    if (!Send(MakeRequest(kCmdLightWriteBegin))) return false;
    for (int pos = 0; pos < kLightAreaSize;) {
        const int n = std::min(kLightAreaSize - pos, kLightChunkMax);
        Report report = MakeRequest(kCmdLightChunk);
        report[3] = static_cast<std::uint8_t>(n);
        std::copy_n(lightArea.begin() + pos, n, report.begin() + 4);
        if (!Send(report)) return false;
        pos += n;
    }
    Report end{};
    std::fill(end.begin() + 1, end.end(), kCmdLightEnd);
    return Send(end);
}

template <typename StoreByte>
bool CTarn::ReadTable(std::uint8_t chunkMarker, int capacity, StoreByte store) {
    int offset = 0;
    Payload d{};
    int ignored = 0;
    for (long received = 1; received <= kMaxTableReadReports; ++received) {
        if (!Receive(d)) return false;
        if (d[1] == kCmdLightEnd) return true;
        if (d[1] != chunkMarker) {
            if (++ignored > kMaxIgnoredReports) return false;
            continue;
        }
        ignored = 0;
        // A chunk carries at most the 61 bytes after its 3-byte head; bytes beyond the table
        // are dropped.
        const int n = std::min<int>(d[2], static_cast<int>(d.size()) - 3);
        for (int i = 0; i < n && offset < capacity; ++i) store(offset++, d[3 + i]);
    }
    return false;
}

bool CTarn::ReadLightArea() {
    if (!Send(MakeRequest(kCmdLightReadRequest))) return false;
    return ReadTable(kCmdLightChunk, kLightAreaSize,
                     [this](int offset, std::uint8_t byte) { lightArea[offset] = byte; });
}

bool CTarn::ReadPressCounters() {
    if (!Send(MakeRequest(kCmdCounterRequest))) return false;
    // Counters arrive as raw little-endian bytes, key 1 first; a chunk may end inside one.
    return ReadTable(kCmdCounterRequest, kCounterBytes, [this](int offset, std::uint8_t byte) {
        const int shift = 8 * (offset % 4);
        auto value = static_cast<std::uint32_t>(pressCounters[offset / 4]);
        value = (value & ~(0xFFu << shift)) | (std::uint32_t{byte} << shift);
        pressCounters[offset / 4] = static_cast<std::int32_t>(value);
    });
}

}  // namespace tarn
