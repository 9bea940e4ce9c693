/*
 * Drives CKeyboardConfig's key, light and press-counter transfers against an emulated keyboard.
 * Each test checks what the keyboard ends up storing, or what a second, fresh config reads back
 * from it. SetUp installs the emulator, then makes a fresh config, opens its device and clears
 * every mode, so each test starts with no assignments; TearDown switches back to real keyboards.
 * Tests assign entries through Set, write them, and then compare the stored bytes through Stored
 * or read them into another config. The last tests inject failed reports, an unplug or a refused
 * value, and check the status each call returns.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "tarn/KeyboardEmulator.h"

namespace {

using config_test::ListOf;
using jq5m::EntryOf;
using jq5m::KeyMode;
using Chunk = tarn::emulator::Payload;

class DeviceBridge : public ::testing::Test {
protected:
    void SetUp() override {
        keyboard = tarn::emulator::UseEmulatedKeyboard(1);
        config = config_test::FreshConfig();
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(config->hwi.__createDev());
        // Start every test from a model without assignments.
        config->mode.fill(0);
    }
    void TearDown() override { tarn::emulator::UseRealKeyboards(); }

    // Writes one model entry, found through EntryOf, in the three parallel arrays; the list is
    // moved in, and modes without a list leave it empty.
    void Set(int key, int layer, KeyMode mode, int code, jq5m::CRecordList content = {}) {
        const int e = EntryOf(key, layer);
        config->mode[e] = static_cast<int>(mode);
        config->code[e] = code;
        config->content[e] = std::move(content);
    }

    // The bytes the keyboard holds for a key on a layer, after the header of the first chunk.
    std::vector<int> Stored(int key, int layer) const {
        // The keyboard's slots run layer by layer, 84 to a layer: key 1 on layer 0 is slot 0, and
        // key 84 on layer 2 is slot 251. Four bytes are dropped from every chunk, and the loop
        // below trims trailing zeros, so an unset key gives {} and a trailing 0 byte also
        // vanishes.
        const auto chunks = keyboard->StoredRecord(layer * 84 + key - 1);
        std::vector<int> bytes;
        for (const Chunk& chunk : chunks) bytes.insert(bytes.end(), chunk.begin() + 4, chunk.end());
        while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
        return bytes;
    }

    std::shared_ptr<tarn::emulator::KeyboardEmulator> keyboard;
    std::unique_ptr<jq5m::CKeyboardConfig> config;
};

// Builds a macro list with ListOf and then sets the four playback fields that the record encodes.
jq5m::CRecordList Macro(std::initializer_list<const char16_t*> items, bool autoInterval, int delay, int playMode,
                        int cycles) {
    auto list = ListOf(items);
    list.IsAutoInterval = autoInterval;
    list.Delay = delay;
    list.PlayMode = playMode;
    list.Cycles = cycles;
    return list;
}

TEST_F(DeviceBridge, EveryModeReachesTheKeyboardAsItsRecord) {
    Set(2, 0, KeyMode::Single, 4);
    Set(3, 0, KeyMode::Mouse, 199);  // double click: two left clicks
    Set(4, 1, KeyMode::Combo, 0, ListOf({u"LCTRL", u"A", u"no such key"}, 6));
    Set(5, 2, KeyMode::Emulation, 0, [] {
        auto list = ListOf({u"A", u"S"});
        list.Delay = 500;
        return list;
    }());
    Set(6, 0, KeyMode::Macro, 0, Macro({u"A Down", u"<30 ms>", u"A UP"}, false, 0, 0, 3));
    Set(7, 0, KeyMode::Macro, 0, Macro({u"A Down", u"A UP"}, true, 50, 0, 1));
    Set(8, 0, KeyMode::Macro, 0, Macro({u"A Down", u"A UP"}, true, 50, 1, 4));
    Set(9, 0, KeyMode::Multimedia, 110);
    ASSERT_TRUE(config->WriteKeysToDevice(nullptr));

    // The code is looked up rather than written as a number; the check below makes sure it is not
    // the 0 that an unknown name gets.
    const int leftCtrl = config->TextToDeviceCode(u"LCTRL");
    ASSERT_NE(leftCtrl, 0);
    struct Case {
        int key, layer;
        std::vector<int> bytes;  // from the type byte on
    };
    // Key 4's bytes end at 43 because Stored trims the 0 of the unknown name. Key 5's delay of 500
    // goes out as 0x01 0xF4, high byte first, then the count 2 and the codes 43 and 44 for A and
    // S. Keys 7 and 8 differ only in play mode, which turns type byte 2 into 3.
    const Case cases[] = {
        {1, 0, {}},  // not set: the empty-key record
        {2, 0, {0, 1, 4}},
        {3, 0, {0, 2, 130, 130}},
        {4, 1, {0, 3, leftCtrl, 43}},  // the unknown name goes out as 0
        {5, 2, {1, 0x01, 0xF4, 2, 43, 44}},
        // cycles 3, with delays, P = 8: (43, C8, 0, 30) then (43, C8, 0, 0) for the unfilled delay
        {6, 0, {2, 3, 1, 0, 0, 0, 8, 43, 0xC8, 0, 30, 43, 0xC8}},
        {7, 0, {2, 1, 0, 0, 50, 0, 2, 43, 43}},
        {8, 0, {3, 0, 0, 0, 50, 0, 2, 43, 43}},  // play mode 1 sends no cycle count
        {9, 0, {0, 1, 110}},
    };
    // The streamed key number tells which case failed, since the loop shares one line.
    for (const Case& c : cases) EXPECT_EQ(Stored(c.key, c.layer), c.bytes) << "key " << c.key;
}

TEST_F(DeviceBridge, ReadBackRebuildsModesCodesAndLists) {
    Set(2, 0, KeyMode::Single, 4);
    Set(3, 1, KeyMode::Mouse, 199);
    Set(4, 0, KeyMode::Combo, 0, ListOf({u"A", u"S"}, 6));
    Set(5, 2, KeyMode::Emulation, 0, [] {
        auto list = ListOf({u"A", u"S", u"A"});
        list.Delay = 250;
        return list;
    }());
    Set(6, 0, KeyMode::Macro, 0, Macro({u"A Down", u"<30 ms>", u"S Down", u"<45 ms>", u"A UP"}, false, 0, 2, 0));
    Set(7, 0, KeyMode::Macro, 0, Macro({u"A Down", u"A UP"}, true, 50, 0, 7));
    Set(8, 0, KeyMode::Power, 76);
    ASSERT_TRUE(config->WriteKeysToDevice(nullptr));

    // Reading into a separate config shows that the values come from the keyboard and not from the
    // writer's model.
    auto reader = config_test::FreshConfig();
    ASSERT_TRUE(reader->hwi.__createDev());
    ASSERT_TRUE(reader->ReadKeysFromDevice(nullptr));

    const auto modeOf = [&](int key, int layer) { return reader->mode[EntryOf(key, layer)]; };
    const auto listOf = [&](int key, int layer) -> const jq5m::CRecordList& {
        return reader->content[EntryOf(key, layer)];
    };
    EXPECT_EQ(modeOf(1, 0), static_cast<int>(KeyMode::NotSet));
    EXPECT_EQ(modeOf(2, 0), static_cast<int>(KeyMode::Single));
    EXPECT_EQ(reader->code[EntryOf(2, 0)], 4);
    EXPECT_EQ(modeOf(3, 1), static_cast<int>(KeyMode::Mouse));
    EXPECT_EQ(reader->code[EntryOf(3, 1)], 199);
    EXPECT_EQ(modeOf(8, 0), static_cast<int>(KeyMode::Power));

    EXPECT_EQ(modeOf(4, 0), static_cast<int>(KeyMode::Combo));
    EXPECT_TRUE(config_test::DeepEqual(listOf(4, 0), ListOf({u"A", u"S"}, 6)));

    EXPECT_EQ(modeOf(5, 2), static_cast<int>(KeyMode::Emulation));
    EXPECT_EQ(listOf(5, 2).items, (std::vector<std::u16string>{u"A", u"S", u"A"}));
    EXPECT_EQ(listOf(5, 2).Delay, 250);
    // The read itself sets SizeOfView; the written list never had it set.
    EXPECT_EQ(listOf(5, 2).SizeOfView, 9);

    // Presses and releases come back as key names; the delays between them survive.
    const auto& macro = listOf(6, 0);
    EXPECT_EQ(modeOf(6, 0), static_cast<int>(KeyMode::Macro));
    EXPECT_EQ(macro.items, (std::vector<std::u16string>{u"A", u"<30 ms>", u"S", u"<45 ms>", u"A"}));
    EXPECT_EQ(macro.PlayMode, 2);
    EXPECT_FALSE(macro.IsAutoInterval);
    // The read gives one child per item, leaves the view at the top and puts the cursor on the
    // last item, index 4 of 5.
    EXPECT_EQ(macro.children.size(), macro.items.size());
    EXPECT_EQ(macro.ViewStartAt, 0);
    EXPECT_EQ(macro.CursorPos, 4);

    const auto& timed = listOf(7, 0);
    EXPECT_EQ(timed.items, (std::vector<std::u16string>{u"A", u"A"}));
    EXPECT_TRUE(timed.IsAutoInterval);
    EXPECT_EQ(timed.Delay, 50);
    EXPECT_EQ(timed.Cycles, 7);
}

// What a verify compares: the arrays the keyboard is sent survive a write and a read back,
// though key names lose their press and release suffixes on the way.
TEST_F(DeviceBridge, KeyArraysSurviveTheRoundTrip) {
    Set(2, 0, KeyMode::Single, 4);
    Set(3, 1, KeyMode::Mouse, 199);
    Set(4, 0, KeyMode::Combo, 0, ListOf({u"A", u"S"}, 6));
    Set(6, 0, KeyMode::Macro, 0,
        Macro({u"A Down", u"<30 ms>", u"S Down", u"<45 ms>", u"A UP"}, false, 0, 2, 5));
    Set(7, 2, KeyMode::Macro, 0, Macro({u"A Down", u"A UP"}, true, 50, 0, 7));
    Set(8, 0, KeyMode::Emulation, 0, ListOf({u"A", u"S", u"A"}));
    ASSERT_TRUE(config->WriteKeysToDevice(nullptr));
    auto reader = config_test::FreshConfig();
    ASSERT_TRUE(reader->hwi.__createDev());
    ASSERT_TRUE(reader->ReadKeysFromDevice(nullptr));

    // KeyArray builds the array from the model alone, so it works before any transfer; key 85 lies
    // past the last key and gives nothing.
    EXPECT_EQ(config->KeyArray(1, 0), std::vector<int>{}) << "a key not set sends no array";
    EXPECT_EQ(config->KeyArray(2, 0), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(config->KeyArray(3, 1), (std::vector<int>{0, 2, 130, 130}));
    EXPECT_EQ(config->KeyArray(85, 0), std::vector<int>{});
    // Unset keys are compared too; on both sides they give an empty array.
    for (int layer = 0; layer < jq5m::kLayerCount; ++layer) {
        for (int key = 1; key <= jq5m::kKeyCount; ++key)
            EXPECT_EQ(reader->KeyArray(key, layer), config->KeyArray(key, layer))
                << "key " << key << " layer " << layer;
    }
    // A key the keyboard does not keep is a difference.
    Set(9, 0, KeyMode::Single, 5);
    // Only the writer's model changed, so the reader still holds the old empty entry.
    EXPECT_NE(reader->KeyArray(9, 0), config->KeyArray(9, 0));
}

TEST_F(DeviceBridge, NotSetReadBackKeepsTheOldCodeAndContent) {
    const int e = EntryOf(10, 0);
    config->code[e] = 55;
    config->content[e] = ListOf({u"X"});
    // A fresh emulated keyboard holds empty records only, so every entry reads back as mode 0.
    ASSERT_TRUE(config->ReadKeysFromDevice(nullptr));  // the fresh keyboard holds only empty keys
    EXPECT_EQ(config->mode[e], 0);
    EXPECT_EQ(config->code[e], 55);
    EXPECT_EQ(config->content[e].items, std::vector<std::u16string>{u"X"});
}

TEST_F(DeviceBridge, ColoursGoOutAndComeBackKeyOneFirst) {
    // Colours sit at 3 * key + c, so keys 1 to 84 fill indices 3 to 254. For example, key 1 with c
    // = 2 gets (3 + 100) % 256 = 103.
    for (int key = 1; key <= 84; ++key) {
        for (int c = 0; c < 3; ++c) config->light[3 * key + c] = (key * 3 + c * 50) % 256;
    }
    ASSERT_TRUE(config->WriteLightsToDevice());
    const auto stored = keyboard->LightArea();
    // The keyboard's area starts at key 1, so it is the model's array shifted by three: stored[0]
    // is light[3].
    EXPECT_EQ(stored[0], config->light[3]);
    EXPECT_EQ(stored[251], config->light[254]);

    auto reader = config_test::FreshConfig();
    ASSERT_TRUE(reader->hwi.__createDev());
    ASSERT_TRUE(reader->ReadLightsFromDevice());
    EXPECT_EQ(reader->light, config->light);
}

// Only a complete read replaces the colours; one that broke off after some chunks had arrived
// leaves every colour as it was.
TEST_F(DeviceBridge, ALightReadThatBreaksOffKeepsTheColours) {
    std::array<std::uint8_t, 252> onKeyboard{};
    // The keyboard holds values 101 to 200, and the model holds i % 7 from index 3 on, so any
    // partial copy would show.
    for (int i = 0; i < 252; ++i) onKeyboard[i] = static_cast<std::uint8_t>(200 - i % 100);
    keyboard->SetLightArea(onKeyboard);
    for (int i = 3; i < jq5m::kEntryCount; ++i) config->light[i] = i % 7;
    const auto before = config->light;
    for (const long failAfter : {0L, 1L, 2L, 4L}) {
        SCOPED_TRACE(failAfter);
        // This lets that many reads succeed and fails the next one; 0 fails the very first.
        keyboard->FailReadsAfter(failAfter);
        EXPECT_FALSE(config->ReadLightsFromDevice());
        EXPECT_EQ(config->light, before);
    }
    // A limit of -1 turns the injected failure off.
    keyboard->FailReadsAfter(-1);
    ASSERT_TRUE(config->ReadLightsFromDevice());
    EXPECT_EQ(config->light[3], onKeyboard[0]);
    EXPECT_EQ(config->light[254], onKeyboard[251]);
}

TEST_F(DeviceBridge, MostAndLeastPressedKeys) {
    struct Case {
        std::vector<std::uint32_t> firstKeys;  // the rest 0
        int most, least;
    };
    // Take {5, 9, 9, 2}: keys 2 and 3 tie at 9 and the lower key wins, giving 2. The least is key
    // 4 with 2 even though keys 5 to 84 hold 0, so a zero count is never a candidate. When every
    // count is zero, both results are -1.
    const Case cases[] = {
        {{}, -1, -1},
        {{5, 9, 9, 2}, 2, 4},
        {{0, 0, 7}, 3, 3},
        {{3, 3, 3}, 1, 1},  // ties go to the lower key
    };
    for (const Case& c : cases) {
        std::array<std::uint32_t, 84> counters{};
        std::copy(c.firstKeys.begin(), c.firstKeys.end(), counters.begin());
        keyboard->SetPressCounters(counters);
        ASSERT_TRUE(config->ReadCountersFromDevice());
        EXPECT_EQ(config->mostPressedKey, c.most);
        EXPECT_EQ(config->leastPressedKey, c.least);
        // pressCount is indexed by key number and the counters by key - 1, so key 2 reads
        // counters[1].
        EXPECT_EQ(config->pressCount[2], static_cast<int>(counters[1]));
    }
}

TEST_F(DeviceBridge, DeviceFailuresAreReported) {
    Set(2, 0, KeyMode::Single, 4);
    // A limit of 100 lets that many writes succeed and fails the next, so a full key write never
    // completes; the light write that follows also fails.
    keyboard->FailWritesAfter(100);
    EXPECT_FALSE(config->WriteKeysToDevice(nullptr));
    EXPECT_EQ(keyboard->CompletedKeyWrites(), 0) << "the keyboard never saw the end of the write";
    EXPECT_FALSE(config->WriteLightsToDevice());

    keyboard->FailWritesAfter(-1);
    keyboard->FailReadsAfter(0);
    EXPECT_FALSE(config->ReadKeysFromDevice(nullptr));
    EXPECT_FALSE(config->ReadLightsFromDevice());
    // A failed counter read still shows what the library holds: nothing read, so nothing pressed.
    EXPECT_FALSE(config->ReadCountersFromDevice());
    EXPECT_EQ(config->pressCount[1], 0);
    EXPECT_EQ(config->mostPressedKey, -1);
    EXPECT_EQ(config->leastPressedKey, -1);
}

TEST_F(DeviceBridge, FailuresKeepTheirReasons) {
    // An unplugged keyboard makes every operation report Disconnected rather than a general
    // failure.
    keyboard->Unplug();
    EXPECT_EQ(config->WriteKeysToDevice(nullptr).status, tarn::DeviceStatus::Disconnected);
    EXPECT_EQ(config->WriteLightsToDevice().status, tarn::DeviceStatus::Disconnected);
    EXPECT_EQ(config->ReadKeysFromDevice(nullptr).status, tarn::DeviceStatus::Disconnected);
    EXPECT_EQ(config->ReadLightsFromDevice().status, tarn::DeviceStatus::Disconnected);
    EXPECT_EQ(config->ReadCountersFromDevice().status, tarn::DeviceStatus::Disconnected);
}

TEST_F(DeviceBridge, AKeyTheLibraryRefusesFailsTheWriteButTheOthersGoOut) {
    Set(2, 0, KeyMode::Single, 4);
    Set(3, 0, KeyMode::Macro, 0, Macro({u"A Down", u"A UP"}, true, 50, 3, 1));  // no play mode 3
    const auto written = config->WriteKeysToDevice(nullptr);
    EXPECT_EQ(written.status, tarn::DeviceStatus::BadArgument);
    EXPECT_NE(written.detail.find("play mode 3"), std::string::npos) << written.detail;
    // The write still completes once: key 2 is stored, and the refused macro goes out as an empty
    // record.
    EXPECT_EQ(keyboard->CompletedKeyWrites(), 1);
    EXPECT_EQ(Stored(2, 0), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(Stored(3, 0), (std::vector<int>{})) << "the refused key goes out empty";
}

}  // namespace
