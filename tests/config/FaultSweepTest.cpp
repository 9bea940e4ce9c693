// Every device operation of the program with a fault at each report it exchanges: a failed
// report, the cable pulled out, or a read that times out. Each run must end at the fault and say
// it failed and why, leave the keyboard's tables as they were or complete, and leave the model as
// it was after a read; after reconnecting, the same operation must exchange exactly the reports of
// an undisturbed run and give its result.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "config/XmlDocument.h"
#include "tarn/KeyboardEmulator.h"

namespace {

using config_test::ListOf;
using config_test::ModelState;
using jq5m::CKeyboardConfig;
using jq5m::EntryOf;
using jq5m::KeyMode;
using tarn::emulator::KeyboardEmulator;
using tarn::emulator::LoggedReport;
using tarn::emulator::Payload;

// Every index below this is swept; beyond it every kStride-th, and the last one.
constexpr std::size_t kEveryIndexUpTo = 300;
constexpr std::size_t kStride = 7;
// An operation normally takes milliseconds; a run past this is one that would hang.
constexpr auto kBound = std::chrono::seconds(5);

enum class Fault { Failure, Unplug, TimeOut };

// The reason a run cut short by the fault must give.
tarn::DeviceStatus StatusOf(Fault fault) {
    switch (fault) {
        case Fault::Failure:
            return tarn::DeviceStatus::IoError;
        case Fault::Unplug:
            return tarn::DeviceStatus::Disconnected;
        case Fault::TimeOut:
            return tarn::DeviceStatus::TimedOut;
    }
    return tarn::DeviceStatus::Ok;
}

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::Failure:
            return "failed report";
        case Fault::Unplug:
            return "unplugged";
        case Fault::TimeOut:
            return "read timed out";
    }
    return "";
}

// What the keyboard holds.
struct KeyboardState {
    std::vector<std::vector<Payload>> records;
    std::array<std::uint8_t, 252> light{};
    std::array<std::uint32_t, 84> counters{};

    static KeyboardState Of(const KeyboardEmulator& keyboard) {
        KeyboardState state;
        for (int slot = 0; slot < 252; ++slot) state.records.push_back(keyboard.StoredRecord(slot));
        state.light = keyboard.LightArea();
        state.counters = keyboard.PressCounters();
        return state;
    }
    bool operator==(const KeyboardState&) const = default;
};

bool SameLog(const std::vector<LoggedReport>& a, const std::vector<LoggedReport>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].fromHost != b[i].fromHost || a[i].bytes != b[i].bytes) return false;
    }
    return true;
}

// A configuration with every key on every layer assigned, of every kind, some spanning many
// chunks.
void AssignEveryKey(CKeyboardConfig& c) {
    for (int layer = 0; layer < jq5m::kLayerCount; ++layer) {
        for (int key = 1; key <= jq5m::kKeyCount; ++key) {
            const int e = EntryOf(key, layer);
            c.mode[e] = static_cast<int>(KeyMode::Single);
            c.code[e] = 4 + (key * 3 + layer) % 90;
        }
    }
    auto set = [&c](int key, int layer, KeyMode mode, jq5m::CRecordList list) {
        c.mode[EntryOf(key, layer)] = static_cast<int>(mode);
        c.content[EntryOf(key, layer)] = std::move(list);
    };
    set(2, 0, KeyMode::Combo, ListOf({u"LCTRL", u"LALT", u"Delete"}, 6));
    auto emulation = ListOf({u"A", u"S", u"D", u"F"});
    emulation.Delay = 120;
    set(3, 1, KeyMode::Emulation, emulation);
    auto timed = ListOf({u"A Down", u"A UP", u"S Down", u"S UP"});
    timed.IsAutoInterval = true;
    timed.Delay = 40;
    timed.Cycles = 3;
    set(4, 2, KeyMode::Macro, timed);
    jq5m::CRecordList paired;
    paired.SizeOfView = 9;
    for (int i = 0; i < 300; ++i) {
        paired.Append(i % 2 ? u"A UP" : u"A Down");
        paired.Append(u"<" + jq5m::FormatInt(10 + i) + u" ms>");
    }
    paired.PlayMode = 1;
    set(84, 2, KeyMode::Macro, paired);
    c.code[EntryOf(5, 0)] = 199;  // a double click, sent as two clicks
    c.mode[EntryOf(5, 0)] = static_cast<int>(KeyMode::Mouse);
}

std::string FirmwareText(int lines) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    auto hex = [&](unsigned byte) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    };
    for (int line = 0; line < lines; ++line) {
        const bool last = line + 1 == lines;
        const unsigned count = last ? 0 : 16, address = 16u * static_cast<unsigned>(line);
        unsigned sum = count + (address >> 8) + (address & 0xFF) + (last ? 1 : 0);
        text += ':';
        hex(count);
        hex((address >> 8) & 0xFF);
        hex(address & 0xFF);
        hex(last ? 1 : 0);
        for (unsigned i = 0; i < count; ++i) {
            const unsigned byte = (line * 7 + i * 13) & 0xFF;
            sum += byte;
            hex(byte);
        }
        hex((0x100 - (sum & 0xFF)) & 0xFF);
        text += "\r\n";
    }
    return text;
}

// One device operation: how the keyboard and the model stand before it, and the call.
struct Operation {
    std::function<void(CKeyboardConfig&, KeyboardEmulator&)> before;
    std::function<tarn::DeviceResult(CKeyboardConfig&)> run;
    // The model must be as it was after a run that failed (reads and writes alike).
    bool modelKept = true;
};

class FaultSweep : public ::testing::Test {
  protected:
    void TearDown() override { tarn::emulator::UseRealKeyboards(); }

    // A fresh keyboard in the operation's starting state, reached through the library.
    void Start(const Operation& op) {
        keyboard = tarn::emulator::UseEmulatedKeyboard(1);
        config = config_test::FreshConfig();
        ASSERT_TRUE(config->hwi.__createDev());
        op.before(*config, *keyboard);
        keyboard->ClearLog();
    }

    void Reconnect() {
        keyboard->FailWritesAfter(-1);
        keyboard->FailReadsAfter(-1);
        keyboard->TimeOutReadsAfter(-1, std::chrono::milliseconds(0));
        keyboard->UnplugAfter(-1);
        keyboard->Plug();
        config->hwi.__closeDev();
        ASSERT_TRUE(config->hwi.__createDev());
        keyboard->ClearLog();
    }

    void Sweep(const Operation& op) {
        // An undisturbed run: what every run is held to.
        Start(op);
        const ModelState modelBefore = ModelState::Of(*config);
        const KeyboardState keyboardBefore = KeyboardState::Of(*keyboard);
        ASSERT_TRUE(op.run(*config));
        const auto reference = keyboard->Log();
        const ModelState modelAfter = ModelState::Of(*config);
        const KeyboardState keyboardAfter = KeyboardState::Of(*keyboard);
        const auto firmwareAfter = keyboard->FirmwareRecords();
        ASSERT_FALSE(reference.empty());

        std::vector<std::size_t> indices;
        for (std::size_t k = 0; k < reference.size(); k += k < kEveryIndexUpTo ? 1 : kStride) {
            indices.push_back(k);
        }
        if (indices.back() != reference.size() - 1) indices.push_back(reference.size() - 1);

        for (const Fault fault : {Fault::Failure, Fault::Unplug, Fault::TimeOut}) {
            for (const std::size_t k : indices) {
                long writes = 0, reads = 0;  // of each before report k
                for (std::size_t i = 0; i < k; ++i) ++(reference[i].fromHost ? writes : reads);
                const bool isWrite = reference[k].fromHost;
                if (fault == Fault::TimeOut && isWrite) continue;
                SCOPED_TRACE(std::string(FaultName(fault)) + " at report " + std::to_string(k) +
                             " of " + std::to_string(reference.size()));

                Start(op);
                switch (fault) {
                    case Fault::Failure:
                        isWrite ? keyboard->FailWritesAfter(writes)
                                : keyboard->FailReadsAfter(reads);
                        break;
                    case Fault::Unplug:
                        keyboard->UnplugAfter(static_cast<long>(k));
                        break;
                    case Fault::TimeOut:
                        keyboard->TimeOutReadsAfter(reads, std::chrono::milliseconds(1));
                        break;
                }
                const auto start = std::chrono::steady_clock::now();
                const tarn::DeviceResult result = op.run(*config);
                EXPECT_EQ(result.status, StatusOf(fault)) << result.detail;
                EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
                EXPECT_EQ(keyboard->Log().size(), k) << "reports exchanged after the fault";
                const KeyboardState left = KeyboardState::Of(*keyboard);
                EXPECT_TRUE(left == keyboardBefore || left == keyboardAfter)
                    << "the keyboard holds neither its old tables nor the new ones";
                EXPECT_FALSE(keyboard->FirmwareComplete());
                if (op.modelKept) {
                    EXPECT_TRUE(ModelState::Of(*config) == modelBefore) << "the model changed";
                }

                Reconnect();
                const tarn::DeviceResult again = op.run(*config);
                EXPECT_TRUE(again.ok()) << "after reconnecting: " << again.detail;
                EXPECT_TRUE(SameLog(keyboard->Log(), reference)) << "after reconnecting";
                EXPECT_TRUE(ModelState::Of(*config) == modelAfter) << "after reconnecting";
                EXPECT_TRUE(KeyboardState::Of(*keyboard) == keyboardAfter) << "after reconnecting";
                // A download cut short leaves its records in the keyboard's buffer; the one
                // that follows must still end with every record.
                const auto firmware = keyboard->FirmwareRecords();
                EXPECT_TRUE(
                    firmware.size() >= firmwareAfter.size() &&
                    std::equal(firmwareAfter.begin(), firmwareAfter.end(),
                               firmware.end() - static_cast<std::ptrdiff_t>(firmwareAfter.size())));
                if (HasFailure()) return;
            }
        }
    }

    std::shared_ptr<KeyboardEmulator> keyboard;
    std::unique_ptr<CKeyboardConfig> config;
};

TEST_F(FaultSweep, FullKeyWrite) {
    Sweep({[](CKeyboardConfig& c, KeyboardEmulator&) {
               // The keyboard first holds the defaults; the model then gets every key assigned.
               ASSERT_TRUE(c.WriteKeysToDevice(nullptr));
               AssignEveryKey(c);
           },
           [](CKeyboardConfig& c) { return c.WriteKeysToDevice(nullptr); }});
}

TEST_F(FaultSweep, KeyRead) {
    Sweep({[](CKeyboardConfig& c, KeyboardEmulator&) {
               AssignEveryKey(c);
               ASSERT_TRUE(c.WriteKeysToDevice(nullptr));
               c.ResetToDefaults();
               c.content[EntryOf(9, 1)] = ListOf({u"kept"});
           },
           [](CKeyboardConfig& c) { return c.ReadKeysFromDevice(nullptr); }});
}

TEST_F(FaultSweep, LightWrite) {
    Sweep({[](CKeyboardConfig& c, KeyboardEmulator& k) {
               std::array<std::uint8_t, 252> old{};
               for (int i = 0; i < 252; ++i) old[i] = static_cast<std::uint8_t>(i * 5);
               k.SetLightArea(old);
               for (int i = 0; i < jq5m::kEntryCount; ++i) c.light[i] = (i * 11 + 3) % 256;
           },
           [](CKeyboardConfig& c) { return c.WriteLightsToDevice(); }});
}

TEST_F(FaultSweep, LightRead) {
    Sweep({[](CKeyboardConfig& c, KeyboardEmulator& k) {
               std::array<std::uint8_t, 252> held{};
               for (int i = 0; i < 252; ++i) held[i] = static_cast<std::uint8_t>(i * 5 + 1);
               k.SetLightArea(held);
               c.light.fill(77);
           },
           [](CKeyboardConfig& c) { return c.ReadLightsFromDevice(); }});
}

TEST_F(FaultSweep, CounterRead) {
    // A failed counter read shows what the library then holds, so only the keyboard and the
    // run after reconnecting are held to account.
    Sweep({[](CKeyboardConfig&, KeyboardEmulator& k) {
               std::array<std::uint32_t, 84> counters{};
               for (int i = 0; i < 84; ++i)
                   counters[i] = 1000u * static_cast<std::uint32_t>(i) + 7u;
               k.SetPressCounters(counters);
               k.SetCounterChunkSizes({5, 61, 1, 33});
           },
           [](CKeyboardConfig& c) { return c.ReadCountersFromDevice(); }, false});
}

TEST_F(FaultSweep, FirmwareDownload) {
    const std::string text = FirmwareText(400);
    Sweep({[](CKeyboardConfig&, KeyboardEmulator&) {},
           [&text](CKeyboardConfig& c) {
               return c.hwi.WriteFirmware(text.data(), static_cast<int>(text.size()), nullptr);
           }});
}

}  // namespace
