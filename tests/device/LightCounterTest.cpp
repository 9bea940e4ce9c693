// The light area write and read and the press counter read, byte for byte.

#include <gtest/gtest.h>

#include <array>

#include "DeviceTestSupport.h"

namespace {

using namespace devtest;

class LightCounterTest : public EmulatedKeyboardTest {};

// Each byte is i * 5 + 1 cut to 8 bits, so the values wrap: i = 51 gives 256, stored as 0.
std::array<std::uint8_t, 252> LightPattern() {
    std::array<std::uint8_t, 252> light{};
    for (std::size_t i = 0; i < light.size(); ++i) light[i] = static_cast<std::uint8_t>(i * 5 + 1);
    return light;
}

TEST_F(LightCounterTest, WriteSendsFiveChunksBetweenBeginAndEnd) {
    const auto light = LightPattern();
    // Only the low byte of each value travels, whatever the rest holds.
    std::array<int, 252> values{};
    // The low byte of each value equals light[i] and the bits above it change. For i = 0 the value
    // is 1 - 25600 = -25599, whose low byte is still 1.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = light[i] + 256 * (static_cast<int>(i) - 100);

    ASSERT_TRUE(board->WriteLightArea(values.data()));

    // Expected traffic is a begin report, then chunks of 61, 61, 61, 61 and 8 bytes (252 in all),
    // then an end report. Each chunk has 0xE0 and its count at bytes 1 and 2, and its data from
    // byte 4. The end report is 0xE6 in every byte after byte 0.
    std::vector<Report> expected{MakeReport({0x00, 0xE1})};
    std::size_t pos = 0;
    for (const std::size_t n : {61, 61, 61, 61, 8}) {
        Report chunk = MakeReport({0x00, 0xE0, static_cast<std::uint8_t>(n)});
        std::copy_n(light.begin() + static_cast<std::ptrdiff_t>(pos), n, chunk.begin() + 4);
        expected.push_back(chunk);
        pos += n;
    }
    Report end{};
    std::fill(end.begin() + 1, end.end(), 0xE6);
    expected.push_back(end);
    EXPECT_TRUE(SameReports(HostReports(), expected));
    // Both the board's copy and the emulated keyboard's copy must hold only the low bytes.
    EXPECT_EQ(board->lightArea, light);
    EXPECT_EQ(keyboard->LightArea(), light);
}

TEST_F(LightCounterTest, ReadFillsTheLightAreaFromTheKeyboard) {
    keyboard->SetLightArea(LightPattern());
    ASSERT_TRUE(board->ReadLightArea());
    EXPECT_TRUE(SameReports(HostReports(), {MakeReport({0x00, 0xE2})}));
    EXPECT_EQ(board->lightArea, LightPattern());
}

// 84 counters of 4 bytes make 336 bytes. The chunkings put chunk ends inside counters; with {3,
// 5}, the first counter's bytes split 3 then 1.
TEST_F(LightCounterTest, CountersArriveLittleEndianInChunksOfAnySize) {
    std::array<std::uint32_t, 84> counters{};
    for (std::uint32_t k = 0; k < 84; ++k) counters[k] = 0x9E3779B9u * (k + 1);
    counters[0] = 0x11223344u;
    counters[83] = 0xFFFFFFFFu;
    keyboard->SetPressCounters(counters);

    const std::vector<std::vector<int>> chunkings = {{61}, {4}, {1}, {3, 5}, {2, 61, 7}, {60, 1}};
    for (const auto& sizes : chunkings) {
        SCOPED_TRACE(::testing::PrintToString(sizes));
        keyboard->SetCounterChunkSizes(sizes);
        keyboard->ClearLog();
        // The 0x5A5A5A5A fill means a counter left over from an earlier round cannot pass.
        board->pressCounters.fill(0x5A5A5A5A);

        ASSERT_TRUE(board->ReadPressCounters());
        EXPECT_TRUE(SameReports(HostReports(), {MakeReport({0x00, 0xE3})}));
        for (std::size_t k = 0; k < 84; ++k) {
            EXPECT_EQ(board->pressCounters[k], static_cast<std::int32_t>(counters[k]))
                << "key " << k + 1;
        }
        // The chunks really came in the sizes asked for, so some ended inside a counter.
        const auto answer = KeyboardReports();
        ASSERT_FALSE(answer.empty());
        std::size_t total = 0;
        for (std::size_t i = 0; i + 1 < answer.size(); ++i) {
            EXPECT_EQ(answer[i][2], 0xE3);
            // The sizes cycle, and the last data chunk is cut to what remains: with {61}, five
            // chunks carry 305 bytes and the sixth 31.
            EXPECT_EQ(answer[i][3], std::min<std::size_t>(336 - total, sizes[i % sizes.size()]));
            total += answer[i][3];
        }
        EXPECT_EQ(total, 336u);
        // The last report carries the 0xE6 end marker and no counter bytes.
        EXPECT_EQ(answer.back()[2], 0xE6);
    }
    // Key 1 comes first, low byte first.
    keyboard->SetCounterChunkSizes({61});
    keyboard->ClearLog();
    ASSERT_TRUE(board->ReadPressCounters());
    const auto first = KeyboardReports().front();
    // Little-endian: 0x11223344 arrives as 44 33 22 11.
    EXPECT_EQ(Hex(first.data() + 4, 4), "44 33 22 11");
    EXPECT_EQ(board->pressCounters[0], 0x11223344);
    // 0xFFFFFFFF is read into a signed 32-bit counter as -1.
    EXPECT_EQ(board->pressCounters[83], -1);
}

}  // namespace
