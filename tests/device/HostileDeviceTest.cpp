// A broken or hostile keyboard: answers that lie about slots, types and lengths, answers that
// never end, and reports that fail or time out part way. Every sequence must end, report the
// failure and stay inside its tables.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "DeviceTestSupport.h"

namespace {

using namespace devtest;

// A key record: d[1] = 0xF0, then `fields` from d[2] (layer, key, type, ...).
Payload Record(std::initializer_list<std::uint8_t> fields) {
    // Zero-initialised, so every byte after the given fields reads as 0; the cases below put
    // layer, key and type in d[2]..d[4] and the type's own bytes after them.
    Payload record{};
    record[1] = 0xF0;
    std::copy(fields.begin(), fields.end(), record.begin() + 2);
    return record;
}

// A chunk of a table answer: marker in d[1], length byte in d[2], then `data`.
Payload TableChunk(std::uint8_t marker, std::uint8_t length,
                   const std::vector<std::uint8_t>& data) {
    Payload chunk{};
    chunk[1] = marker;
    chunk[2] = length;
    // Copies at most 61 bytes, the room left after d[0]..d[2]; the length byte is stored as given,
    // so a chunk can claim more (255) or fewer (0, 2) bytes than it carries.
    std::copy_n(data.begin(), std::min<std::size_t>(data.size(), 61), chunk.begin() + 3);
    return chunk;
}

// Bytes first, first+3, first+6, ... wrapping at 256: ByteRun(3, 1) is {1, 4, 7} and ByteRun(61,
// 50) ends at 50 + 180 = 230, so runs with different starts differ at every index and a byte taken
// from the wrong place fails the comparison.
std::vector<std::uint8_t> ByteRun(std::size_t n, int first) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(first + 3 * i);
    return bytes;
}

class HostileDeviceTest : public EmulatedKeyboardTest {
  protected:
    // A keyboard object that already holds something, to tell kept slots from replaced ones.
    void Preset() {
        // In these tests layer L key K sits in slot (L − 1) · 84 + (K − 1): layer 2 key 5 is 84 +
        // 4 = 88, and layer 3 key 84 is 168 + 83 = 251, the last of 252; the table fills are
        // markers a read must either overwrite or leave alone.
        board->slots[0] = Normal(1, 1, {0x11});
        board->slots[88] = Normal(2, 5, {0x22});
        board->slots[251] = Normal(3, 84, {0x33});
        board->lightArea.fill(0xA5);
        board->pressCounters.fill(0x5A5A5A5A);
    }
};

// ---------------------------------------------------------------- key records

struct HostileRecordsCase {
    const char* name;
    // Every report the keyboard sends for the key-read request, in order.
    std::vector<Payload> answer;
    // Expected ok() of ReadKeyDefinitions.
    bool result;
    // Slots whose description must differ from the preset afterwards; every other slot must still
    // match Preset.
    std::vector<std::pair<int, std::string>> changed;
    std::optional<std::vector<int>> steps;  // unset where what is posted is not the point
};

TEST_F(HostileDeviceTest, KeyReadSurvivesRecordsThatLie) {
    // Layer 1 key 2, so it lands in slot 1 and shows the read went on past each bad record.
    const auto valid = Normal(1, 2, {0x44});

    // A three-chunk macro for a slot that does not exist, whose continuation chunks look like
    // records for slot 0: they must be consumed with it, not stored.
    auto strayMacro = Chunks(*Macro(1, 1, 0, Codes(120)));
    // The 120 codes make the macro span three chunks; the assertion guards the layout the edits
    // below rely on.
    ASSERT_EQ(strayMacro.size(), 3u);
    // d[2] is the layer byte; layer 4 names no slot, so the whole macro must be skipped.
    strayMacro[0][2] = 4;
    for (std::size_t j = 1; j < 3; ++j) {
        // Each continuation starts with a slot-0 record carrying code 0x99; if the reader took it
        // as a record, slot 0 would lose its preset and the case would fail.
        const auto fake = Record({0x01, 0x01, 0x00, 0x01, 0x99});
        std::copy_n(fake.begin(), 11, strayMacro[j].begin());
    }
    auto strayAnswer = strayMacro;
    strayAnswer.push_back(Chunks(*valid)[0]);
    strayAnswer.push_back(KeyEndPayload());

    // d[5] claims 255 codes but only d[6]..d[63] exist: 58 codes valued 6..63, which are all the
    // read may keep.
    Payload longNormal = Record({0x01, 0x01, 0x00, 0xFF});
    // Type 1 with d[5..6] = 0x01F4 = 500 as the Continuous value, a count of 255 in d[7], and
    // codes in d[8]..d[63]: 56 codes valued 108..163.
    Payload longContinuous = Record({0x01, 0x02, 0x01, 0x01, 0xF4, 0xFF});
    std::vector<std::int32_t> normalCodes, continuousCodes;
    for (std::size_t i = 6; i < 64; ++i)
        normalCodes.push_back(longNormal[i] = static_cast<std::uint8_t>(i));
    for (std::size_t i = 8; i < 64; ++i)
        continuousCodes.push_back(longContinuous[i] = static_cast<std::uint8_t>(i + 100));

    // Slot 251; the answer is built from 70000 codes, then the expected macro is cut to 65535
    // codes and delays, which is what the read must end up holding.
    auto largest = Macro(3, 84, 1, Codes(70000));
    auto largestAnswer = Chunks(*largest);
    largestAnswer.push_back(KeyEndPayload());
    largest->codes.resize(65535);
    largest->delays.resize(65535);

    // Records of type 5 or 0xFF empty slots 0 and 88 instead of keeping their presets; the last
    // answer stops after the first chunk of a slot-88 macro with no end report, so the read fails,
    // slot 1 stays stored and slot 88 keeps its preset.
    const std::vector<HostileRecordsCase> cases = {
        {"records naming no slot are skipped",
         {Record({0, 1, 0, 1, 9}), Record({4, 1, 0, 1, 9}), Record({1, 0, 0, 1, 9}),
          Record({1, 85, 0, 1, 9}), Record({0xFF, 0xFF, 0, 1, 9}), Chunks(*valid)[0],
          KeyEndPayload()},
         true,
         {{1, Describe(valid.get())}},
         std::vector<int>{1}},
        {"a multi-chunk record naming no slot is consumed whole",
         strayAnswer,
         true,
         {{1, Describe(valid.get())}},
         std::vector<int>{1}},
        {"an unknown record type leaves its slot empty",
         {Record({1, 1, 5, 1, 9}), Record({2, 5, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}), KeyEndPayload()},
         true,
         {{0, "empty"}, {88, "empty"}},
         std::nullopt},
        {"counts beyond the chunk are clipped to it",
         {longNormal, longContinuous, KeyEndPayload()},
         true,
         {{0, Describe(Normal(1, 1, normalCodes).get())},
          {1, Describe(Continuous(1, 2, 500, continuousCodes).get())}},
         std::vector<int>{0, 1}},
        {"the largest macro reads all its chunks",
         largestAnswer,
         true,
         {{251, Describe(largest.get())}},
         std::vector<int>{251}},
        {"a macro whose continuation never comes fails and is dropped",
         {Chunks(*valid)[0], Chunks(*Macro(2, 5, 2, Codes(40), Delays(40)))[0]},
         false,
         {{1, Describe(valid.get())}},
         std::vector<int>{1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh CTarn per case so slots replaced by one case cannot leak into the next.
        board = std::make_unique<tarn::CTarn>(device.get());
        Preset();
        // Expected starts as the preset's own descriptions, so any slot the case does not list
        // must come through unchanged.
        auto expected = DescribeSlots(*board);
        for (const auto& [slot, description] : c.changed) expected[slot] = description;

        // Scripts the answer the keyboard gives to request 0xF2, the key read.
        keyboard->ScriptAnswer(0xF2, c.answer);
        PostRecorder posts;
        EXPECT_EQ(board->ReadKeyDefinitions(posts.Window()).ok(), c.result);
        EXPECT_TRUE(SameSlots(*board, expected));
        // Progress is compared only where the case gives steps; the unknown-type case leaves them
        // unset.
        if (c.steps) {
            EXPECT_EQ(posts.Posts(), posts.ProgressPosts(*c.steps));
        }
    }
}

// ---------------------------------------------------------------- table answers

TEST_F(HostileDeviceTest, LightAndCounterChunksAreClippedToTheReportAndTheTable) {
    // Both tables hold markers, so a spill from one read into the other table shows up.
    Preset();
    const auto presetCounters = board->pressCounters;
    const auto presetLight = board->lightArea;

    // A length byte of 255 carries only the 61 bytes a report has room for; the next chunk
    // continues right after them.
    std::vector<Payload> light = {
        TableChunk(0xE0, 255, ByteRun(61, 1)), TableChunk(0xE0, 2, {0xA1, 0xA2}),
        MakePayload({0x00, 0x00, 0x05, 0x01, 0x02}), TableChunk(0xE0, 0, ByteRun(61, 9))};
    // Expected stream: all 61 bytes of the first chunk despite its length 255, then only the 2
    // bytes the second chunk claims; the report with d[1] = 0 and the zero-length chunk add
    // nothing.
    std::vector<std::uint8_t> lightStream = ByteRun(61, 1);
    lightStream.insert(lightStream.end(), {0xA1, 0xA2});
    for (int i = 0; i < 5; ++i) {  // 63 + 305 bytes: beyond the 252 the table holds
        light.push_back(TableChunk(0xE0, 61, ByteRun(61, 50 + i)));
        const auto run = ByteRun(61, 50 + i);
        lightStream.insert(lightStream.end(), run.begin(), run.end());
    }
    // d[1] = 0xE6 ends the answer.
    light.push_back(MakePayload({0x00, 0xE6}));
    keyboard->ScriptAnswer(0xE2, light);

    ASSERT_TRUE(board->ReadLightArea());
    // Only the first 252 bytes of the 368-byte stream are compared, the size of lightArea.
    EXPECT_TRUE(std::equal(board->lightArea.begin(), board->lightArea.end(), lightStream.begin()));
    EXPECT_EQ(board->pressCounters, presetCounters) << "nothing spills from the light area";

    // A length of 255 again yields just the 61 bytes the chunk carries.
    std::vector<Payload> counters = {TableChunk(0xE3, 255, ByteRun(61, 7))};
    std::vector<std::uint8_t> counterStream = ByteRun(61, 7);
    for (int i = 0; i < 6; ++i) {  // 427 bytes for a table of 336
        counters.push_back(TableChunk(0xE3, 61, ByteRun(61, 90 + i)));
        const auto run = ByteRun(61, 90 + i);
        counterStream.insert(counterStream.end(), run.begin(), run.end());
    }
    counters.push_back(MakePayload({0x00, 0xE6}));
    keyboard->ScriptAnswer(0xE3, counters);
    // The light read above overwrote lightArea; restoring the preset lets the last check show the
    // counter read left it alone.
    board->lightArea = presetLight;

    ASSERT_TRUE(board->ReadPressCounters());
    // 84 counters of 4 bytes take the first 336 bytes of the 427; the rest must be dropped.
    for (std::size_t k = 0; k < 84; ++k) {
        const auto* b = counterStream.data() + 4 * k;
        // Little-endian; b[3] is widened before its shift so the top byte never shifts into an
        // int's sign bit. Key 1 gets bytes 7, 10, 13, 16, that is 0x100D0A07.
        const auto value =
            static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | std::uint32_t{b[3]} << 24;
        EXPECT_EQ(board->pressCounters[k], static_cast<std::int32_t>(value)) << "key " << k + 1;
    }
    EXPECT_EQ(board->lightArea, presetLight) << "nothing spills from the counters";
}

// ---------------------------------------------------------------- answers that never end

struct EndlessCase {
    const char* name;
    std::uint8_t request;
    Payload report;
    std::function<tarn::DeviceResult(tarn::CTarn&)> read;
    std::size_t atLeast;  // reads a well-behaved answer may legitimately need
    bool ignoredOnly;     // nothing of the answer: the read gives up after a run of these
};

TEST_F(HostileDeviceTest, AnswersThatNeverEndFailInsteadOfHanging) {
    const auto keys = [](tarn::CTarn& b) { return b.ReadKeyDefinitions(nullptr); };
    const auto light = [](tarn::CTarn& b) { return b.ReadLightArea(); };
    const auto counters = [](tarn::CTarn& b) { return b.ReadPressCounters(); };
    // Every slot a macro of the largest payload: 252 records of 1237 chunks each.
    const std::size_t largestKeyAnswer = 252 * 1237;
    const std::vector<EndlessCase> cases = {
        {"key read, ignored reports", 0xF2, MakePayload({0x00, 0x00}), keys, 0, true},
        {"key read, one record after another", 0xF2, Chunks(*Normal(1, 1, {4}))[0], keys,
         largestKeyAnswer, false},
        {"light read, ignored reports", 0xE2, MakePayload({0x00, 0x01}), light, 0, true},
        {"light read, chunks without end", 0xE2, TableChunk(0xE0, 61, ByteRun(61, 1)), light, 252,
         false},
        {"counter read, ignored reports", 0xE3, MakePayload({0x00, 0xE0, 0x04}), counters, 0, true},
        {"counter read, chunks without end", 0xE3, TableChunk(0xE3, 1, {0x42}), counters, 336,
         false},
    };
    // Logging is off, since the endless cases serve hundreds of thousands of reports.
    keyboard->SetLogging(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t served = 0;
        // Every read gets the same report, and served counts how many the read took before
        // stopping.
        keyboard->ScriptAnswer(c.request, [&served, report = c.report](std::size_t, Payload& out) {
            ++served;
            out = report;
            return true;
        });
        // Each endless answer must end in ProtocolError, not an I/O error or success.
        EXPECT_EQ(c.read(*board).status, tarn::DeviceStatus::ProtocolError);
        if (c.ignoredOnly) {
            // The read takes kMaxIgnoredReports + 1 unrelated reports and stops at exactly that
            // count.
            EXPECT_EQ(served, static_cast<std::size_t>(tarn::kMaxIgnoredReports) + 1)
                << "a keyboard talking about other things must not hold the read for long";
        } else {
            EXPECT_GE(served, c.atLeast)
                << "gave up before a well-behaved keyboard could have finished";
        }
        keyboard->ClearScripts();  // the script refers to this iteration's counter
    }
}

// ---------------------------------------------------------------- failing transfers

struct FailingWriteCase {
    const char* name;
    long failAt;  // the failing write, counting the begin report as 0
    std::vector<int> steps;
};

TEST_F(HostileDeviceTest, KeyWriteStopsAtTheFirstFailedReport) {
    // Slot 0 holds a three-chunk macro: reports 1..3; slot s > 0 is report s + 3.
    const std::vector<FailingWriteCase> cases = {
        {"the begin report", 0, {}},
        {"inside the macro", 2, {}},
        {"the record after the macro", 4, {0}},
        {"slot 88", 91, Steps(0, 87)},
        {"the end report", 255, Steps(0, 251)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // board was made from device.get(), so it is destroyed before device is replaced; each
        // case then starts with a new keyboard whose report log and stored records are empty.
        board.reset();
        keyboard = tarn::emulator::UseEmulatedKeyboard(1);
        device = tarn::OpenKeyboardDevice();
        board = std::make_unique<tarn::CTarn>(device.get());
        // This macro is the three-chunk record the offsets count on: failAt 4 is slot 1's record,
        // 91 is slot 88 (88 + 3), and 255 is the end report after slots 0..251.
        board->slots[0] = Macro(1, 1, 2, Codes(30), Delays(30));
        keyboard->FailWritesAfter(c.failAt);

        PostRecorder posts;
        EXPECT_FALSE(board->WriteKeyDefinitions(posts.Window()));
        // The failing report is not counted, so exactly failAt reports reached the keyboard: none
        // for the begin report, up to slot 87 for failAt 91.
        EXPECT_EQ(HostReports().size(), static_cast<std::size_t>(c.failAt));
        // Progress is posted only for slots sent in full before the failure: failing at slot 1
        // shows slot 0 alone.
        EXPECT_EQ(posts.Posts(), posts.ProgressPosts(c.steps));
        EXPECT_EQ(keyboard->CompletedKeyWrites(), 0);
        EXPECT_TRUE(keyboard->StoredRecord(0).empty()) << "the keyboard never took the half table";
    }
}

TEST_F(HostileDeviceTest, LightWriteReportsAFailedReport) {
    std::array<int, 252> values{};
    // 0x3C in every entry, so a write the keyboard took would leave its light non-zero.
    values.fill(0x3C);
    for (const long failAt : {0L, 1L, 5L, 6L}) {
        SCOPED_TRACE(failAt);
        // Board and keyboard are kept across values; clearing the log makes HostReports count only
        // this attempt.
        keyboard->ClearLog();
        keyboard->FailWritesAfter(failAt);
        EXPECT_FALSE(board->WriteLightArea(values.data()));
        EXPECT_EQ(HostReports().size(), static_cast<std::size_t>(failAt));
        EXPECT_EQ(keyboard->LightArea(), (std::array<std::uint8_t, 252>{}))
            << "the keyboard kept its light";
    }
}

TEST_F(HostileDeviceTest, KeyReadKeepsWhatWasReplacedBeforeAFailedRead) {
    // The keyboard holds slot 0, a three-chunk macro in slot 1, and empty-key records after.
    board->slots[0] = Normal(1, 1, {0x04});
    board->slots[1] = Macro(1, 2, 2, Codes(30), Delays(30));
    // A full write stores this layout on the keyboard, so the reads below have real records to
    // fail among.
    ASSERT_TRUE(board->WriteKeyDefinitions(nullptr));
    // Slot 0 as the keyboard now holds it; cases that get past the first record must end with this
    // in the target's slot 0.
    const auto keyboardSlot0 = Describe(board->slots[0].get());

    struct Case {
        const char* name;
        std::function<void()> arm;
        bool slot0Replaced;
    };
    const Case cases[] = {
        {"first read fails", [&] { keyboard->FailReadsAfter(0); }, false},
        {"fails inside the macro", [&] { keyboard->FailReadsAfter(2); }, true},
        {"first read times out",
         [&] { keyboard->TimeOutReadsAfter(0, std::chrono::milliseconds(5)); }, false},
        {"times out inside the macro",
         [&] { keyboard->TimeOutReadsAfter(3, std::chrono::milliseconds(5)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A second CTarn on the same device, preset with its own slots 0..2 so kept and replaced
        // slots can be told apart.
        tarn::CTarn target(device.get());
        target.slots[0] = Normal(1, 1, {0x11});
        target.slots[1] = Normal(1, 2, {0x22});
        target.slots[2] = Normal(1, 3, {0x33});
        const auto kept0 = Describe(target.slots[0].get());
        c.arm();
        EXPECT_FALSE(target.ReadKeyDefinitions(nullptr));
        // Slot 0 is replaced only when its record was read before the failure: failing at read 0
        // keeps 0x11, while failing at 2 or timing out at 3 falls inside slot 1's macro.
        EXPECT_EQ(Describe(target.slots[0].get()), c.slot0Replaced ? keyboardSlot0 : kept0);
        // 0x22 is 34: slot 1 keeps the target's own record because the macro never finished.
        EXPECT_EQ(Describe(target.slots[1].get()), "type 0 layer 1 key 2 codes [34]")
            << "an incomplete macro is dropped";
        // 0x33 is 51; the failure comes before slot 2's record, so it stays.
        EXPECT_EQ(Describe(target.slots[2].get()), "type 0 layer 1 key 3 codes [51]");
        // Disarms both faults so the next case's arm starts from a keyboard that answers.
        keyboard->FailReadsAfter(-1);
        keyboard->TimeOutReadsAfter(-1, std::chrono::milliseconds(0));
    }
}

TEST_F(HostileDeviceTest, TableReadsFailWhenAReadFailsOrTimesOut) {
    const std::vector<std::pair<const char*, std::function<tarn::DeviceResult()>>> reads = {
        {"light", [&] { return board->ReadLightArea(); }},
        {"counters", [&] { return board->ReadPressCounters(); }},
    };
    for (const auto& [name, read] : reads) {
        for (const long failAt : {0L, 3L}) {
            SCOPED_TRACE(std::string(name) + " after " + std::to_string(failAt));
            keyboard->FailReadsAfter(failAt);
            // A failed read gives IoError and a timeout gives TimedOut, so callers can tell the
            // two apart.
            EXPECT_EQ(read().status, tarn::DeviceStatus::IoError);
            keyboard->FailReadsAfter(-1);
            keyboard->TimeOutReadsAfter(failAt, std::chrono::milliseconds(5));
            EXPECT_EQ(read().status, tarn::DeviceStatus::TimedOut);
            keyboard->TimeOutReadsAfter(-1, std::chrono::milliseconds(0));
            EXPECT_TRUE(read()) << "the keyboard answers again once it recovers";
        }
    }
    // With the first write failing, the request never goes out, and all three reads fail.
    keyboard->FailWritesAfter(0);
    EXPECT_FALSE(board->ReadLightArea());
    EXPECT_FALSE(board->ReadPressCounters());
    EXPECT_FALSE(board->ReadKeyDefinitions(nullptr));
}

}  // namespace
