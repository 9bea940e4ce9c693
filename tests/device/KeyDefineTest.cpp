// Wire layouts of the key definition records: known bytes out, fields back in, and decoding of
// chunks that lie about their lengths.

#include <gtest/gtest.h>

#include <functional>

#include "DeviceTestSupport.h"

namespace {

using namespace devtest;
using tarn::CContinousKeyDefine;
using tarn::CKeyDefine;
using tarn::CMacroKeyDefine;
using tarn::CNormalKeyDefine;

using Bytes = std::vector<std::uint8_t>;

// One 64-byte chunk: `head`, then the low bytes of `tail`, zero after.
Bytes Chunk(Bytes head, const std::vector<std::int32_t>& tail = {}) {
    // Each tail value is masked to its low byte, then the chunk is padded with zeros, or cut, to
    // exactly 64 bytes; for example Chunk({0x00, 0xF0}, {0x1234}) is 00 F0 34 followed by 61
    // zeros.
    for (const auto value : tail) head.push_back(static_cast<std::uint8_t>(value & 0xFF));
    head.resize(64, 0);
    return head;
}

// Joins the chunks in order; an empty list gives an empty vector.
Bytes Concat(std::initializer_list<Bytes> chunks) {
    Bytes all;
    for (const auto& chunk : chunks) all.insert(all.end(), chunk.begin(), chunk.end());
    return all;
}

// The first n values; n must not exceed values.size().
std::vector<std::int32_t> First(const std::vector<std::int32_t>& values, std::size_t n) {
    return {values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n)};
}

// The macro payload with delays: code, 0xC8, delay high, delay low per event.
std::vector<std::int32_t> DelayPayload(const std::vector<std::int32_t>& codes,
                                       const std::vector<std::int32_t>& delays) {
    // delays must hold at least as many entries as codes. Example: code 0x22 with delay 900
    // (0x0384) gives 0x22, 0xC8, 0x03, 0x84.
    std::vector<std::int32_t> payload;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        payload.insert(payload.end(), {codes[i], 0xC8, (delays[i] >> 8) & 0xFF, delays[i] & 0xFF});
    }
    return payload;
}

// One record checked against a full 64-byte chunk; encodeResult is what Encode is expected to
// return once it is given a buffer.
struct SingleChunkCase {
    const char* name;
    std::function<std::unique_ptr<CKeyDefine>()> make;
    Bytes expected;
    bool encodeResult;
};

// From the expected bytes: a record opens 0x00, 0xF0, layer, key, type; type 0 then has a code
// count at byte 5 and codes from byte 6, at most 58; type 1 has delay high and low at bytes 5 and
// 6, a count at byte 7 and codes from byte 8, at most 56.
TEST(KeyDefineEncode, SingleChunkRecordsHaveTheirExactBytes) {
    const auto codes60 = Codes(60);
    const std::vector<SingleChunkCase> cases = {
        {"type 0 without codes is the empty-key record", [] { return Normal(1, 7, {}); },
         Chunk({0x00, 0xF0, 0x01, 0x07, 0x00, 0x00}), true},
        {"type 0 sends the low byte of each code",
         [] {
             // 0x1234 goes out as 0x34, its low byte.
             return Normal(2, 5, {0x04, 0x1234, 0xFF});
         },
         Chunk({0x00, 0xF0, 0x02, 0x05, 0x00, 0x03}, {0x04, 0x34, 0xFF}), true},
        {"type 0 with 58 codes fills the chunk", [&] { return Normal(3, 84, First(codes60, 58)); },
         Chunk({0x00, 0xF0, 0x03, 0x54, 0x00, 58}, First(codes60, 58)), true},
        {"type 0 beyond 58 codes is clipped", [&] { return Normal(3, 84, codes60); },
         Chunk({0x00, 0xF0, 0x03, 0x54, 0x00, 58}, First(codes60, 58)), true},
        {"type 1 with three codes and delay 500",
         [] {
             // 500 is 0x01F4, so the delay bytes are 0x01 and 0xF4.
             return Continuous(1, 2, 500, {0x29, 0x2A, 0x2B});
         },
         Chunk({0x00, 0xF0, 0x01, 0x02, 0x01, 0x01, 0xF4, 0x03}, {0x29, 0x2A, 0x2B}), true},
        {"type 1 sends the low 16 bits of the delay",
         [] { return Continuous(2, 1, 0x12345, {0x1FF}); },
         Chunk({0x00, 0xF0, 0x02, 0x01, 0x01, 0x23, 0x45, 0x01}, {0xFF}), true},
        {"type 1 without codes writes neither delay nor count",
         [] { return Continuous(1, 9, 500, {}); }, Chunk({0x00, 0xF0, 0x01, 0x09, 0x01}), false},
        {"type 1 with 56 codes fills the chunk",
         [&] { return Continuous(1, 3, 7, First(codes60, 56)); },
         Chunk({0x00, 0xF0, 0x01, 0x03, 0x01, 0x00, 0x07, 56}, First(codes60, 56)), true},
        {"type 1 beyond 56 codes is clipped",
         [&] { return Continuous(1, 3, 7, First(codes60, 57)); },
         Chunk({0x00, 0xF0, 0x01, 0x03, 0x01, 0x00, 0x07, 56}, First(codes60, 56)), true},
    };
    // Each record is first asked for its size with a null buffer, which must return false and
    // report 64, and is then encoded into a buffer of exactly that size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto def = c.make();
        int size = 0;
        EXPECT_FALSE(def->Encode(nullptr, 64, size));
        ASSERT_EQ(size, 64);
        // Exactly the announced size, so a write past it is caught by the sanitizer.
        Bytes buffer(static_cast<std::size_t>(size), 0);
        EXPECT_EQ(def->Encode(buffer.data(), 64, size), c.encodeResult);
        EXPECT_EQ(Hex(buffer.data(), buffer.size()), Hex(c.expected.data(), c.expected.size()));
    }
}

struct MacroCase {
    const char* name;
    std::function<std::unique_ptr<CMacroKeyDefine>()> make;
    Bytes expected;
};

// Expected header: 0x00, 0xF0, layer, key, type, cycles, delay flag, common delay high and low,
// then the total payload length high and low at bytes 9 and 10; the payload starts at byte 11,
// leaving 53 bytes per chunk, and every chunk repeats the whole header.
TEST(KeyDefineEncode, MacrosAreCutInto53ByteChunksUnderOneHeader) {
    const auto codes = Codes(60);
    const auto delays = Delays(14, 250);
    // Layer 2, key 5, type 3 (play mode 1), 2 cycles, common delay 0x0102.
    const auto head = [](int hasDelays, int payloadLength) {
        return Bytes{0x00,
                     0xF0,
                     0x02,
                     0x05,
                     0x03,
                     0x02,
                     static_cast<std::uint8_t>(hasDelays),
                     0x01,
                     0x02,
                     static_cast<std::uint8_t>(payloadLength >> 8),
                     static_cast<std::uint8_t>(payloadLength)};
    };
    // 14 events of four bytes are 56 payload bytes: 53 in the first chunk and 3 in the second.
    const auto delayPayload = DelayPayload(First(codes, 14), delays);
    // Macro's third argument plus 2 lands in the type byte: 1 gives type 3 here.
    const std::vector<MacroCase> cases = {
        {"53 plain events fit one chunk",
         [&] { return Macro(2, 5, 1, First(codes, 53), {}, 2, 0x0102); },
         Chunk(head(0, 53), First(codes, 53))},
        {"54 plain events need a second chunk holding one byte",
         [&] { return Macro(2, 5, 1, First(codes, 54), {}, 2, 0x0102); },
         Concat({Chunk(head(0, 54), First(codes, 53)), Chunk(head(0, 54), {codes[53]})})},
        {"14 events with delays are 56 payload bytes in two chunks",
         [&] { return Macro(2, 5, 1, First(codes, 14), delays, 2, 0x0102); },
         Concat({Chunk(head(1, 56), First(delayPayload, 53)),
                 Chunk(head(1, 56), {delayPayload.begin() + 53, delayPayload.end()})})},
        {"no events is no chunk at all", [] { return Macro(2, 5, 1, {}, {}, 2, 0x0102); }, Bytes{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = Encoded(*c.make());
        EXPECT_EQ(Hex(bytes.data(), bytes.size()), Hex(c.expected.data(), c.expected.size()));
    }
    // The last two bytes of 14 delayed events: 0xC8 and the last delay, after the second header.
    const auto two = Encoded(*Macro(2, 5, 1, First(codes, 14), delays, 2, 0x0102));
    ASSERT_EQ(two.size(), 128u);
    EXPECT_EQ(two[64 + 11], 0xC8);
    EXPECT_EQ(two[64 + 12], (delays[13] >> 8) & 0xFF);
    EXPECT_EQ(two[64 + 13], delays[13] & 0xFF);
    EXPECT_EQ(two[64 + 14], 0);
}

// Cycles 0x1FF keeps 0xFF, delay 0x12345 keeps 0x23 0x45, code 0x1AB keeps 0xAB and event delay
// 0x10203 keeps 0x02 0x03; mode 2 gives type 4, and two delayed events make a payload length of 8.
TEST(KeyDefineEncode, MacroHeaderSendsOnlyTheLowBitsOfEachField) {
    const auto def = Macro(3, 84, 2, {0x1AB, 0x02}, {0x10203, 0xFFFF}, 0x1FF, 0x12345);
    const auto bytes = Encoded(*def);
    const auto expected = Chunk({0x00, 0xF0, 0x03, 0x54, 0x04, 0xFF, 0x01, 0x23, 0x45, 0x00, 0x08},
                                {0xAB, 0xC8, 0x02, 0x03, 0x02, 0xC8, 0xFF, 0xFF});
    EXPECT_EQ(Hex(bytes.data(), bytes.size()), Hex(expected.data(), expected.size()));
}

TEST(KeyDefineEncode, MacroPayloadIsClippedTo65535Bytes) {
    struct Case {
        const char* name;
        int events;
        bool withDelays;
        int payloadLength;  // after clipping
    };
    // Plain events are one byte each, so 65536 or more clip at 65535 bytes; delayed events are
    // four bytes, so 16384 of them (65536 bytes) clip to 16383 whole events, 65532 bytes rather
    // than 65535.
    const Case cases[] = {
        {"plain, one event too many", 65536, false, 65535},
        {"plain, far too many", 70000, false, 65535},
        {"with delays, whole events only", 16384, true, 65532},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto codes = Codes(c.events);
        const auto def =
            Macro(1, 1, 0, codes, c.withDelays ? Delays(c.events) : std::vector<std::int32_t>{});
        const auto bytes = Encoded(*def);
        // The ceiling of payload over 53: 65535 bytes need 1237 chunks, since 1236 chunks hold
        // only 65508.
        const std::size_t chunks = (static_cast<std::size_t>(c.payloadLength) + 52) / 53;
        ASSERT_EQ(bytes.size(), 64 * chunks);
        for (std::size_t j = 0; j < chunks; ++j) {
            const auto* chunk = bytes.data() + 64 * j;
            ASSERT_EQ(chunk[9], c.payloadLength >> 8) << "chunk " << j;
            ASSERT_EQ(chunk[10], c.payloadLength & 0xFF) << "chunk " << j;
        }
        // The remainder of the last chunk sits right after its header and nothing follows it.
        const std::size_t rest = static_cast<std::size_t>(c.payloadLength) - 53 * (chunks - 1);
        const auto* last = bytes.data() + 64 * (chunks - 1);
        // Index of the last event kept: 65534 for plain events, 16382 for delayed ones.
        const std::size_t lastEvent =
            c.withDelays ? (c.payloadLength / 4 - 1) : (c.payloadLength - 1);
        // The last event's code sits one byte (plain) or four bytes (delayed) before the end of
        // the payload: offset 37 of the last chunk for 65535 plain bytes, offset 31 for 65532
        // delayed bytes.
        EXPECT_EQ(last[11 + rest - (c.withDelays ? 4 : 1)], codes[lastEvent] & 0xFF);
        for (std::size_t i = 11 + rest; i < 64; ++i) ASSERT_EQ(last[i], 0) << "byte " << i;
    }
}

// ---------------------------------------------------------------- decoding

std::unique_ptr<CKeyDefine> NewDefinition(int key, int layer, int type) {
    // Types 0 and 1 get their own classes; any other type value is made a macro of that type.
    switch (type) {
        case 0:
            return std::make_unique<CNormalKeyDefine>(key, layer);
        case 1:
            return std::make_unique<CContinousKeyDefine>(key, layer);
        default:
            return std::make_unique<CMacroKeyDefine>(key, layer, type);
    }
}

// An empty definition with the same class, key, layer and type, ready to decode into.
std::unique_ptr<CKeyDefine> SameKind(const CKeyDefine& def) {
    return NewDefinition(def.key, def.layer, def.type);
}

// The codes of whichever of the three classes def is; the final reference cast throws
// std::bad_cast if it is none of them.
const std::vector<std::int32_t>& CodesOf(const CKeyDefine& def) {
    if (const auto* normal = dynamic_cast<const CNormalKeyDefine*>(&def)) return normal->codes;
    if (const auto* continuous = dynamic_cast<const CContinousKeyDefine*>(&def))
        return continuous->codes;
    return dynamic_cast<const CMacroKeyDefine&>(def).codes;
}

// Each record is encoded, decoded into a fresh object of the same kind, and compared with
// AsReadBack's form of the original rather than with the original itself; the set spans one to
// many chunks, for example 300 plain codes in 6 chunks and 140 delayed events, 560 bytes, in 11.
TEST(KeyDefineDecode, EncodedRecordsDecodeToTheSameFields) {
    std::vector<std::unique_ptr<CKeyDefine>> defs;
    defs.push_back(Normal(1, 1, {}));
    defs.push_back(Normal(2, 40, {0x04, 0xE0, 0xFF}));
    defs.push_back(Normal(3, 84, Codes(58)));
    defs.push_back(Continuous(1, 2, 500, {0x29, 0x2A, 0x2B}));
    defs.push_back(Continuous(3, 3, 65535, Codes(56)));
    defs.push_back(Macro(1, 3, 0, {0x10}, {}, 1, 0));
    defs.push_back(Macro(1, 4, 1, Codes(53), {}, 255, 1000));
    defs.push_back(Macro(2, 5, 2, Codes(54), {}, 3, 7));
    defs.push_back(Macro(2, 6, 0, Codes(300), {}, 0, 65535));
    defs.push_back(Macro(3, 7, 1, {0x22}, {900}, 1, 20));
    defs.push_back(Macro(3, 8, 2, Codes(13), Delays(13), 9, 0));
    defs.push_back(Macro(3, 9, 0, Codes(14), Delays(14), 2, 300));
    defs.push_back(Macro(3, 10, 1, Codes(140), Delays(140), 4, 5));
    for (const auto& def : defs) {
        const auto expected = Describe(AsReadBack(*def).get());
        SCOPED_TRACE(expected);
        const auto bytes = Encoded(*def);
        auto decoded = SameKind(*def);
        // Decode takes the chunk size, 64, and the total length of all chunks.
        EXPECT_TRUE(decoded->Decode(bytes.data(), 64, static_cast<int>(bytes.size())));
        EXPECT_EQ(Describe(decoded.get()), expected);
    }
}

// Every chunk below claims cycles 5, delays on, common delay 0x01F4 = 500, and a payload length at
// bytes 9 and 10.
TEST(KeyDefineDecode, MacroWithDelaysFromKnownBytes) {
    struct Case {
        const char* name;
        Bytes chunk;
        std::vector<std::int32_t> codes, delays;
    };
    // Length 12 covers three events, with delays 0x0064 = 100 and 0x00C8 = 200 whatever the second
    // byte of an event holds; length 6 ends inside the second event, which keeps its code and gets
    // delay 0, and the 0x33 past it is ignored; length 0 still yields the code at byte 11.
    const Case cases[] = {
        // The last event's delay bytes are ignored, and so is the 0xC8 marker.
        {"three events, last delay dropped",
         Chunk({0x00, 0xF0, 0x01, 0x01, 0x02, 0x05, 0x01, 0x01, 0xF4, 0x00, 0x0C},
               {0x0A, 0x00, 0x00, 0x64, 0x0B, 0x77, 0x00, 0xC8, 0x0C, 0x12, 0xFF, 0xFF}),
         {0x0A, 0x0B, 0x0C},
         {100, 200, 0}},
        {"a partial last event counts as one",
         Chunk({0x00, 0xF0, 0x01, 0x01, 0x02, 0x05, 0x01, 0x01, 0xF4, 0x00, 0x06},
               {0x0A, 0xC8, 0x01, 0x02, 0x0B, 0xC8, 0x33}),
         {0x0A, 0x0B},
         {0x0102, 0}},
        {"an empty payload is still one event",
         Chunk({0x00, 0xF0, 0x01, 0x01, 0x02, 0x05, 0x01, 0x01, 0xF4, 0x00, 0x00}, {0x2C}),
         {0x2C},
         {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built as type 2 to match the type byte of every chunk below.
        CMacroKeyDefine def(1, 1, 2);
        EXPECT_TRUE(def.Decode(c.chunk.data(), 64, 64));
        EXPECT_EQ(def.cycles, 5);
        EXPECT_EQ(def.hasDelays, 1);
        EXPECT_EQ(def.delay, 500);
        EXPECT_EQ(def.codes, c.codes);
        EXPECT_EQ(def.delays, c.delays);
    }
}

TEST(KeyDefineDecode, HostileCountsNeverReadPastTheChunks) {
    // Header bytes as given, every other byte a recognisable value of its own position.
    const auto hostile = [](Bytes head, std::size_t length) {
        Bytes bytes(length);
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        for (std::size_t i = 0; i < head.size(); ++i) bytes[i] = head[i];
        return bytes;
    };
    // Bytes `from`.. of each chunk of `bytes`, up to `n` in all.
    const auto taken = [](const Bytes& bytes, std::size_t from, std::size_t n) {
        std::vector<std::int32_t> values;
        // Reads from offset `from` of every full chunk, so two chunks give 53 bytes from the first
        // and 53 from the second, both from offset 11, whatever the second chunk's header holds.
        for (std::size_t j = 0; j + 64 <= bytes.size(); j += 64) {
            for (std::size_t i = from; i < 64 && values.size() < n; ++i)
                values.push_back(bytes[j + i]);
        }
        return values;
    };
    struct Case {
        const char* name;
        int type;
        Bytes bytes;
        std::size_t expectedEvents;
    };
    // Each case claims more than its chunks hold; the expected counts are what fits: 64 - 6 = 58
    // codes for type 0, 64 - 8 = 56 for type 1, 53 plain macro bytes per chunk, and for a delayed
    // macro 53 / 4 rounded up, 14 events with the last one partial.
    const Case cases[] = {
        {"type 0 claiming 255 codes", 0, hostile({0x00, 0xF0, 1, 1, 0, 0xFF}, 64), 58},
        {"type 1 claiming 255 codes", 1, hostile({0x00, 0xF0, 1, 1, 1, 0, 0, 0xFF}, 64), 56},
        {"plain macro claiming 65535 bytes in one chunk", 2,
         hostile({0x00, 0xF0, 1, 1, 2, 1, 0, 0, 0, 0xFF, 0xFF}, 64), 53},
        {"plain macro claiming 65535 bytes in two chunks", 3,
         hostile({0x00, 0xF0, 1, 1, 3, 1, 0, 0, 0, 0xFF, 0xFF}, 128), 106},
        {"delayed macro claiming 65535 bytes in one chunk", 4,
         hostile({0x00, 0xF0, 1, 1, 4, 1, 1, 0, 0, 0xFF, 0xFF}, 64), 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto def = NewDefinition(1, 1, c.type);
        // The buffer is exactly as long as the chunks, so any read past them is caught.
        EXPECT_TRUE(def->Decode(c.bytes.data(), 64, static_cast<int>(c.bytes.size())));
        const auto& codes = CodesOf(*def);
        ASSERT_EQ(codes.size(), c.expectedEvents);
        // Offset of the first code in a chunk for each layout.
        const std::size_t firstCode = c.type == 0 ? 6 : c.type == 1 ? 8 : 11;
        // Event 13 starts at 11 + 52 = 63, the chunk's last byte, so its delay bytes lie past the
        // chunk and come out as 0.
        if (c.type == 4) {
            // Four bytes per event: the last code is the last byte the chunk holds.
            EXPECT_EQ(codes.back(), c.bytes[63]);
            EXPECT_EQ(dynamic_cast<CMacroKeyDefine&>(*def).delays.back(), 0);
        } else {
            EXPECT_EQ(codes, taken(c.bytes, firstCode, c.expectedEvents));
        }
    }
}

// A 10-byte input with length 10 and a null pointer with length 64 must both be refused; the
// records already hold codes, and only the return value is checked.
TEST(KeyDefineDecode, TooShortInputIsRefusedWithoutReadingIt) {
    const Bytes tenBytes(10, 0xFF);
    std::vector<std::unique_ptr<CKeyDefine>> defs;
    defs.push_back(Normal(1, 1, {5}));
    defs.push_back(Continuous(1, 1, 3, {5}));
    defs.push_back(Macro(1, 1, 0, {5}));
    for (const auto& def : defs) {
        SCOPED_TRACE(def->type);
        EXPECT_FALSE(def->Decode(tenBytes.data(), 64, static_cast<int>(tenBytes.size())));
        EXPECT_FALSE(def->Decode(nullptr, 64, 64));
    }
}

}  // namespace
