/*
 * Moves the keyboard's configuration between the host image held in CTarn (the definition slots,
 * the light area and the press counters) and the device, one fixed-size report at a time. A write
 * sends a begin request, then data reports, then an end report. A read sends a request, then takes
 * answers until an end marker, and fails once it passes a report budget or too many unrelated
 * reports in a row. Send and Receive are the only calls here that reach `device`, and both return
 * NotOpen while it is null. ReadTable serves both the light read and the counter read, and a
 * callback decides where each byte lands.
 */
#include "Tarn.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace tarn {

namespace {

// Failure for a read that used up its whole report budget (kMaxKeyReadReports or
// kMaxTableReadReports) before reaching its end marker.
DeviceResult TooManyReports() {
    return Failure(DeviceStatus::ProtocolError, "more reports than any configuration holds");
}

// Failure once more than kMaxIgnoredReports reports in a row carry a marker the read is not
// waiting for.
DeviceResult UnrelatedReports() {
    return Failure(DeviceStatus::ProtocolError, "a run of reports that are no part of the answer");
}

}  // namespace

DeviceResult CTarn::Send(const Report& report) {
    if (!device) return Failure(DeviceStatus::NotOpen);
    return device->WriteReport(report.data(), static_cast<int>(report.size()));
}

DeviceResult CTarn::Receive(Payload& payload) {
    if (!device) return Failure(DeviceStatus::NotOpen);
    int length = static_cast<int>(payload.size());
    // Asks for a whole payload and waits at most kReadTimeoutMs for it.
    return device->ReadReport(payload.data(), length, kReadTimeoutMs);
}

// Sends the begin request, then every slot in index order, then the end report; the first failed
// send stops the sequence. Slot s maps to layer s / kKeyCount + 1 and key s % kKeyCount + 1, so
// with 84 keys s = 85 becomes layer 2, key 2.
DeviceResult CTarn::WriteKeyDefinitions(WindowHandle window) {
    if (auto sent = Send(MakeRequest(kCmdKeyWriteBegin)); !sent) return sent;

    for (int s = 0; s < kSlotCount; ++s) {
        const int layer = s / kKeyCount + 1;
        const int key = s % kKeyCount + 1;
        if (const auto& def = slots[s]) {
            int size = 0;
            // Encode is called twice: first with no buffer, only to learn the size, then to fill a
            // buffer of exactly that size.
            def->Encode(nullptr, kChunkSize, size);
            std::vector<std::uint8_t> encoded;
            // A failed allocation comes back as OutOfMemory rather than as an exception.
            try {
                encoded.assign(static_cast<std::size_t>(size), 0);
            } catch (const std::bad_alloc&) {
                return Failure(DeviceStatus::OutOfMemory, "encoding the key definitions");
            }
            def->Encode(encoded.data(), kChunkSize, size);
            // The encoding goes out in kChunkSize pieces, one report each; a size of 128 with
            // 64-byte chunks gives two reports.
            for (int offset = 0; offset + kChunkSize <= size; offset += kChunkSize) {
                Report report{};
                std::memcpy(PayloadOf(report), encoded.data() + offset, kChunkSize);
                if (auto sent = Send(report); !sent) return sent;
            }
        } else {
            // An empty slot goes out as a zero-filled report with only marker, layer and key set,
            // so its type byte reads as 0 and it has no codes.
            Report report{};
            std::uint8_t* empty = PayloadOf(report);
            empty[key_record::kMarker] = kCmdKeyRecord;
            empty[key_record::kLayer] = static_cast<std::uint8_t>(layer);
            empty[key_record::kKey] = static_cast<std::uint8_t>(key);
            if (auto sent = Send(report); !sent) return sent;
        }
        // The slot index travels as the message's first parameter.
        PostWindowMessage(window, kMsgProgressStep, static_cast<std::uintptr_t>(s), 0);
    }

    Report end{};
    // The end report has kCmdKeyEnd in every payload byte from kCommandAt on, while payload byte 0
    // stays zero.
    std::fill(PayloadOf(end) + kCommandAt, end.data() + end.size(), kCmdKeyEnd);
    return Send(end);
}

// Reads records until a report with kCmdKeyEnd at kKeyReadEndAt; only the slots named by records
// are replaced.
DeviceResult CTarn::ReadKeyDefinitions(WindowHandle window) {
    if (auto sent = Send(MakeRequest(kCmdKeyReadRequest)); !sent) return sent;

    long received = 0;
    int ignored = 0;
    Payload d{};
    while (true) {
        // Every report counts against the budget, ignored ones and macro continuation chunks
        // included.
        if (++received > kMaxKeyReadReports) return TooManyReports();
        if (auto read = Receive(d); !read) return read;
        // The end marker sits at payload byte 0 and the record marker at byte 1, so the end is
        // tested first.
        if (d[kKeyReadEndAt] == kCmdKeyEnd) return {};
        if (d[key_record::kMarker] != kCmdKeyRecord) {
            if (++ignored > kMaxIgnoredReports) return UnrelatedReports();
            continue;
        }
        ignored = 0;

        const int layer = d[key_record::kLayer];
        const int key = d[key_record::kKey];
        const int type = d[key_record::kType];
        // A macro's chunk count follows from its 16-bit length: 100 bytes at 53 per chunk gives
        // (100 + 52) / 53 = 2 chunks, and 53 bytes or fewer gives 1.
        const int chunks =
            key_record::IsMacroType(type) ? MacroChunks(ReadU16(&d[key_record::kMacroLength])) : 1;

        // Whole payloads are joined, repeated headers included, and Decode is told the chunk size
        // so it can split them.
        std::vector<std::uint8_t> record(d.begin(), d.end());
        for (int j = 1; j < chunks; ++j) {
            if (++received > kMaxKeyReadReports) return TooManyReports();
            if (auto read = Receive(d); !read) return read;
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
            // Types 2 to 4 are all macros; the type is passed on.
            case 4: def = std::make_unique<CMacroKeyDefine>(key, layer, type); break;
            default: break;  // an unknown record type leaves the slot empty
        }
        if (def) def->Decode(record.data(), kChunkSize, static_cast<int>(record.size()));
        // An unknown type stores null here, so the slot ends up empty instead of keeping its old
        // definition.
        slots[s] = std::move(def);
        PostWindowMessage(window, kMsgProgressStep, static_cast<std::uintptr_t>(s), 0);
    }
}

DeviceResult CTarn::WriteLightArea(const int* values) {
    // Only the low byte of each value is kept, so 300 becomes 44.
    for (int i = 0; i < kLightAreaSize; ++i) lightArea[i] = static_cast<std::uint8_t>(values[i] & 0xFF);

    if (auto sent = Send(MakeRequest(kCmdLightWriteBegin)); !sent) return sent;
    // 252 bytes go out in chunks of 61, 61, 61, 61 and 8.
    for (int pos = 0; pos < kLightAreaSize;) {
        const int n = std::min(kLightAreaSize - pos, kTableChunkMax);
        Report report = MakeRequest(kCmdLightChunk);
        std::uint8_t* chunk = PayloadOf(report);
        chunk[table_chunk::kCount] = static_cast<std::uint8_t>(n);
        std::copy_n(lightArea.begin() + pos, n, chunk + table_chunk::kData);
        if (auto sent = Send(report); !sent) return sent;
        pos += n;
    }
    Report end{};
    // Unlike the key end report, this one fills the payload from byte 0 onward.
    std::fill(PayloadOf(end), end.data() + end.size(), kCmdLightEnd);
    return Send(end);
}

// Stores the data bytes of matching chunks in order through `store`, and `offset` carries on from
// one chunk to the next. Both table reads stop at a kCmdLightEnd marker.
template <typename StoreByte>
DeviceResult CTarn::ReadTable(std::uint8_t chunkMarker, int capacity, StoreByte store) {
    int offset = 0;
    Payload d{};
    int ignored = 0;
    for (long received = 1; received <= kMaxTableReadReports; ++received) {
        if (auto read = Receive(d); !read) return read;
        if (d[table_chunk::kMarker] == kCmdLightEnd) return {};
        if (d[table_chunk::kMarker] != chunkMarker) {
            if (++ignored > kMaxIgnoredReports) return UnrelatedReports();
            continue;
        }
        ignored = 0;
        // A chunk carries at most the bytes after its head; bytes beyond the table are dropped.
        const int n = std::min<int>(d[table_chunk::kCount], kTableChunkMax);
        // Once `offset` reaches `capacity`, further bytes are dropped, but reading goes on until
        // the end marker.
        for (int i = 0; i < n && offset < capacity; ++i) store(offset++, d[table_chunk::kData + i]);
    }
    return TooManyReports();
}

DeviceResult CTarn::ReadLightArea() {
    if (auto sent = Send(MakeRequest(kCmdLightReadRequest)); !sent) return sent;
    return ReadTable(kCmdLightChunk, kLightAreaSize,
                     [this](int offset, std::uint8_t byte) { lightArea[offset] = byte; });
}

DeviceResult CTarn::ReadPressCounters() {
    if (auto sent = Send(MakeRequest(kCmdCounterRequest)); !sent) return sent;
    // Counters arrive as raw little-endian bytes, key 1 first; a chunk may end inside one.
    return ReadTable(kCmdCounterRequest, kCounterBytes, [this](int offset, std::uint8_t byte) {
        // The byte at offset 5, for example, goes to counter 1, bits 8 to 15. The other bytes of
        // that counter are kept, so a counter split across two chunks is still put together whole.
        const int shift = 8 * (offset % 4);
        auto value = static_cast<std::uint32_t>(pressCounters[offset / 4]);
        value = (value & ~(0xFFu << shift)) | (std::uint32_t{byte} << shift);
        pressCounters[offset / 4] = static_cast<std::int32_t>(value);
    });
}

}  // namespace tarn
