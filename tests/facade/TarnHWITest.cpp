/*
 * Tests the CTarnHWI facade against FacadeFixture's emulated keyboard: key layouts given as int
 * arrays, the light area, press counters, the version text, and how each call behaves on a closed
 * or unplugged device. A layout travels set, write to the keyboard, prepare, read back, get.
 * Because prepare empties the facade's slots in between, a matching get proves the data came back
 * from the keyboard. An array starts with its kind, 0, 1 or 2, and the code count sits at index 1
 * for kind 0, index 2 for kind 1 and index 5 for kind 2, whose index 1 is the play mode. Slots
 * cover 3 layers of 84 keys, 252 in all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "FacadeTestSupport.h"

namespace {

using facade_test::FacadeFixture;
using Array = std::vector<int>;

// This is larger than any array a get fills here, so the destination never runs short of room.
constexpr int kCapacity = 65536;
// A value no real cell holds, marking cells that a get must leave alone.
constexpr int kUntouched = -7;

Array PlainMacro(int playMode, int events) {
    // Codes cycle through 4..103.
    Array a = {2, playMode, 3, 0, 25, events};
    for (int i = 0; i < events; ++i) a.push_back(4 + i % 100);
    return a;
}

Array DelayedMacro(int playMode, int events) {
    // Each event is a code followed by its delay of 10, 20, ... ms. The last delay cell holds
    // kUntouched, so the round trip matches only if get leaves that cell as it found it.
    Array a = {2, playMode, 1, 1, 30, events};
    for (int i = 0; i < events; ++i) {
        a.push_back(4 + i % 100);
        a.push_back(i + 1 < events ? 10 * (i + 1) : kUntouched);  // the last delay never returns
    }
    return a;
}

struct LayoutCase {
    const char* name;
    int layer;
    int key;
    Array array;
};

class FacadeRoundTrip : public FacadeFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Every layout goes to the keyboard and comes back from it unchanged.
TEST_P(FacadeRoundTrip, SetWriteReadGet) {
    const LayoutCase& c = GetParam();
    ASSERT_TRUE(hwi.prepare());
    ASSERT_TRUE(hwi.setKeyConfiguration(c.layer, c.key, c.array.data(), static_cast<int>(c.array.size())));
    ASSERT_TRUE(hwi.writeKeyConfigurationToDev(window));

    // Emptying the facade's slots before the read means a matching get proves the layout came back
    // from the keyboard.
    ASSERT_TRUE(hwi.prepare());
    ASSERT_TRUE(hwi.readKeyDefinationFromDev(window));
    Array got(kCapacity, kUntouched);
    ASSERT_TRUE(hwi.getKeyConfiguration(c.layer, c.key, got.data(), kCapacity));
    got.resize(c.array.size());
    EXPECT_EQ(got, c.array);
    // Only the cells the layout describes are written.
    Array after(kCapacity, kUntouched);
    hwi.getKeyConfiguration(c.layer, c.key, after.data(), kCapacity);
    EXPECT_TRUE(std::all_of(after.begin() + static_cast<long>(c.array.size()), after.end(),
                            [](int v) { return v == kUntouched; }));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FacadeRoundTrip,
    ::testing::Values(LayoutCase{"single", 0, 1, {0, 1, 4}},
                      LayoutCase{"combination", 1, 40, {0, 3, 224, 225, 6}},
                      LayoutCase{"emulation", 2, 84, {1, 500, 3, 11, 8, 15}},
                      LayoutCase{"macro_once_plain_one_chunk", 0, 10, PlainMacro(0, 53)},
                      LayoutCase{"macro_repeat_plain_two_chunks", 1, 11, PlainMacro(1, 54)},
                      LayoutCase{"macro_held_delays_one_chunk", 2, 12, DelayedMacro(2, 13)},
                      LayoutCase{"macro_delays_two_chunks", 0, 13, DelayedMacro(0, 14)},
                      LayoutCase{"macro_delays_many_chunks", 1, 14, DelayedMacro(1, 799)}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FacadeFixture, SlotNumberingMatchesTheWireLayerAndKey) {
    const Array a = {0, 1, 4};
    hwi.prepare();
    ASSERT_TRUE(hwi.setKeyConfiguration(2, 84, a.data(), 3));
    ASSERT_TRUE(hwi.setKeyConfiguration(0, 1, a.data(), 3));
    // A null window is accepted here.
    ASSERT_TRUE(hwi.writeKeyConfigurationToDev(nullptr));
    // Slot = layer * 84 + key - 1, and the record carries layer and key counting from one. Slot
    // 251 is layer 2, key 84, so its bytes are 3 and 84.
    for (int slot : {0, 251}) {
        const auto record = keyboard->StoredRecord(slot);
        ASSERT_EQ(record.size(), 1u);
        EXPECT_EQ(record[0][2], slot / 84 + 1) << "layer byte of slot " << slot;
        EXPECT_EQ(record[0][3], slot % 84 + 1) << "key byte of slot " << slot;
        // Bytes 5 and 6 carry the count 1 and the code 4 of {0, 1, 4}.
        EXPECT_EQ(record[0][5], 1);
        EXPECT_EQ(record[0][6], 4);
    }
}

TEST_F(FacadeFixture, PrepareEmptiesEverySlot) {
    const Array a = {1, 30, 2, 5, 6};
    for (int layer = 0; layer < 3; ++layer) {
        for (int key = 1; key <= 84; ++key) hwi.setKeyConfiguration(layer, key, a.data(), 5);
    }
    ASSERT_TRUE(hwi.prepare());
    // After prepare, every one of the 252 slots reads as kind 0 with no codes, which fills just
    // two integers.
    for (int layer = 0; layer < 3; ++layer) {
        for (int key = 1; key <= 84; ++key) {
            int got[3] = {9, 9, 9};
            hwi.getKeyConfiguration(layer, key, got, 3);
            EXPECT_EQ(got[0], 0);
            EXPECT_EQ(got[1], 0);
            EXPECT_EQ(got[2], 9) << "an empty key reads as two integers only";
        }
    }
}

TEST_F(FacadeFixture, UnknownKindOrPlayModeLeavesTheSlotAlone) {
    const Array original = {0, 2, 4, 5};
    ASSERT_TRUE(hwi.setKeyConfiguration(1, 7, original.data(), 4));
    // Kinds 3 and -1 are refused, and so are play modes 3 and -1. The slot keeps {0, 2, 4, 5}.
    for (const Array& bad : {Array{3, 1, 4}, Array{-1, 1, 4}, Array{2, 3, 1, 0, 0, 1, 4}, Array{2, -1, 1, 0, 0, 1, 4}}) {
        EXPECT_FALSE(hwi.setKeyConfiguration(1, 7, bad.data(), static_cast<int>(bad.size())));
        Array got(8, kUntouched);
        hwi.getKeyConfiguration(1, 7, got.data(), 8);
        EXPECT_EQ(Array(got.begin(), got.begin() + 4), original);
    }
}

TEST_F(FacadeFixture, ArraysAreReadAndWrittenOnlyWithinTheirLengths) {
    // The array claims 50 codes but holds 2: only those 2 are taken.
    const Array shortArray = {0, 50, 4, 5};
    ASSERT_TRUE(hwi.setKeyConfiguration(0, 2, shortArray.data(), 4));
    Array got(10, kUntouched);
    hwi.getKeyConfiguration(0, 2, got.data(), 10);
    // The stored count becomes 2, the number of codes the array really holds, and the fifth cell
    // is left alone.
    EXPECT_EQ(Array(got.begin(), got.begin() + 5), (Array{0, 2, 4, 5, kUntouched}));

    // More codes than a record can carry are shortened to the format's capacity.
    Array longArray = {0, 70};
    for (int i = 0; i < 70; ++i) longArray.push_back(i + 1);
    ASSERT_TRUE(hwi.setKeyConfiguration(0, 3, longArray.data(), static_cast<int>(longArray.size())));
    Array longGot(100, kUntouched);
    hwi.getKeyConfiguration(0, 3, longGot.data(), 100);
    // 70 codes are cut to 58: the count is 58, the last kept code 58 is at index 59, and nothing
    // is written at index 60.
    EXPECT_EQ(longGot[1], 58);
    EXPECT_EQ(longGot[59], 58);
    EXPECT_EQ(longGot[60], kUntouched);

    // A reader with little room gets no more than it asked for.
    Array small(4, kUntouched);
    // The first four cells are kUntouched, and four more hold 12345 as a guard past the reader's
    // stated room.
    small.resize(8, 12345);
    hwi.getKeyConfiguration(0, 3, small.data(), 4);
    // With room for 4 the reader gets {0, 58, 1, 2}, and the guard cell stays.
    EXPECT_EQ(small[3], 2);
    EXPECT_EQ(small[4], 12345);

    // Negative counts are no codes.
    const Array negative = {1, 30, -5, 4};
    ASSERT_TRUE(hwi.setKeyConfiguration(0, 4, negative.data(), 4));
    Array negGot(5, kUntouched);
    hwi.getKeyConfiguration(0, 4, negGot.data(), 5);
    // A count of -5 is stored as 0 codes.
    EXPECT_EQ(negGot[2], 0);
}

TEST_F(FacadeFixture, LightAreaKeepsLowBytesAndReachesTheKeyboard) {
    std::vector<int> values(252);
    std::iota(values.begin(), values.end(), 0);
    values[0] = 256;
    values[1] = 511;
    values[2] = -1;
    ASSERT_TRUE(hwi.setKeyboardLightArea(values.data()));
    std::vector<int> got(252, -1);
    ASSERT_TRUE(hwi.getKeyboardLightArea(got.data()));
    // Only the low byte of each value is kept: 256 gives 0, 511 gives 255 and -1 gives 255.
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(got[1], 255);
    EXPECT_EQ(got[2], 255);
    EXPECT_EQ(got[251], 251);

    const auto stored = keyboard->LightArea();
    // The emulated keyboard holds the same bytes the facade reports.
    for (int i = 0; i < 252; ++i) EXPECT_EQ(stored[i], got[i]) << i;

    // A fresh facade reads the same colours back.
    auto changed = stored;
    changed[100] = 7;
    keyboard->SetLightArea(changed);
    // Reading from the device picks up the change made on the keyboard side.
    ASSERT_TRUE(hwi.readKeyLightFromDev());
    hwi.getKeyboardLightArea(got.data());
    EXPECT_EQ(got[100], 7);
}

TEST_F(FacadeFixture, LightWriteReportsAFailedSend) {
    std::vector<int> values(252, 1);
    // The set fails with three writes allowed, so sending the light area needs more than three
    // reports.
    keyboard->FailWritesAfter(3);
    EXPECT_FALSE(hwi.setKeyboardLightArea(values.data()));
}

TEST_F(FacadeFixture, CountersAreCopiedKeyOneFirst) {
    std::array<std::uint32_t, 84> counters{};
    // Some counts need more than 16 bits, for example key 3 with 2000 + 140000 = 142000, so the
    // whole 32-bit count must arrive.
    for (int k = 0; k < 84; ++k) counters[k] = 1000u * k + 70000u * (k % 3);
    keyboard->SetPressCounters(counters);
    // With the chunk sizes set to 5, 61, 2 and 33, the counts must still land key by key.
    keyboard->SetCounterChunkSizes({5, 61, 2, 33});
    std::vector<int> got(84, -1);
    ASSERT_TRUE(hwi.getPressCounterFromDev(got.data()));
    for (int k = 0; k < 84; ++k) EXPECT_EQ(got[k], static_cast<int>(counters[k])) << "key " << k + 1;

    // A failed read still hands over what the keyboard object holds, and says it failed.
    keyboard->FailReadsAfter(0);
    std::vector<int> again(84, -1);
    EXPECT_FALSE(hwi.getPressCounterFromDev(again.data()));
    EXPECT_EQ(again, got);
}

TEST_F(FacadeFixture, VersionComesFromTheKeyboard) {
    const std::string version = keyboard->VersionText();
    // The keyboard's version bytes are widened one by one to char16_t, so expected holds the same
    // text.
    const std::u16string expected(version.begin(), version.end());
    char16_t text[64] = {};
    ASSERT_TRUE(hwi.ReadKeyboardVersion(text));
    EXPECT_EQ(std::u16string(text), expected);
    // getHardwareVersion returns the text that ReadKeyboardVersion read.
    EXPECT_EQ(std::u16string(hwi.getHardwareVersion()), expected);
    EXPECT_NE(expected.find(u"JQ5M(NOVA)Ble"), std::u16string::npos);
}

TEST_F(FacadeFixture, CreatingTwiceKeepsTheOpenKeyboard) {
    const Array a = {0, 1, 9};
    hwi.setKeyConfiguration(0, 5, a.data(), 3);
    // Opening again must keep the keyboard object, so the layout set before it can still be read.
    ASSERT_TRUE(hwi.__createDev());
    int got[3] = {};
    hwi.getKeyConfiguration(0, 5, got, 3);
    EXPECT_EQ(got[2], 9) << "a second open must not replace the keyboard object";
}

TEST_F(FacadeFixture, DetectionNeedsNoOpenDevice) {
    tarn::CTarnHWI closed;
    // DetectDevice and DetectDeviceType work on a facade that was never opened. The emulator
    // reports type 1 unless UseEmulatedKeyboard sets another.
    EXPECT_TRUE(closed.DetectDevice());
    EXPECT_EQ(closed.DetectDeviceType(), 1);
    tarn::emulator::UseEmulatedKeyboard(3);
    EXPECT_EQ(closed.DetectDeviceType(), 3);
    // After UseEmulatedBus, detection finds no keyboard: the type is 0 and opening fails.
    tarn::emulator::UseEmulatedBus();
    EXPECT_FALSE(closed.DetectDevice());
    EXPECT_EQ(closed.DetectDeviceType(), 0);
    EXPECT_FALSE(closed.__createDev());
}

TEST_F(FacadeFixture, ClosedDeviceCallsFailAndSendNothing) {
    tarn::CTarnHWI closed;
    keyboard->ClearLog();
    int array[8] = {0, 1, 4};
    std::vector<int> values(252, 3);
    char16_t text[64] = {u'x'};
    const char firmware[] = ":00000001FF\r\n";
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"setKeyConfiguration", [&] { return closed.setKeyConfiguration(0, 1, array, 3); }},
        {"getKeyConfiguration", [&] { return closed.getKeyConfiguration(0, 1, array, 8); }},
        {"prepare", [&] { return closed.prepare(); }},
        {"writeKeyConfigurationToDev", [&] { return closed.writeKeyConfigurationToDev(window); }},
        {"readKeyDefinationFromDev", [&] { return closed.readKeyDefinationFromDev(window); }},
        {"setKeyboardLightArea", [&] { return closed.setKeyboardLightArea(values.data()); }},
        {"getKeyboardLightArea", [&] { return closed.getKeyboardLightArea(values.data()); }},
        {"readKeyLightFromDev", [&] { return closed.readKeyLightFromDev(); }},
        {"getPressCounterFromDev", [&] { return closed.getPressCounterFromDev(values.data()); }},
        {"ReadKeyboardVersion", [&] { return closed.ReadKeyboardVersion(text); }},
        {"WriteFirmwareToKeyboard",
         [&] { return closed.WriteFirmwareToKeyboard(firmware, sizeof firmware - 1, window); }},
    };
    // Every call fails on the closed facade. None writes to the caller's buffers, sends to the
    // keyboard or posts progress.
    for (const auto& [name, call] : calls) EXPECT_FALSE(call()) << name;
    EXPECT_EQ(array[0], 0);
    EXPECT_EQ(array[2], 4);
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](int v) { return v == 3; }));
    EXPECT_EQ(text[0], u'x');
    EXPECT_TRUE(keyboard->Log().empty());
    EXPECT_TRUE(ProgressSteps().empty());
    EXPECT_EQ(closed.getHardwareVersion()[0], u'\0');

    // Closing an open facade returns it to the same state.
    ASSERT_TRUE(hwi.__closeDev());
    EXPECT_FALSE(hwi.IsOpen());
    EXPECT_FALSE(hwi.prepare());
}

TEST_F(FacadeFixture, KeyWriteAndReadPostEverySlot) {
    hwi.prepare();
    ASSERT_TRUE(hwi.writeKeyConfigurationToDev(window));
    std::vector<std::uintptr_t> expected(252);
    // There is one progress post per slot, 0 through 251 in order.
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(ProgressSteps(), expected);
}

TEST_F(FacadeFixture, UnpluggedKeyboardFailsEveryExchange) {
    // After Unplug, every call that talks to the keyboard fails.
    keyboard->Unplug();
    std::vector<int> values(252, 0);
    EXPECT_FALSE(hwi.writeKeyConfigurationToDev(window));
    EXPECT_FALSE(hwi.readKeyDefinationFromDev(window));
    EXPECT_FALSE(hwi.readKeyLightFromDev());
    EXPECT_FALSE(hwi.setKeyboardLightArea(values.data()));
    EXPECT_FALSE(hwi.getPressCounterFromDev(values.data()));
}

}  // namespace
