// The key definition write and read sequences, checked against the reports the keyboard saw and
// the progress steps posted to the window.

#include <gtest/gtest.h>

#include "DeviceTestSupport.h"

namespace {

using namespace devtest;
using tarn::CKeyDefine;

// An empty-key record for one slot: the record marker, then layer and key, with nothing else
// given.
Report EmptyKeyRecord(int layer, int key) {
    return MakeReport(
        {0x00, 0xF0, static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(key)});
}

// Indexes 0 and 1 stay zero and every byte from index 2 on is 0xF6.
Report KeyEndReport() {
    Report end{};
    for (std::size_t i = 2; i < end.size(); ++i) end[i] = 0xF6;
    return end;
}

class KeySequenceTest : public EmulatedKeyboardTest {};

// With no definitions, after the 0xF1 start report each of the 3 x 84 = 252 slots goes out as an
// empty-key record, layer by layer, then the end report: 254 reports, with one progress step for
// each slot 0 to 251.
TEST_F(KeySequenceTest, EmptyTableWritesEmptyKeyRecordsWithOneStepPerSlot) {
    PostRecorder posts;
    ASSERT_TRUE(board->WriteKeyDefinitions(posts.Window()));

    std::vector<Report> expected{MakeReport({0x00, 0xF1})};
    for (int layer = 1; layer <= 3; ++layer) {
        for (int key = 1; key <= 84; ++key) expected.push_back(EmptyKeyRecord(layer, key));
    }
    expected.push_back(KeyEndReport());
    ASSERT_EQ(expected.size(), 254u);
    EXPECT_TRUE(SameReports(HostReports(), expected));
    EXPECT_EQ(posts.Posts(), posts.ProgressPosts(Steps(0, 251)));
    EXPECT_EQ(keyboard->CompletedKeyWrites(), 1);
}

// A window unregistered at once and a null window both let the write complete, two writes in all,
// while no post reaches the recorder.
TEST_F(KeySequenceTest, ProgressToAClosedOrMissingWindowIsDropped) {
    PostRecorder posts;
    const auto closed = tarn::RegisterWindow(&posts);
    tarn::UnregisterWindow(closed);

    EXPECT_TRUE(board->WriteKeyDefinitions(closed));
    EXPECT_TRUE(board->WriteKeyDefinitions(nullptr));
    EXPECT_TRUE(posts.Posts().empty());
    EXPECT_EQ(keyboard->CompletedKeyWrites(), 2);
}

// A post succeeds only for a registered window while a poster is set: the closed window, the null
// window, and any window after the poster is cleared all give false, so only the first message is
// recorded.
TEST(WindowMessages, OnlyARegisteredWindowWithAPosterReceives) {
    PostRecorder posts;
    const auto closed = tarn::RegisterWindow(&posts);
    tarn::UnregisterWindow(closed);

    EXPECT_TRUE(tarn::PostWindowMessage(posts.Window(), 1128, 7, 3));
    EXPECT_FALSE(tarn::PostWindowMessage(closed, 1127, 1, 0));
    EXPECT_FALSE(tarn::PostWindowMessage(nullptr, 1127, 2, 0));
    tarn::SetMessagePoster(nullptr);
    EXPECT_FALSE(tarn::PostWindowMessage(posts.Window(), 1127, 3, 0));
    EXPECT_EQ(posts.Posts(), (std::vector<Post>{{&posts, 1128, 7, 3}}));
}

// One of every kind of record, including macros of one, two and many chunks with and without
// delays, and a macro without events (which has no wire form at all).
std::vector<std::unique_ptr<CKeyDefine>> MixedTable() {
    // Chunk counts: 60 plain codes take two chunks, 30 delayed events are 120 bytes in three (53 +
    // 53 + 14), and 400 plain codes take eight.
    std::vector<std::unique_ptr<CKeyDefine>> table;
    table.push_back(Normal(1, 1, {0x04, 0x05, 0x06}));
    table.push_back(Normal(1, 2, {}));
    table.push_back(Continuous(1, 3, 500, {0x29, 0x2A, 0x2B}));
    table.push_back(Macro(1, 84, 0, {0x10}));
    table.push_back(Macro(2, 5, 1, Codes(60), {}, 3, 250));
    table.push_back(Macro(2, 6, 2, Codes(5), Delays(5), 1, 0));
    table.push_back(Macro(3, 1, 0, Codes(30), Delays(30), 2, 100));
    table.push_back(Macro(3, 2, 1, Codes(400), {}, 1, 0));
    table.push_back(Macro(3, 84, 2, {}, {}, 1, 0));
    return table;
}

// Slot 168, by the mapping used below: layer s / 84 + 1 and key s % 84 + 1, so layer 2 key 5 is
// slot 88.
constexpr int kThreeChunkSlot = Slot(3, 1);
constexpr int kNoEventsSlot = Slot(3, 84);

TEST_F(KeySequenceTest, MixedTableIsWrittenSlotBySlotAndReadBackUnchanged) {
    // Slots without a definition are described as "empty".
    std::vector<std::string> written(252, "empty");
    for (auto& def : MixedTable()) {
        const int s = Slot(def->layer, def->key);
        written[s] = Describe(def.get());
        board->slots[s] = std::move(def);
    }
    PostRecorder posts;
    ASSERT_TRUE(board->WriteKeyDefinitions(posts.Window()));

    std::vector<Report> records;
    // The expected write: an empty-key record for each empty slot, every chunk for each defined
    // one, and for the macro without events nothing at all, as the check below confirms.
    for (int s = 0; s < 252; ++s) {
        if (!board->slots[s]) {
            records.push_back(EmptyKeyRecord(s / 84 + 1, s % 84 + 1));
            continue;
        }
        for (const auto& chunk : Chunks(*board->slots[s]))
            records.push_back(ChunkReport(chunk.data()));
    }
    std::vector<Report> expected{MakeReport({0x00, 0xF1})};
    expected.insert(expected.end(), records.begin(), records.end());
    expected.push_back(KeyEndReport());
    const auto sent = HostReports();
    EXPECT_TRUE(SameReports(sent, expected));
    // Progress still counts every slot, the one without a wire form included.
    EXPECT_EQ(posts.Posts(), posts.ProgressPosts(Steps(0, 251)));
    EXPECT_TRUE(SameSlots(*board, written)) << "writing leaves the table as it was";

    // The three-chunk macro goes out as three consecutive reports right after its neighbour.
    std::vector<std::size_t> macroReports;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // Every chunk repeats the header, so all three chunks of layer 3 key 1 match at indexes 2,
        // 3 and 4.
        if (sent[i][2] == 0xF0 && sent[i][3] == 3 && sent[i][4] == 1) macroReports.push_back(i);
    }
    ASSERT_EQ(macroReports.size(), 3u);
    EXPECT_EQ(macroReports[2] - macroReports[0], 2u);
    // Slot 167, layer 2 key 84, is empty, so its record comes just before slot 168's chunks.
    EXPECT_EQ(sent[macroReports[0] - 1], EmptyKeyRecord(2, 84));
    for (const auto i : macroReports) EXPECT_EQ(sent[i][5], 2) << "each chunk carries the type";
    for (const auto& report : sent)
        EXPECT_FALSE(report[3] == 3 && report[4] == 84) << "a macro without events sends nothing";

    // Read into a fresh keyboard object: what was empty comes back as an empty-key record, and
    // the macro without events never reached the keyboard.
    tarn::CTarn readBack(device.get());
    posts.Clear();
    keyboard->ClearLog();
    // The read sends only the 0xF2 request; the emulated keyboard answers with the same records
    // and then an end report.
    ASSERT_TRUE(readBack.ReadKeyDefinitions(posts.Window()));
    EXPECT_TRUE(SameReports(HostReports(), {MakeReport({0x00, 0xF2})}));
    auto answered = records;
    Report end{};
    // The keyboard's end report carries 0xF6 from index 1 on, unlike the host's, which leaves
    // index 1 at zero.
    for (std::size_t i = 1; i < end.size(); ++i) end[i] = 0xF6;
    answered.push_back(end);
    EXPECT_TRUE(SameReports(KeyboardReports(), answered));

    std::vector<std::string> expectedBack(252);
    std::vector<int> steps;
    // Each slot that comes back as a record gets one progress step; the no-events slot sends
    // nothing and stays null in the fresh object.
    for (int s = 0; s < 252; ++s) {
        const auto* def = board->slots[s].get();
        if (s == kNoEventsSlot) {
            expectedBack[s] = "empty";
            continue;
        }
        expectedBack[s] = def ? Describe(AsReadBack(*def).get())
                              : Describe(Normal(s / 84 + 1, s % 84 + 1, {}).get());
        steps.push_back(s);
    }
    EXPECT_TRUE(SameSlots(readBack, expectedBack));
    EXPECT_EQ(posts.Posts(), posts.ProgressPosts(steps));
    ASSERT_NE(readBack.slots[kThreeChunkSlot], nullptr);
    EXPECT_EQ(readBack.slots[kThreeChunkSlot]->type, 2);
}

// ---------------------------------------------------------------- scripted answers

struct ScriptedReadCase {
    const char* name;
    // Payloads the emulated keyboard answers the 0xF2 request with, in order.
    std::vector<Payload> answer;
    std::vector<std::pair<int, std::string>> changed;  // slot and its description afterwards
    // Slots in the order their progress steps are posted, one for each record stored.
    std::vector<int> steps;
    // How many scripted payloads the read consumed; any after the end marker are never read.
    std::size_t reportsRead;
};

TEST_F(KeySequenceTest, ReadStoresRecordsByLayerAndKeyUntilTheEndMarker) {
    const auto layer2key5 = Continuous(2, 5, 500, {1, 2, 3});
    const auto first = Normal(1, 1, {7});
    const auto replacement = Continuous(1, 1, 20, {8, 9});

    // A three-chunk macro whose later chunk headers are nonsense, one even starting with 0xF6:
    // they are continuation chunks, not reports of their own.
    const auto macro = Macro(1, 10, 2, Codes(30), Delays(30), 2, 100);
    auto macroChunks = Chunks(*macro);
    ASSERT_EQ(macroChunks.size(), 3u);
    // Chunk 1's first 11 bytes all become 0xF6, yet it is still read as part of the macro because
    // the first chunk's payload length says two more chunks follow.
    std::fill_n(macroChunks[1].begin(), 11, 0xF6);
    const auto foreignHeader = MakePayload({0x00, 0xF0, 0x02, 0x05, 0x00, 0x01, 0x63});
    // Chunk 2 gets a header that alone would be a type 0 record for layer 2 key 5, so slot 88 must
    // keep its 0x66 code.
    std::copy_n(foreignHeader.begin(), 11, macroChunks[2].begin());
    auto macroAnswer = macroChunks;
    macroAnswer.push_back(KeyEndPayload());

    // Two records for slot 0 in a row: the continuous one, read second, must win, and slot 0 gets
    // two progress steps.
    auto replaced = Chunks(*first);
    replaced.push_back(Chunks(*replacement)[0]);
    replaced.push_back(KeyEndPayload());

    const std::vector<ScriptedReadCase> cases = {
        {"layer 2 key 5 is slot 88",
         {Chunks(*layer2key5)[0], KeyEndPayload()},
         {{88, Describe(layer2key5.get())}},
         {88},
         2},
        {"0xF6 in d[0] ends the read even with the record marker in d[1]",
         {Chunks(*first)[0], MakePayload({0xF6, 0xF0, 0x01, 0x02, 0x00, 0x01, 0x09}),
          Chunks(*layer2key5)[0]},
         {{0, Describe(first.get())}},
         {0},
         2},
        {"reports without the record marker in d[1] are ignored",
         {MakePayload({0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x05}),
          MakePayload({0xF0, 0xE0, 0x01, 0x01}), Chunks(*layer2key5)[0], KeyEndPayload()},
         {{88, Describe(layer2key5.get())}},
         {88},
         4},
        {"continuation chunks are joined whatever their headers say",
         macroAnswer,
         {{Slot(1, 10), Describe(AsReadBack(*macro).get())}},
         {Slot(1, 10)},
         4},
        {"a later record for the same slot replaces the earlier one",
         replaced,
         {{0, Describe(replacement.get())}},
         {0, 0},
         3},
    };
    // Each case starts from a fresh object with slots 1 and 88 filled, so a slot the answer never
    // names, or names only after the end marker, must keep its value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Slots the keyboard does not send keep what they held.
        tarn::CTarn target(device.get());
        target.slots[1] = Normal(1, 2, {0x55});
        target.slots[88] = Normal(2, 5, {0x66});
        auto expected = DescribeSlots(target);
        for (const auto& [slot, description] : c.changed) expected[slot] = description;

        keyboard->ClearLog();
        // The next read is answered with exactly these payloads.
        keyboard->ScriptAnswer(0xF2, c.answer);
        PostRecorder posts;
        EXPECT_TRUE(target.ReadKeyDefinitions(posts.Window()));
        EXPECT_TRUE(SameSlots(target, expected));
        EXPECT_EQ(posts.Posts(), posts.ProgressPosts(c.steps));
        // Shows where the read stopped: 2 in the end-marker case, where the record after the
        // marker is never taken.
        EXPECT_EQ(KeyboardReports().size(), c.reportsRead);
    }
}

}  // namespace
